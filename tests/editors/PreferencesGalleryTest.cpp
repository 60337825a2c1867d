// Pictures of the Preferences dialog's pages, of a page in the HTML editor with the dark scheme
// (with its preview and the log) and of a page written with lower-case insertion commands, in the
// build folder's gallery/ for a person to look at.

#include "core/SettingsKeys.h"
#include "editors/HTMLEditor.h"
#include "editors/HtmlPreview.h"
#include "editors/HtmlToolPages.h"
#include "editors/SourceEditor.h"
#include "support/GalleryDemo.h"
#include "support/GallerySnap.h"
#include "workbench/Preferences.h"
#include "workbench/PreferencesDialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

// The macro has to expand to a string literal, because QStringLiteral builds its data at compile
// time. It is joined to the picture's name with a slash in Snap.
const QString Gallery = QStringLiteral(VELLUMO_GALLERY_FOLDER);

void Snap(QWidget* widget, const QString& name, QSize minimum)
{
    SnapToGallery(widget, Gallery + QLatin1Char('/') + name, minimum);
}

}  // namespace

// One window carries through the whole test, so the order matters: the dialog's pages are taken
// with the starting settings, then the dark scheme is chosen in the dialog, and the light one is
// set back before the lower-case page is built.
TEST(PreferencesGallery, DialogPagesDarkSchemeAndLowerCaseTags)
{
    TGalleryDemo demo;
    // A fatal failure inside Start returns from Start alone. The macro ends this test as well,
    // before Window() and Host() are used on a demo that did not start.
    ASSERT_NO_FATAL_FAILURE(demo.Start([](const QString& dataFolder, const QString& site) {
        WriteBytes(dataFolder + QStringLiteral("Vellumo/Vellumo.cfg"),
                   ReadBytes(site + QStringLiteral("/global-tags.cfg")));
    }));
    TfrmMain& window = demo.Window();
    TWorkbenchHost& host = demo.Host();

    // The trigger returns while the dialog is still open, which is why the next line can fetch it
    // from the host.
    host.Action(TCommand::actFileSettings)->trigger();
    auto* dialog = qobject_cast<TPreferencesDialog*>(host.Preferences().Dialog());
    ASSERT_NE(dialog, nullptr);
    const char* pages[] = {"pgAppearance", "pgEditor", "pgInsertion", "pgBrowser"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(dialog->ShowPage(QLatin1String(pages[i])));
        QApplication::processEvents();
        // The name skips the "pg" of the page's id and is lower-cased, so the first page gives
        // preferences-1-appearance.png.
        Snap(dialog,
             QStringLiteral("preferences-%1-%2.png").arg(i + 1).arg(QString::fromLatin1(pages[i] + 2).toLower()),
             QSize(500, 300));
    }

    // The dark scheme, chosen as a user would, with the page open and the log showing.
    ASSERT_TRUE(dialog->ShowPage(QStringLiteral("pgAppearance")));
    auto* scheme = dialog->findChild<QComboBox*>(QStringLiteral("cboColourScheme"));
    // The entry is found by the data stored with it, not by its visible caption.
    scheme->setCurrentIndex(scheme->findData(QByteArray("Dark")));
    dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    host.SetLogEnabled(true);
    host.AddToLog(QStringLiteral("The dark scheme colours the editors, the preview and the log."));
    auto* frame = qobject_cast<TframeHTMLEditor*>(demo.Open(QStringLiteral("order.php")));
    ASSERT_NE(frame, nullptr);
    frame->SynEdit1()->setCursorPosition(5, 0);
    // Called by hand, so that the picture does not depend on when the timer next fires.
    window.tmrUpdateTimer();
    QApplication::processEvents();
    Snap(&window, QStringLiteral("html-editor-dark.png"), QSize(1000, 800));

    frame->pcEditor()->setCurrentIndex(TframeHTMLEditor::PagePreview);
    // The preview may fill after the page is turned, so the event loop runs until it has text. A
    // timeout fails here instead of leaving a picture of an empty preview.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->htmPreview()->toPlainText().isEmpty(); }));
    QApplication::processEvents();
    Snap(&window, QStringLiteral("html-preview-dark.png"), QSize(1000, 800));
    frame->pcEditor()->setCurrentIndex(TframeHTMLEditor::PageEditor);

    // Lower-case tags, and back to the light scheme.
    TSettingsValues values = host.Preferences().Values();
    values.Set(SettingsKeys::TagCase, "Lower");
    values.Set(SettingsKeys::ColourScheme, "Light");
    // Both changes go in with one Apply, and the commands triggered below then write lower-case
    // tags.
    host.Preferences().Apply(values);
    // The tab behind frame is closed here, so frame must not be used after this line.
    host.Documents().CloseAll();
    auto* page = qobject_cast<TframeHTMLEditor*>(demo.Open(QStringLiteral("about.html")));
    ASSERT_NE(page, nullptr);
    TSourceEditor* editor = page->SynEdit1();
    // The page is emptied first, so the text holds just what the calls of wrap put in.
    editor->selectAll();
    editor->replaceSelectedText(QString());
    // Works on the last line, where the caret must be. insert leaves the caret in place, so the
    // new text is selected by counting back from the line's end: "Opening hours" on an empty line
    // selects columns 0 to 13. The command then wraps the selection, and a new last line is made
    // for the next call.
    const auto wrap = [&](const char* command, const QString& text) {
        editor->insert(text);
        editor->setSelection(editor->lines() - 1, editor->lineLength(editor->lines() - 1) - text.size(),
                             editor->lines() - 1, editor->lineLength(editor->lines() - 1));
        page->Panel1()->Command(QLatin1String(command))->trigger();
        editor->append(QStringLiteral("\r\n"));
        editor->setCursorPosition(editor->lines() - 1, 0);
    };
    wrap("actH1", QStringLiteral("Opening hours"));
    wrap("actParaCenter", QStringLiteral("Every day but Monday, from seven."));
    wrap("actFormBold", QStringLiteral("Closed on holidays"));
    wrap("actParaBulletsd", QStringLiteral("Bread"));
    wrap("btnTable", QStringLiteral("Cell"));
    wrap("actInsertHyperLink", QStringLiteral("Write to us"));
    EXPECT_TRUE(editor->text().contains(QStringLiteral("<h1>Opening hours</h1>")));
    EXPECT_FALSE(editor->text().contains(QStringLiteral("<H1>")));
    window.tmrUpdateTimer();
    QApplication::processEvents();
    Snap(&window, QStringLiteral("html-editor-lower-case-tags.png"), QSize(1000, 800));
    // The prompter records questions and messages, so an empty list shows that no step stopped to
    // ask or report something.
    EXPECT_TRUE(demo.Prompter->Calls.isEmpty()) << demo.Prompter->Calls.join(QLatin1Char('\n')).toStdString();
}
