#include "workbench/Prompter.h"
