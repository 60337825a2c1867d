#include "preview/LivePreview.h"
