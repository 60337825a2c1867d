// What the document area and its editors tell other features: the area's signals in the order a
// user's work makes them, each editor's text, bytes, caret and selection in the file's own lines
// and columns, OpenFile with a line, the tab kinds by extension; and the HTML editor's buttons
// that ask other features through the host.
#include "editors/EditorsFeature.h"
#include "editors/HTMLEditor.h"
#include "editors/HtmlToolPages.h"
#include "editors/ImageViewer.h"
#include "editors/ScriptEditor.h"
#include "editors/SourceEditor.h"
#include "support/MainWindowFixture.h"
#include "workbench/DocumentArea.h"

#include <QAction>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

namespace {

std::ostream& operator<<(std::ostream& out, const TTextPosition& position)
{
    return out << position.Line << ':' << position.Column;
}

// Notes each signal of the area as "Signal file" (the page's file name part).
class TRecordingListener {
public:
    explicit TRecordingListener(TDocumentArea& area)
    {
        const auto name = [](QWidget* page) {
            const TDocumentEditor* editor = DocumentEditorOf(page);
            return editor ? QFileInfo(editor->FileName()).fileName() : QStringLiteral("?");
        };
        QObject::connect(&area, &TDocumentArea::DocumentOpened, &m_context, [=](QWidget* page, const QString& path) {
            Lines << QStringLiteral("Opened ") + QFileInfo(path).fileName();
            EXPECT_EQ(name(page), QFileInfo(path).fileName());
        });
        QObject::connect(&area, &TDocumentArea::DocumentActivated, &m_context,
                         [=](QWidget* page) { Lines << QStringLiteral("Activated ") + name(page); });
        QObject::connect(&area, &TDocumentArea::DocumentTextChanged, &m_context, [=](QWidget* page) {
            // Edits come one by one; a run of them is noted once.
            const QString line = QStringLiteral("Changed ") + name(page);
            if (Lines.isEmpty() || Lines.last() != line) Lines << line;
        });
        QObject::connect(&area, &TDocumentArea::DocumentSaved, &m_context, [=](QWidget* page, const QString& path) {
            Lines << QStringLiteral("Saved ") + QFileInfo(path).fileName();
            EXPECT_EQ(name(page), QFileInfo(path).fileName());
        });
        // The closing page still has its editor.
        QObject::connect(&area, &TDocumentArea::DocumentClosed, &m_context, [=](QWidget* page, const QString& path) {
            Lines << QStringLiteral("Closed ") + name(page);
            EXPECT_EQ(name(page), QFileInfo(path).fileName());
        });
    }

    // The lines noted since the last call.
    QStringList Take() { return std::exchange(Lines, {}); }

    QStringList Lines;

private:
    QObject m_context;
};

}  // namespace

class DocumentApiTest : public MainWindowTest {
protected:
    std::unique_ptr<TfrmMain> MakeEditorsWindow()
    {
        auto window = MakeWindow();
        InstallEditorsFeature(window->Host());
        return window;
    }

    QString File(const QString& name, const QByteArray& content)
    {
        const QString path = m_files.File(name);
        WriteBytes(path, content);
        return path;
    }

    static TDocumentArea& Documents(TfrmMain* window) { return window->Host().Documents(); }
    static TSourceEditor* Source(QWidget* page)
    {
        if (auto* html = qobject_cast<TframeHTMLEditor*>(page)) return html->SynEdit1();
        if (auto* script = qobject_cast<TframeScriptEditor*>(page)) return script->SynEdit1();
        return nullptr;
    }

    TTestDir m_files;
};

TEST_F(DocumentApiTest, AreaTellsOfOpeningActivatingEditingSavingAndClosingInOrder)
{
    const QString page = File(QStringLiteral("a.html"), "<p>a</p>\r\n");
    const QString script = File(QStringLiteral("b.js"), "var b;\n");
    auto window = MakeEditorsWindow();
    TRecordingListener listener(Documents(window.get()));

    // The first tab comes to the front as it is added, before its file is loaded: it is announced
    // as opened first all the same, and loading is no change of its text.
    Documents(window.get()).OpenFile(page);
    EXPECT_EQ(listener.Take(), QStringList({"Opened a.html", "Activated a.html"}));
    Documents(window.get()).OpenFile(script);
    EXPECT_EQ(listener.Take(), QStringList({"Opened b.js", "Activated b.js"}));

    // The editor tells of the edits of one turn of the event loop together.
    Source(Documents(window.get()).Page(1))->insert(QStringLiteral("x"));
    Source(Documents(window.get()).Page(1))->insert(QStringLiteral("y"));
    QTRY_COMPARE(listener.Lines, QStringList({"Changed b.js"}));
    window->Action(TCommand::actFileSave)->trigger();
    EXPECT_EQ(listener.Take(), QStringList({"Changed b.js", "Saved b.js"}));

    // Opening a file that is open already only brings it to the front.
    Documents(window.get()).OpenFile(page);
    EXPECT_EQ(listener.Take(), QStringList({"Activated a.html"}));

    // Save As tells the new name; Close tells of the page before the next one comes to the front.
    m_prompter->Files.append({m_files.File(QStringLiteral("c.html"))});
    window->Action(TCommand::actFileSaveAs)->trigger();
    window->Action(TCommand::actFileClose)->trigger();
    EXPECT_EQ(listener.Take(), QStringList({"Saved c.html", "Closed c.html", "Activated b.js"}));

    // A new page is opened without a file; Close All tells of every page.
    window->Action(TCommand::actFileNew)->trigger();
    EXPECT_EQ(listener.Take(), QStringList({"Opened ", "Activated "}));
    window->Action(TCommand::actFileCloseAll)->trigger();
    const QStringList closed = listener.Take();
    EXPECT_TRUE(closed.contains(QStringLiteral("Closed b.js"))) << closed.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(closed.contains(QStringLiteral("Closed "))) << closed.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(closed.count(), 3) << closed.join(QLatin1Char('|')).toStdString();  // and "Activated" once between
}

TEST_F(DocumentApiTest, EditorsGiveTheirTextBytesCaretAndSelectionInTheFilesOwnLinesAndColumns)
{
    struct Case {
        const char* Name;
        QByteArray Bytes;
        const char16_t* Text;  // as the editor holds it
        TTextPosition GoTo;    // asked for
        TTextPosition Caret;   // where the caret lands
        int SelectCharacters;  // selected from there on
        const char16_t* Selected;
    };
    const Case cases[] = {
        // Windows-1252 with CR LF lines: columns count characters, the bytes come back unchanged.
        {"page.html",
         "<p>caf\xE9</p>\r\n<p>\x80 na\xEFve</p>\r\n",
         u"<p>café</p>\r\n<p>€ naïve</p>\r\n",
         {2, 6},
         {2, 6},
         4,
         u"naïv"},
        // UTF-8 with LF lines; a column past a line's end is its end, a line past the last the last.
        {"run.js", "var \xC3\xA9t\xC3\xA9 = 1;\nok();", u"var été = 1;\nok();", {1, 99}, {1, 13}, 0, u""},
        {"end.js", "one\ntwo\n", u"one\ntwo\n", {99, 2}, {3, 1}, 0, u""},
        {"mid.js", "one\ntwo\n", u"one\ntwo\n", {2, 2}, {2, 2}, -1, u"t"},
    };
    auto window = MakeEditorsWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QWidget* page = Documents(window.get()).OpenFile(File(QLatin1String(c.Name), c.Bytes));
        TDocumentEditor* editor = DocumentEditorOf(page);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->Text(), QString::fromUtf16(c.Text));
        EXPECT_EQ(editor->SaveBytes(), c.Bytes);

        editor->GoTo(c.GoTo.Line, c.GoTo.Column);
        EXPECT_EQ(editor->CaretPosition(), c.Caret);
        TTextSelection selection = editor->Selection();
        EXPECT_EQ(selection.Text, QString());
        EXPECT_EQ(selection.Start, c.Caret);
        EXPECT_EQ(selection.End, c.Caret);

        // A selection made with the keys, forwards or backwards, gives the same ends in order.
        TSourceEditor* source = Source(page);
        const int steps = qAbs(c.SelectCharacters);
        for (int i = 0; i < steps; ++i)
            source->SendScintilla(c.SelectCharacters > 0 ? QsciScintilla::SCI_CHARRIGHTEXTEND
                                                         : QsciScintilla::SCI_CHARLEFTEXTEND);
        selection = editor->Selection();
        EXPECT_EQ(selection.Text, QString::fromUtf16(c.Selected));
        const TTextPosition other{c.Caret.Line, c.Caret.Column + c.SelectCharacters};
        EXPECT_EQ(selection.Start, c.SelectCharacters < 0 ? other : c.Caret);
        EXPECT_EQ(selection.End, c.SelectCharacters < 0 ? c.Caret : other);

        // An edit shows in the text and the bytes at once, in the file's encoding and line end.
        editor->GoTo(1, 1);
        source->insert(QStringLiteral("\u00A7"));
        EXPECT_EQ(editor->Text(), QStringLiteral("\u00A7") + QString::fromUtf16(c.Text));
        const QByteArray mark = c.Bytes.contains("\xE9</p>") ? QByteArray("\xA7") : QByteArray("\xC2\xA7");
        EXPECT_EQ(editor->SaveBytes(), mark + c.Bytes);
    }
    // A picture has no text.
    const QImage picture(2, 2, QImage::Format_RGB32);
    const QString png = m_files.File(QStringLiteral("p.png"));
    ASSERT_TRUE(picture.save(png));
    TDocumentEditor* viewer = DocumentEditorOf(Documents(window.get()).OpenFile(png));
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->Text(), QString());
    EXPECT_EQ(viewer->CaretPosition(), TTextPosition());
}

TEST_F(DocumentApiTest, LinesAndColumnsAreTheFilesAlongAVeryLongLine)
{
    // The editor shows this line in pieces; a line and column of the file are found across them.
    const QByteArray longLine(TSourceEditor::LongLineBytes + 10, 'x');
    const QString path = File(QStringLiteral("long.html"), "<p>\r\n" + longLine + "\r\nend\r\n");
    auto window = MakeEditorsWindow();
    TDocumentEditor* editor = DocumentEditorOf(Documents(window.get()).OpenFile(path));
    ASSERT_NE(editor, nullptr);
    const TTextPosition places[] = {{2, 1},    {2, int(TLongLineBreaks::PieceBytes) + 1},
                                    {2, 5000}, {2, int(longLine.size()) + 1},
                                    {3, 2},    {2, 4 * int(TSourceEditor::PiecedLineBytes) + 1}};
    for (const TTextPosition& place : places) {
        SCOPED_TRACE(place.Column);
        editor->GoTo(place.Line, place.Column);
        EXPECT_EQ(editor->CaretPosition(), place);
    }
}

TEST_F(DocumentApiTest, OpenFileWithALineGoesThereInANewTabAndInTheTabThatHoldsTheFile)
{
    QByteArray lines;
    for (int i = 1; i <= 400; ++i) lines += "<p>line " + QByteArray::number(i) + "</p>\r\n";
    const QString page = File(QStringLiteral("long.html"), lines);
    const QString other = File(QStringLiteral("other.js"), "x;\n");
    auto window = MakeEditorsWindow();
    window->resize(900, 700);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->nbMain()->setCurrentIndex(TfrmMain::PageIntro);

    auto* frame = qobject_cast<TframeHTMLEditor*>(Documents(window.get()).OpenFile(page, 300, 4));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(window->nbMain()->currentIndex(), TfrmMain::PageMain);
    const auto shows = [frame](int line) {
        const long first = frame->SynEdit1()->firstVisibleLine();
        return first < line && line <= first + frame->SynEdit1()->SendScintilla(QsciScintilla::SCI_LINESONSCREEN);
    };
    EXPECT_EQ(frame->CaretPosition(), TTextPosition({300, 4}));
    EXPECT_TRUE(shows(300));
    QTRY_VERIFY(frame->SynEdit1()->hasFocus());

    // Open again from another tab, with the preview in front: the page's tab, its source and line.
    Documents(window.get()).OpenFile(other);
    frame->pcEditor()->setCurrentIndex(TframeHTMLEditor::PagePreview);
    EXPECT_EQ(Documents(window.get()).OpenFile(page, 20, 7), frame);
    EXPECT_EQ(Documents(window.get()).Count(), 2);
    EXPECT_EQ(Documents(window.get()).Tabs()->currentWidget(), frame);
    EXPECT_EQ(frame->pcEditor()->currentIndex(), TframeHTMLEditor::PageEditor);
    EXPECT_EQ(frame->CaretPosition(), TTextPosition({20, 7}));
    EXPECT_TRUE(shows(20));
    QTRY_VERIFY(frame->SynEdit1()->hasFocus());
}

TEST_F(DocumentApiTest, KindsRegisteredLaterWinAndTheEditorsKeepTheirsOverAnotherDefault)
{
    const QByteArray text = "<p>x</p>\r\n";
    auto window = MakeEditorsWindow();
    TDocumentArea& documents = Documents(window.get());
    QStringList taken;
    const auto labelKind = [&](const QString& kind) {
        return [&, kind](const QString& path) -> QWidget* {
            taken << kind + QLatin1Char(' ') + QFileInfo(path).fileName();
            auto* label = new QLabel(path);
            documents.AddTab(label, QFileInfo(path).fileName());
            return label;
        };
    };
    documents.RegisterKind({QStringLiteral(".xyz"), QStringLiteral(".js")}, labelKind(QStringLiteral("own")));
    documents.RegisterDefaultKind(labelKind(QStringLiteral("default")));

    struct Case {
        const char* Name;
        const char* OpensIn;  // the widget class, or the test's kind
    };
    const Case cases[] = {
        {"a.XYZ", "own"},
        {"b.js", "own"},
        {"c.html", "TframeHTMLEditor"},
        {"d.CSS", "TframeHTMLEditor"},
        {"e.vbs", "TframeScriptEditor"},
        {"f.txt", "default"},
        {"README", "default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        taken.clear();
        QWidget* page = documents.OpenFile(File(QLatin1String(c.Name), text));
        ASSERT_NE(page, nullptr);
        if (qobject_cast<QLabel*>(page))
            EXPECT_EQ(taken, QStringList{QLatin1String(c.OpensIn) + QLatin1Char(' ') + QLatin1String(c.Name)});
        else EXPECT_STREQ(page->metaObject()->className(), c.OpensIn);
    }

    // File Open opens through the kinds as well.
    taken.clear();
    m_prompter->Files.append({File(QStringLiteral("g.xyz"), text)});
    window->Action(TCommand::actFIleOpen)->trigger();
    EXPECT_EQ(taken, QStringList{"own g.xyz"});
}

TEST_F(DocumentApiTest, TagPageButtonsAskOtherFeaturesByNameAndAreOffWhenNoneProvides)
{
    const QString path = File(QStringLiteral("a.html"), "<p>x</p>\r\n");
    auto window = MakeEditorsWindow();
    const auto buttons = [](QWidget* page) {
        THtmlToolPages* pages = qobject_cast<TframeHTMLEditor*>(page)->Panel1();
        return QList<QToolButton*>{pages->findChild<QToolButton*>(QStringLiteral("ToolButton36")),
                                   pages->btnGlobalTagEditor(), pages->btnProperties()};
    };
    // Nobody provides the requests: the buttons are off.
    for (QToolButton* button : buttons(Documents(window.get()).OpenFile(path))) {
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    }
    Documents(window.get()).CloseAll();

    QStringList asked;
    for (const char* name : {"CustomTags", "GlobalZorvoTagEditor", "ProjectTagProperties"})
        window->Host().ProvideRequest(QLatin1String(name), [&asked, name](const QVariant& argument) {
            asked << QLatin1String(name) + QLatin1Char(' ') + argument.toString();
        });
    for (QToolButton* button : buttons(Documents(window.get()).OpenFile(path))) {
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        button->click();
    }
    EXPECT_EQ(asked, QStringList({"CustomTags ", "GlobalZorvoTagEditor ", "ProjectTagProperties " + path}));
}

TEST_F(DocumentApiTest, TheEditorsOwnKeysAreRefusedToFeatureCommands)
{
    auto window = MakeEditorsWindow();
    // Keys a page editor holds while it has the focus: a window command on them would leave the
    // toolkit running neither.
    for (const char* key : {"Ctrl+B", "Ctrl+K", "Ctrl+2", "Ctrl+Shift+B", "F5", "Ctrl+Shift+I"}) {
        TFeatureCommand command;
        command.Name = QStringLiteral("actProbe") + QString::fromLatin1(key).remove(QLatin1Char('+'));
        command.Key = QString::fromLatin1(key);
        const TCommandRegistration registration = window->Host().AddCommand(command);
        ASSERT_NE(registration.Action, nullptr) << key;
        EXPECT_TRUE(registration.Action->shortcut().isEmpty()) << key;
        EXPECT_FALSE(registration.Refusal.isEmpty()) << key;
    }
}
