#include "support/ScriptedPrompter.h"

TModalResult TScriptedPrompter::AskQuestion(const QString& question)
{
    Calls.append(QStringLiteral("Question: ") + question);
    return Answers.isEmpty() ? TModalResult::No : Answers.takeFirst();
}

TModalResult TScriptedPrompter::AskSaveQuestion(const QString& question)
{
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

void TScriptedPrompter::ShowError(const QString& text)
{
    Calls.append(QStringLiteral("Error: ") + text);
}

bool TScriptedPrompter::InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    Calls.append(QStringLiteral("Input: ") + caption + QStringLiteral(" | ") + prompt);
    if (Inputs.isEmpty()) return false;
    value = Inputs.takeFirst();
    return true;
}

QStringList TScriptedPrompter::OpenFileNames(const QString& caption, const QString&, const QString& filter,
                                             bool multiple, const QString& defaultSuffix)
{
    Calls.append((multiple ? QStringLiteral("Open several: ") : QStringLiteral("Open: ")) + caption);
    Filters.append(filter);
    Suffixes.append(defaultSuffix);
    return Files.isEmpty() ? QStringList() : Files.takeFirst();
}

QString TScriptedPrompter::SaveFileName(const QString& caption, const QString&, const QString& filter,
                                        const QString& defaultSuffix)
{
    Calls.append(QStringLiteral("Save: ") + caption);
    Filters.append(filter);
    Suffixes.append(defaultSuffix);
    const QStringList names = Files.isEmpty() ? QStringList() : Files.takeFirst();
    return names.isEmpty() ? QString() : names.first();
}

QString TScriptedPrompter::FolderName(const QString& caption, const QString&)
{
    Calls.append(QStringLiteral("Folder: ") + caption);
    const QStringList names = Files.isEmpty() ? QStringList() : Files.takeFirst();
    return names.isEmpty() ? QString() : names.first();
}
