#include "editors/Page.h"
#include "tags/TagPanes.h"
