/*
 * Stands in for the dialogs: each call is logged in Calls as a line of text and answered at once
 * from lists filled beforehand. Answers serves the questions, Inputs the text and password
 * prompts, Files the file and folder dialogs. Replies are taken from the front, so they must be
 * queued in the order the dialogs come; an empty list gives No, false or no name.
 */
#include "support/ScriptedPrompter.h"

TModalResult TScriptedPrompter::AskQuestion(const QString& question)
{
    Calls.append(QStringLiteral("Question: ") + question);
    return Answers.isEmpty() ? TModalResult::No : Answers.takeFirst();
}

TModalResult TScriptedPrompter::AskSaveQuestion(const QString& question)
{
    // Logged with the same "Question: " prefix, so Calls does not tell the two kinds apart.
    return AskQuestion(question);
}

void TScriptedPrompter::ShowWarning(const QString& title, const QString& text)
{
    Calls.append(QStringLiteral("Warning: ") + title + QStringLiteral(" | ") + text);
}

void TScriptedPrompter::ShowMessage(const QString& text)
{
    Calls.append(QStringLiteral("Message: ") + text);
}

void TScriptedPrompter::ShowInformation(const QString& title, const QString& text)
{
    Calls.append(QStringLiteral("Information: ") + title + QStringLiteral(": ") + text);
}

void TScriptedPrompter::ShowError(const QString& text)
{
    Calls.append(QStringLiteral("Error: ") + text);
}

bool TScriptedPrompter::InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    Calls.append(QStringLiteral("Input: ") + caption + QStringLiteral(" | ") + prompt);
    // Without a queued input, value keeps what the caller put in it.
    if (Inputs.isEmpty()) return false;
    value = Inputs.takeFirst();
    return true;
}

bool TScriptedPrompter::PasswordQuery(const QString& caption, const QString& prompt, QString& value)
{
    Calls.append(QStringLiteral("Password: ") + caption + QStringLiteral(" | ") + prompt);
    if (Inputs.isEmpty()) return false;
    value = Inputs.takeFirst();
    return true;
}

QStringList TScriptedPrompter::OpenFileNames(const QString& caption, const QString& folder, const QString& filter,
                                             bool multiple, const QString& defaultSuffix)
{
    Calls.append((multiple ? QStringLiteral("Open several: ") : QStringLiteral("Open: ")) + caption);
    Folders.append(folder);
    Filters.append(filter);
    Suffixes.append(defaultSuffix);
    // One entry is the whole selection of one dialog; an empty entry makes this dialog alone
    // return nothing.
    return Files.isEmpty() ? QStringList() : Files.takeFirst();
}

QString TScriptedPrompter::SaveFileName(const QString& caption, const QString& fileName, const QString& filter,
                                        const QString& defaultSuffix, TOverwrite overwrite)
{
    Calls.append((overwrite == TOverwrite::Confirm ? QStringLiteral("Save: ")
                                                   : QStringLiteral("Save, no overwrite question: ")) +
                 caption);
    Folders.append(fileName);
    Filters.append(filter);
    Suffixes.append(defaultSuffix);
    const QStringList names = Files.isEmpty() ? QStringList() : Files.takeFirst();
    // Of an entry {a, b} a is returned and b is dropped, not kept for the next dialog.
    return names.isEmpty() ? QString() : names.first();
}

QString TScriptedPrompter::FolderName(const QString& caption, const QString& folder)
{
    Calls.append(QStringLiteral("Folder: ") + caption);
    // Filters and Suffixes get nothing here, so their indexes fall behind those of Folders.
    Folders.append(folder);
    const QStringList names = Files.isEmpty() ? QStringList() : Files.takeFirst();
    return names.isEmpty() ? QString() : names.first();
}
