#pragma once
// The main window fixture with the project feature installed and stand-ins for the document
// tabs: every file opens as a fake editor in a new tab of pcMDI, so the project commands can be
// driven with open documents.

#include "project/ProjectCommands.h"
#include "project/ProjectFeature.h"
#include "project/ProjectTree.h"
#include "project/WizNewProject.h"
#include "support/MainWindowFixture.h"
#include "workbench/DocumentArea.h"
#include "workbench/DocumentEditor.h"

#include <QFileInfo>
#include <QListWidget>
#include <QTabWidget>

// A document tab's editor; its saves are recorded in a list that outlives the tab.
class TFakeEditor : public QWidget, public TDocumentEditor {
public:
    TFakeEditor(TTabKind kind, const QString& fileName, QStringList* saves)
        : m_kind(kind), m_fileName(fileName), m_saves(saves)
    {}
    TTabKind Kind() const override { return m_kind; }
    QString FileName() const override { return m_fileName; }
    bool Modified() const override { return IsModified; }
    void SaveFile(const QString& fileName) override
    {
        m_saves->append(QStringLiteral("Saved: ") + fileName);
        IsModified = false;
    }

    bool IsModified = false;

private:
    TTabKind m_kind;
    QString m_fileName;
    QStringList* m_saves;
};

class ProjectWindowTest : public MainWindowTest {
protected:
    // A window with the project feature, whose documents open in fake tabs, each path recorded.
    // The new-project wizard is never shown modally: it counts as cancelled unless a test
    // answers it.
    std::unique_ptr<TfrmMain> MakeProjectWindow()
    {
        auto window = MakeWindow();
        TfrmMain* w = window.get();
        Commands = InstallProjectFeature(w->Host());
        Commands->SetWizardRunner([](TfrmWizNewProject&) { return int(QDialog::Rejected); });
        w->Host().Documents().RegisterDefaultKind([this, w](const QString& path) -> QWidget* {
            Opened.append(path);
            return AddTab(w, path.endsWith(QLatin1String(".png")) ? tkImage : tkHtml, path);
        });
        return window;
    }

    TFakeEditor* AddTab(TfrmMain* window, TTabKind kind, const QString& path)
    {
        auto* editor = new TFakeEditor(kind, path, &Saves);
        window->Host().Documents().AddTab(editor, QFileInfo(path).fileName());
        return editor;
    }

    static TProjectTree* Tree(TfrmMain* window)
    {
        return window->findChild<TProjectTree*>(QStringLiteral("tvProject"));
    }

    // Captions of the file nodes in tree order, each as "category/caption=stored path".
    static QStringList TreeFiles(TfrmMain* window)
    {
        QStringList files;
        for (const TMyTreeNode* node : Tree(window)->FileNodes())
            files << QString::number(node->Category()) + QLatin1Char('/') + node->text(0) + QLatin1Char('=') +
                         node->FilePath();
        return files;
    }

    static QStringList LogTexts(TfrmMain* window)
    {
        QStringList lines;
        for (int i = 0; i < window->lbReport()->count(); ++i) lines << window->lbReport()->item(i)->text();
        return lines;
    }

    // The log line the fixture's clock gives for text.
    static QString LogLine(const QString& text)
    {
        const QDateTime now(QDate(2026, 3, 14), QTime(9, 26, 53));
        const QLocale locale = QLocale::system();
        return locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
               locale.toString(now.time(), QLocale::LongFormat) + QStringLiteral(" - ") + text;
    }

    static QString Today() { return QLocale::system().toString(QDate(2026, 3, 14), QLocale::ShortFormat); }

    static void TriggerCommand(TfrmMain* window, TCommand command) { window->Action(command)->trigger(); }

    TProjectCommands* Commands = nullptr;  // the installed project feature
    QStringList Opened;                    // the paths handed to the file opener
    QStringList Saves;                     // "Saved: " and the name each document was saved under
};
