#include "preview/PreviewEngineLoader.h"
