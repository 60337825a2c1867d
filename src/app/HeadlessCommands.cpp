#include "HeadlessCommands.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstring>

bool IsHeadlessCommand(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        for (const char* option : {"--help", "-h", "--version", "-v"})
            if (std::strcmp(argv[i], option) == 0) return true;
    }
    return false;
}

int RunHeadless(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Vellumo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELLUMO_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Vellumo: source editor and site manager for hand-written websites."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(app);  // --help and --version print and exit here
    return 0;
}
