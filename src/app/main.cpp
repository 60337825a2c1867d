/*
 * Decodes the arguments from the local 8-bit encoding, lets DecideStart choose the mode, and
 * returns the status of RunHeadless or RunGui.
 */
#include "CommandLine.h"
#include "GuiMain.h"
#include "HeadlessCommands.h"

#include <QString>
#include <QStringList>

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    const TStartDecision start = DecideStart(arguments);
    if (start.Mode == TStartMode::Headless) return RunHeadless(argc, argv);
    return RunGui(argv[0], start.Files);
}
