#pragma once
// A TPrompter for tests: answers from queues the test fills and records every call as a line,
// e.g. "Question: Project file modified.  Save before close?". An unanswered question is No,
// an unanswered input prompt or file dialog is cancelled.

#include "workbench/Prompter.h"

#include <QList>
#include <QStringList>

class TScriptedPrompter : public TPrompter {
public:
    QList<TModalResult> Answers;  // for AskQuestion, first first
    QStringList Inputs;           // for InputQuery and PasswordQuery
    QList<QStringList> Files;     // for OpenFileNames, SaveFileName and FolderName
    QStringList Calls;            // what was asked, in order
    QStringList Filters;          // the filter of each file dialog, in order
    QStringList Suffixes;         // the default suffix of each open and save dialog, in order
    QStringList Folders;          // the start folder (or name) of each file and folder dialog, in order

    TModalResult AskQuestion(const QString& question) override;
    // Recorded as "Question: ..." too; answered from the same queue, No when it is empty.
    TModalResult AskSaveQuestion(const QString& question) override;
    void ShowWarning(const QString& title, const QString& text) override;
    void ShowMessage(const QString& text) override;
    // Recorded as "Information: <title>: <text>".
    void ShowInformation(const QString& title, const QString& text) override;
    void ShowError(const QString& text) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
    // Recorded as "Password: <caption> | <prompt>", never with the answer.
    bool PasswordQuery(const QString& caption, const QString& prompt, QString& value) override;
    using TPrompter::OpenFileNames;
    QStringList OpenFileNames(const QString& caption, const QString& folder, const QString& filter, bool multiple,
                              const QString& defaultSuffix) override;
    // Recorded as "Save: ...", or "Save, no overwrite question: ..." when the caller asks its own.
    using TPrompter::SaveFileName;
    QString SaveFileName(const QString& caption, const QString& fileName, const QString& filter,
                         const QString& defaultSuffix, TOverwrite overwrite) override;
    QString FolderName(const QString& caption, const QString& folder) override;
};
