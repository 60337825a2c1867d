#include "editors/Page.h"
#include "tags/ZorvoTagEditor.h"
