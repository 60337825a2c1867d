#include "TagPanes.h"
