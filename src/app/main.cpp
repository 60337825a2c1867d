#include "GuiMain.h"
#include "HeadlessCommands.h"

int main(int argc, char* argv[])
{
    if (IsHeadlessCommand(argc, argv)) return RunHeadless(argc, argv);
    return RunGui(argc, argv);
}
