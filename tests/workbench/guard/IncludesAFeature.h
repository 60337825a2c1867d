#pragma once
// A workbench file that includes a feature header: the include check must reject it.
#include "project/ProjectTree.h"
