#include "preview/PreviewSite.h"
