#include "Page.h"
#include "core/IniFile.h"
#include "tags/Expand.h"
#include "workbench/Prompter.h"

#include <QWidget>
