#include "workbench/Prompter.h"

#include "workbench/MessageDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

TDialogPrompter::TDialogPrompter(std::function<QWidget*()> parent) : m_parent(std::move(parent)) {}

QWidget* TDialogPrompter::Parent() const
{
    if (m_parent) return m_parent();
    return QApplication::activeWindow();
}

TModalResult TDialogPrompter::AskQuestion(const QString& question)
{
    return ::AskQuestion(Parent(), question);
}

TModalResult TDialogPrompter::AskSaveQuestion(const QString& question)
{
    return ::AskSaveQuestion(Parent(), question);
}

void TDialogPrompter::ShowWarning(const QString& title, const QString& text)
{
    ::ShowWarning(Parent(), title, text);
}

void TDialogPrompter::ShowMessage(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), MessageDialogText(text),
                    QMessageBox::Ok, Parent());
    box.exec();
}

void TDialogPrompter::ShowError(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), MessageDialogText(text), QMessageBox::Ok,
                    Parent());
    box.exec();
}

bool TDialogPrompter::InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(Parent(), caption, prompt, QLineEdit::Normal, value, &ok);
    if (ok) value = answer;
    return ok;
}

QStringList TDialogPrompter::OpenFileNames(const QString& caption, const QString& folder, const QString& filter,
                                           bool multiple, const QString& defaultSuffix)
{
    QFileDialog dialog(Parent(), caption, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

QString TDialogPrompter::SaveFileName(const QString& caption, const QString& fileName, const QString& filter,
                                      const QString& defaultSuffix)
{
    QFileDialog dialog(Parent(), caption, fileName, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    if (!fileName.isEmpty()) dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

QString TDialogPrompter::FolderName(const QString& caption, const QString& folder)
{
    return QFileDialog::getExistingDirectory(Parent(), caption, folder);
}
