#include "preview/PreviewFeature.h"
