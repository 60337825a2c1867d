#pragma once
// The identities of the main window's commands, in the order of the command table. Each command
// is named here once; code refers to a command by its TCommand value, so a misspelt command does
// not compile. The names are the actions' objectNames.

// clang-format off
#define VELLUMO_COMMANDS(X)                                                                                       \
    X(actFileNew) X(actFIleOpen) X(actFileSave) X(actFileSaveAs) X(actFileExit) X(actFileClose) X(actProjNew)    \
    X(actProjOpen) X(actProjSave) X(actProjClose) X(actProjProp) X(actProjNewSource) X(actHelpContents)          \
    X(actHelpAbout) X(actFileSaveAsTemplate) X(actFileSettings) X(actToolsZorvoTags) X(actFileSaveAll)            \
    X(actFileCloseAll) X(actProjNewScriptFile) X(actProjAdd) X(actProjDel) X(actProjEdit)                         \
    X(actProjRemoveDuplicates) X(actProjRemoveMissing) X(actProjPublish) X(actToolsClearLog) X(actEditCut)       \
    X(actEditCopy) X(actEditPaste) X(actEditSaveAsSnip) X(actEditFind) X(actEditReplace) X(actViewerHelp)        \
    X(actViewerMain)
// clang-format on

enum class TCommand {
#define VELLUMO_COMMAND_ENUM(name) name,
    VELLUMO_COMMANDS(VELLUMO_COMMAND_ENUM)
#undef VELLUMO_COMMAND_ENUM
};

// The number of commands.
inline constexpr int CommandCount = 0
#define VELLUMO_COMMAND_COUNT(name) +1
    VELLUMO_COMMANDS(VELLUMO_COMMAND_COUNT)
#undef VELLUMO_COMMAND_COUNT
    ;

// The command's name, which is also its action's objectName ("actFileNew").
const char* CommandName(TCommand command);
