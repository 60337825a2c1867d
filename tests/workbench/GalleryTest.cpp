// Pictures of the main window and the message dialogs, written to the build folder's gallery/
// for a person to look at.
#include "ScriptedPrompter.h"
#include "core/AppFolders.h"
#include "support/TestSupport.h"
#include "workbench/MainWindow.h"
#include "workbench/MessageDialogs.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString Gallery = QStringLiteral(VELLUMO_GALLERY_FOLDER);

// Saves the widget's picture and checks it was written with a sensible size and real content.
void Snap(QWidget* widget, const QString& name, QSize minimum)
{
    QDir().mkpath(Gallery);
    const QString file = Gallery + QLatin1Char('/') + name;
    QFile::remove(file);
    ASSERT_TRUE(widget->grab().save(file)) << file.toStdString();
    const QImage image(file);
    ASSERT_FALSE(image.isNull()) << file.toStdString();
    EXPECT_GE(image.width(), minimum.width()) << name.toStdString();
    EXPECT_GE(image.height(), minimum.height()) << name.toStdString();
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7) colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 8) << name.toStdString() << " looks blank";
}

} // namespace

TEST(Gallery, MainWindowAndMessageDialogs)
{
    TTestDir data;
    TScopedEnv xdg("XDG_DATA_HOME", data.Path());
    auto prompter = std::make_shared<TScriptedPrompter>();
    TMainWindowOptions options;
    options.ProgramFolder = LocateProgramFolder(QApplication::applicationDirPath());
    options.Prompter = prompter;
    TfrmMain window(std::move(options));
    window.show();
    window.showNormal();
    window.resize(1280, 800);
    window.tmrUpdateTimer();
    QApplication::processEvents();
    EXPECT_TRUE(prompter->Calls.isEmpty()) << prompter->Calls.join(QLatin1Char('\n')).toStdString();
    Snap(&window, QStringLiteral("main-window-welcome.png"), QSize(1000, 650));

    window.ShowEditorView();
    window.SetLogEnabled(true);
    window.AddToLog(QStringLiteral("Project opened"));
    QApplication::processEvents();
    Snap(&window, QStringLiteral("main-window-editor.png"), QSize(1000, 650));

    TfrmAsk ask(&window);
    ask.SetQuestion(QStringLiteral("/sites/index.html\n\rIs modified, save?"));
    ask.show();
    Snap(&ask, QStringLiteral("question-dialog.png"), QSize(400, 100));

    TfrmDLGWarning warning(&window);
    warning.SetMessage(QStringLiteral("Warning!"), QStringLiteral("Something needs your attention.\n\rA second line."));
    warning.show();
    Snap(&warning, QStringLiteral("warning-dialog.png"), QSize(400, 150));
}
