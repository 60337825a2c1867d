#include "editors/HTMLEditor.h"
