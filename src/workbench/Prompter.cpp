#include "workbench/Prompter.h"

#include "workbench/MessageDialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {

// The open dialog for several files. Qt's own dialog takes several files only when each exists;
// this one also takes typed names of files that do not exist (a project may list a file before it
// is made). It runs in the "any file" mode, whose Open button accepts a missing name, with the
// file views opened up to select several files, and reads the names from the name field itself,
// where Qt would drop a missing name typed beside selected files. A native dialog cannot be told
// any of this, so it is always Qt's own.
class TMultiOpenDialog : public QFileDialog {
public:
    TMultiOpenDialog(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
        : QFileDialog(parent, caption, folder, filter)
    {
        setOption(QFileDialog::DontUseNativeDialog);
        setAcceptMode(QFileDialog::AcceptOpen);
        setFileMode(QFileDialog::AnyFile);
        for (QAbstractItemView* view : findChildren<QAbstractItemView*>())
            if (view->objectName() == QLatin1String("listView") || view->objectName() == QLatin1String("treeView"))
                view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }

    // The chosen files as full paths.
    QStringList Chosen() const { return m_chosen; }

    void accept() override
    {
        auto* nameField = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QStringList typed = nameField ? TypedNames(nameField->text()) : QStringList();
        if (typed.isEmpty()) {
            // Files selected in the list and nothing typed.
            m_chosen = selectedFiles();
            if (!m_chosen.isEmpty()) QFileDialog::accept();
            return;
        }
        const QDir folder = directory();
        QStringList chosen;
        for (const QString& name : typed) {
            QString path = QDir::cleanPath(folder.absoluteFilePath(WithHome(name)));
            const QFileInfo file(path);
            if (file.isDir()) {
                // A folder typed alone is entered, as the dialog does; beside file names it is
                // left out: a folder is not a file of the project.
                if (typed.size() == 1) {
                    setDirectory(path);
                    nameField->clear();
                    return;
                }
                continue;
            }
            if (!file.exists() && !defaultSuffix().isEmpty() && !file.fileName().contains(QLatin1Char('.')))
                path += QLatin1Char('.') + defaultSuffix();
            chosen.append(path);
        }
        if (chosen.isEmpty()) return;
        m_chosen = chosen;
        QDialog::accept();
    }

private:
    // The names in the name field: one name, or several each in double quotes.
    static QStringList TypedNames(const QString& text)
    {
        if (!text.contains(QLatin1Char('"'))) return text.isEmpty() ? QStringList() : QStringList{text};
        QStringList names;
        const QStringList parts = text.split(QLatin1Char('"'));
        for (qsizetype i = 1; i < parts.size(); i += 2)
            if (!parts[i].isEmpty()) names.append(parts[i]);
        return names;
    }

    // "~" and "~/..." name the home folder, as in the dialog's own name field.
    static QString WithHome(const QString& name)
    {
        if (name == QLatin1String("~")) return QDir::homePath();
        if (name.startsWith(QLatin1String("~/"))) return QDir::homePath() + name.mid(1);
        return name;
    }

    QStringList m_chosen;
};

}  // namespace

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

namespace {

// A message box that shows its text as written: a message may hold markup (the image viewer's tag,
// a path with "<"), which the box would otherwise render.
void ShowPlainBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    QMessageBox box(icon, title, MessageDialogText(text), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace

void TDialogPrompter::ShowMessage(const QString& text)
{
    ShowPlainBox(Parent(), QMessageBox::NoIcon, QApplication::applicationName(), text);
}

void TDialogPrompter::ShowInformation(const QString& title, const QString& text)
{
    ShowPlainBox(Parent(), QMessageBox::Information, title, text);
}

void TDialogPrompter::ShowError(const QString& text)
{
    ShowPlainBox(Parent(), QMessageBox::Critical, QStringLiteral("Error"), text);
}

bool TDialogPrompter::InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(Parent(), caption, prompt, QLineEdit::Normal, value, &ok);
    if (ok) value = answer;
    return ok;
}

bool TDialogPrompter::PasswordQuery(const QString& caption, const QString& prompt, QString& value)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(Parent(), caption, prompt, QLineEdit::Password, QString(), &ok);
    if (ok) value = answer;
    return ok;
}

QStringList TDialogPrompter::OpenFileNames(const QString& caption, const QString& folder, const QString& filter,
                                           bool multiple, const QString& defaultSuffix)
{
    if (multiple) {
        TMultiOpenDialog dialog(Parent(), caption, folder, filter);
        dialog.setDefaultSuffix(defaultSuffix);
        if (dialog.exec() != QDialog::Accepted) return {};
        return dialog.Chosen();
    }
    QFileDialog dialog(Parent(), caption, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

QString TDialogPrompter::SaveFileName(const QString& caption, const QString& fileName, const QString& filter,
                                      const QString& defaultSuffix, TOverwrite overwrite)
{
    QFileDialog dialog(Parent(), caption, fileName, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, overwrite == TOverwrite::CallerAsks);
    dialog.setDefaultSuffix(defaultSuffix);
    // A folder is where the dialog starts; selecting it would offer the folder's name as the file's.
    if (!fileName.isEmpty() && !QFileInfo(fileName).isDir()) dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

QString TDialogPrompter::FolderName(const QString& caption, const QString& folder)
{
    return QFileDialog::getExistingDirectory(Parent(), caption, folder);
}
