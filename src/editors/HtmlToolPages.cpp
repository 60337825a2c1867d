/*
 * Builds a tabbed strip of tool bars that put markup into a QScintilla editor. The tables below
 * pair an opening with a closing text; each pair becomes a named action or a combo entry, and
 * using it goes through WrapInTagCase and WrapSelection, which replace the selection in one edit.
 * The constructor creates the actions first because the page builders look them up by name, and
 * takes their keys off the editor's own table last. What depends on the host stays disabled when
 * there is no host, or when it does not offer the request. Callbacks from the frame are copied, so
 * they outlive the structure that brought them.
 */
#include "editors/HtmlToolPages.h"

#include "editors/EditorFiles.h"
#include "editors/EditorPreferences.h"
#include "editors/SourceEditor.h"
#include "editors/TagNameCase.h"
#include "editors/ZorvoTagCombo.h"
#include "publish/PropertiesRequests.h"
#include "tags/CustomTags.h"
#include "tags/TagRequests.h"
#include "workbench/WorkbenchHost.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QIcon>
#include <QKeySequence>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Inside inserted markup a line break is LF CR: the source editor takes each as a line break.
#define LFCR "\n\r"

// The first field is the key by which Command finds the action, so a name changed here must change
// in the page builders' groups too. The order of rows does not place buttons; the groups do. With
// "word" selected, actFormBold leaves <B>word</B>.
const QList<THtmlWrapping> Wrappings = {
    // "&Simple"
    {"actFormBold", "&Bold", "Ctrl+B", "format-text-bold", "<B>", "</B>"},
    {"actFormItalic", "&Italic", "Ctrl+I", "format-text-italic", "<I>", "</I>"},
    {"actFormUnderline", "&Underline", "Ctrl+U", "format-text-underline", "<U>", "</U>"},
    {"actParaLeft", "&Left Justify", "Ctrl+L", "format-justify-left", "<P align=\"left\">", "</P>"},
    {"actParaCenter", "Justify &Center", "Ctrl+E", "format-justify-center", "<P align=\"center\">", "</P>"},
    {"actParaRight", "&Right Justifty", "Ctrl+R", "format-justify-right", "<P align=\"right\">", "</P>"},
    // Ctrl+F is the main window's Find.
    {"actParaFull", "Full Justify", "Ctrl+J", "format-justify-fill", "<P align=\"justify\">", "</P>"},
    {"actParaBulletsd", "Bullets", "Ctrl+Shift+B", "format-list-unordered", "<UL>" LFCR "      <LI>",
     "</LI>" LFCR "</UL>"},
    // Ctrl+H is the main window's Replace.
    {"actInsertHyperLink", "&Hyper Link", "Ctrl+K", "insert-link", "<A href=\"\" target=\"_top\">", "</A>"},
    // keys only
    {"actH1", "Heading 1", "Ctrl+1", "", "<H1>", "</H1>"},
    {"actH2", "Heading 2", "Ctrl+2", "", "<H2>", "</H2>"},
    {"actH3", "Heading 3", "Ctrl+3", "", "<H3>", "</H3>"},
    {"actH4", "Heading 4", "Ctrl+4", "", "<H4>", "</H4>"},
    // "&Formatting"
    {"btnStrong", "Strong", "", "", "<STRONG>", "</STRONG>"},
    {"btnEmphasis", "Emphasis", "", "", "<EM>", "</EM>"},
    {"btnBig", "Big", "", "format-font-size-more", "<BIG>", "</BIG>"},
    {"btnSmall", "Small", "", "format-font-size-less", "<SMALL>", "</SMALL>"},
    {"btnFont", "Font", "", "font", "<FONT face=\"\" size=\"\" color=\"\">", "</FONT>"},
    // "&Special"
    {"btnTable", "Table", "", "insert-table", "<TABLE>" LFCR "               <TR>" LFCR "                     <TD>",
     "</TD>" LFCR "                </TR>" LFCR "</TABLE>"},
};

// The row number is the combo index, so the order here is the order on screen. The combo uses only
// the caption and the two texts; the closing text undoes nested tags in reverse, as in Indent.
const QList<THtmlWrapping> Paragraphs = {
    {"Normal", "Normal", "", "", "<P>", "</P>"},
    {"Heading 1", "Heading 1", "", "", "<H1>", "</H1>"},
    {"Heading 2", "Heading 2", "", "", "<H2>", "</H2>"},
    {"Heading 3", "Heading 3", "", "", "<H3>", "</H3>"},
    {"Heading 4", "Heading 4", "", "", "<H4>", "</H4>"},
    {"Quote", "Quote", "", "", "<BLOCKQUOTE>", "</BLOCKQUOTE>"},
    {"Indent", "Indent", "", "", "<DD><DL>", "</DL></DD>"},
};

// A list of its own, not an extension of Paragraphs: <BLOCKQUOTE> has another caption here and
// Indent has no row.
const QList<THtmlWrapping> AdvancedParagraphs = {
    {"Normal", "Normal", "", "", "<P>", "</P>"},
    {"Heading 1", "Heading 1", "", "", "<H1>", "</H1>"},
    {"Heading 2", "Heading 2", "", "", "<H2>", "</H2>"},
    {"Heading 3", "Heading 3", "", "", "<H3>", "</H3>"},
    {"Heading 4", "Heading 4", "", "", "<H4>", "</H4>"},
    {"Heading 5", "Heading 5", "", "", "<H5>", "</H5>"},
    {"Heading 6", "Heading 6", "", "", "<H6>", "</H6>"},
    {"Div", "Div", "", "", "<DIV>", "</DIV>"},
    {"Block Quote", "Block Quote", "", "", "<BLOCKQUOTE>", "</BLOCKQUOTE>"},
    // The line break goes after the selection, which stays as it is.
    {"<BR>", "<BR>", "", "", "", "<BR>"},
};

#undef LFCR

constexpr int ButtonIconSize = 24;  // in a 32-pixel square button
// The paragraph combos are fixed at this width; for the custom tag and ZorvoTag combos it is only
// the minimum.
constexpr int ComboWidth = 234;
constexpr int ComboFontPixels = 16;
constexpr int ComboRowPixels = 21;
constexpr int ComboVisibleRows = 12;

// The buttons of the tool bars show icons only, without tool tips.
class TNoToolTips : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true ends the event here, so the watched object does not receive it; other
        // events go on as usual.
        if (event->type() == QEvent::ToolTip) return true;
        return QObject::eventFilter(watched, event);
    }
};

// A button picture made of a short text, for markup that has no icon of its own.
QIcon TextIcon(const QString& text, bool bold, bool italic)
{
    // The pixmap has 48 by 48 device pixels. With a ratio of 2 the painter works in a 24 by 24
    // square, so the letter stays sharp on dense screens. The ratio must be set before the painter
    // is opened, or the coordinates below would cover only a quarter of the picture.
    QPixmap pixmap(ButtonIconSize * 2, ButtonIconSize * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font(QStringLiteral("Liberation Serif"));
    // In logical pixels: 24 * 2 / 3 = 16.
    font.setPixelSize(ButtonIconSize * 2 / 3);
    font.setBold(bold);
    font.setItalic(italic);
    painter.setFont(font);
    // A fixed dark grey that does not follow the palette.
    painter.setPen(QColor(0x23, 0x26, 0x27));
    painter.drawText(QRect(0, 0, ButtonIconSize, ButtonIconSize), Qt::AlignCenter, text);
    return QIcon(pixmap);
}

QIcon WrappingIcon(const THtmlWrapping& wrapping)
{
    // The two drawn letters are chosen by name before the Icon field is read, which is why their
    // rows leave that field empty.
    const QString name = QString::fromLatin1(wrapping.Name);
    if (name == QLatin1String("btnStrong")) return TextIcon(QStringLiteral("S"), true, false);
    if (name == QLatin1String("btnEmphasis")) return TextIcon(QStringLiteral("E"), false, true);
    return QIcon::fromTheme(QString::fromLatin1(wrapping.Icon));
}

// A tool bar's divider; a separator is a blank gap.
void AddGap(QToolBar* bar)
{
    auto* gap = new QWidget(bar);
    gap->setFixedWidth(8);
    bar->addWidget(gap);
}

}  // namespace

// The reference stays valid until the program ends. The lists are filled during static
// initialization, so a static initializer in another source file must not rely on them.
const QList<THtmlWrapping>& HtmlWrappings()
{
    return Wrappings;
}

const QList<THtmlWrapping>& ParagraphItems()
{
    return Paragraphs;
}

const QList<THtmlWrapping>& AdvancedParagraphItems()
{
    return AdvancedParagraphs;
}

void WrapSelection(QsciScintilla* editor, const QString& opening, const QString& closing)
{
    // One replacement of the selection: one undo step, the caret after it, nothing selected. The
    // source editor gives the selection as the file holds it.
    const auto* source = qobject_cast<const TSourceEditor*>(editor);
    // The old selection is read before the replacement starts. With nothing selected it is empty,
    // and both texts go in at the caret as an empty pair such as <B></B>, with the caret behind
    // the closing tag. An editor that is not a TSourceEditor supplies QScintilla's own selected
    // text.
    editor->replaceSelectedText(opening + (source ? source->SelectedText() : editor->selectedText()) + closing);
}

// The editor must not be null, since its command table is read before the constructor ends. The
// host may be null.
THtmlToolPages::THtmlToolPages(QsciScintilla* editor, const THtmlFrameCommands& frame, QWidget* parent)
    : QWidget(parent), m_editor(editor), m_host(frame.Host)
{
    setObjectName(QStringLiteral("Panel1"));
    // As high as the tool bars, however tall the frame is.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->setDocumentMode(true);
    layout->addWidget(m_pages);

    // Must come before the page builders: they pass the result of Command straight to the tool
    // bars without testing it for null.
    for (const THtmlWrapping& wrapping : Wrappings) AddWrapping(wrapping);
    // The order of these calls is the order of the tabs, and ShowSimplePage counts on this one
    // being first.
    BuildSimplePage(frame);
    BuildFormattingPage();
    BuildSpecialPage();
    BuildZorvoTagsPage(frame);
    // The keys act wherever the focus is in the frame, the source editor included.
    if (parent) parent->addActions(m_commands);
    // Runs once m_commands is complete. Only shortcuts set by now are taken from the editor; one
    // assigned later would still lose to the editor's table.
    TakeKeysFromEditor({frame.Browse, frame.Save, frame.InsertImage});
}

QAction* THtmlToolPages::AddWrapping(const THtmlWrapping& wrapping)
{
    auto* action = new QAction(QString::fromUtf8(wrapping.Caption), this);
    action->setObjectName(QString::fromLatin1(wrapping.Name));
    action->setIcon(WrappingIcon(wrapping));
    // An empty string means no shortcut. The pointer itself must not be null.
    if (*wrapping.Key) {
        action->setShortcut(QKeySequence(QString::fromLatin1(wrapping.Key), QKeySequence::PortableText));
        // The key works only while the focus is in a widget that holds the action or in one of its
        // children, hence the addActions call on the parent. With Qt's default window-wide
        // context, two such panels in one window would make the same key ambiguous and neither
        // command would run.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    const QString opening = QString::fromUtf8(wrapping.Opening);
    const QString closing = QString::fromUtf8(wrapping.Closing);
    // The lambda keeps its own copies of the texts and does not depend on the table row.
    connect(action, &QAction::triggered, this, [this, opening, closing] {
        WrapInTagCase(opening, closing);
        // A click or a key may come from outside the editor; giving it the focus lets typing go on
        // right after the inserted text.
        m_editor->setFocus();
    });
    // This list serves the lookup in Command, the parent's shortcuts and the key removal in
    // TakeKeysFromEditor.
    m_commands.append(action);
    return action;
}

void THtmlToolPages::WrapInTagCase(const QString& opening, const QString& closing)
{
    // The preference is read at each insertion, so a change takes effect with the next one.
    // Without a host the tags keep the upper case of the tables. Only the two inserted texts are
    // converted, not the selection between them.
    const bool lower = m_host && InsertsLowerCaseTags(*m_host);
    WrapSelection(m_editor, lower ? LowerCaseTagNames(opening) : opening, lower ? LowerCaseTagNames(closing) : closing);
}

// Exact, case-sensitive search; an unknown name gives null.
QAction* THtmlToolPages::Command(const QString& name) const
{
    for (QAction* action : m_commands)
        if (action->objectName() == name) return action;
    return nullptr;
}

QToolBar* THtmlToolPages::NewToolBar(const QString& name)
{
    // Created without a parent; AddPage puts it into a page's layout, which makes the page its
    // owner.
    auto* bar = new QToolBar;
    bar->setObjectName(name);
    bar->setIconSize(QSize(ButtonIconSize, ButtonIconSize));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setMovable(false);
    bar->setFloatable(false);
    // The filter is a child of the bar and is deleted with it.
    bar->installEventFilter(new TNoToolTips(bar));
    return bar;
}

QComboBox* THtmlToolPages::NewParagraphCombo(const QString& name, const QList<THtmlWrapping>& items)
{
    auto* combo = new QComboBox;
    combo->setObjectName(name);
    combo->setEditable(false);
    combo->setFixedWidth(ComboWidth);
    QFont font = combo->font();
    font.setPixelSize(ComboFontPixels);
    combo->setFont(font);
    combo->setMaxVisibleItems(ComboVisibleRows);
    for (int i = 0; i < items.size(); ++i) {
        combo->addItem(QString::fromUtf8(items[i].Caption));
        // Sets the height of the row in the drop-down list; the width of 0 asks for nothing, as
        // the combo's width is fixed anyway.
        combo->setItemData(i, QSize(0, ComboRowPixels), Qt::SizeHintRole);
    }
    combo->setCurrentIndex(0);
    // Choosing an entry applies it, also the one already shown.
    connect(combo, qOverload<int>(&QComboBox::activated), this, [this, items](int index) {
        // The index is checked against the lambda's own copy of the list. Row 1 of Paragraphs with
        // "Title" selected gives <H1>Title</H1>.
        if (index < 0 || index >= items.size()) return;
        WrapInTagCase(QString::fromUtf8(items[index].Opening), QString::fromUtf8(items[index].Closing));
        m_editor->setFocus();
    });
    return combo;
}

void THtmlToolPages::AddPage(QToolBar* bar, const QString& name, const QString& caption)
{
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    // The tab widget takes ownership of the page. An "&" in the caption marks the letter that
    // selects the tab with Alt.
    m_pages->addTab(page, caption);
}

void THtmlToolPages::BuildSimplePage(const THtmlFrameCommands& frame)
{
    QToolBar* bar = NewToolBar(QStringLiteral("tbSimple"));
    // A frame may leave out a command; its button is then missing, while the separators around it
    // stay.
    const auto addFrameCommand = [bar](QAction* action) {
        if (action) bar->addAction(action);
    };
    addFrameCommand(frame.Browse);
    bar->addSeparator();
    addFrameCommand(frame.Save);
    AddGap(bar);
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("btnClose"));
    close->setText(QStringLiteral("Close File"));
    close->setIcon(QIcon::fromTheme(QStringLiteral("document-close")));
    close->setToolButtonStyle(Qt::ToolButtonIconOnly);
    close->setAutoRaise(true);
    close->installEventFilter(new TNoToolTips(close));
    // A copy, because the frame structure is only a reference here and the click comes long after
    // the constructor has returned. An empty function makes the button do nothing.
    const std::function<void()> closeFile = frame.CloseFile;
    connect(close, &QToolButton::clicked, this, [closeFile] {
        if (closeFile) closeFile();
    });
    bar->addWidget(close);
    bar->addSeparator();
    m_cboPara = NewParagraphCombo(QStringLiteral("cboPara"), Paragraphs);
    bar->addWidget(m_cboPara);
    // Each inner list is one run of buttons with a separator before it. Every name must be a row
    // of Wrappings. The heading actions are in no group, so they can be reached by their keys
    // alone.
    const QList<QList<const char*>> groups = {
        {"actFormBold", "actFormItalic", "actFormUnderline"},
        {"actParaLeft", "actParaCenter", "actParaRight"},
        {"actParaFull"},
        {"actParaBulletsd"},
        {"actInsertHyperLink"},
    };
    for (const QList<const char*>& group : groups) {
        bar->addSeparator();
        for (const char* name : group) bar->addAction(Command(QString::fromLatin1(name)));
    }
    bar->addSeparator();
    addFrameCommand(frame.InsertImage);

    AddPage(bar, QStringLiteral("tsTBSimple"), QStringLiteral("&Simple"));
}

void THtmlToolPages::BuildFormattingPage()
{
    QToolBar* bar = NewToolBar(QStringLiteral("tbFormatting"));
    m_cboParaAdvanced = NewParagraphCombo(QStringLiteral("cboParaAdvanced"), AdvancedParagraphs);
    bar->addWidget(m_cboParaAdvanced);
    // As on the first page, the names must exist in Wrappings and each inner list gets a separator
    // before it.
    const QList<QList<const char*>> groups = {{"btnStrong", "btnEmphasis"}, {"btnBig", "btnSmall"}, {"btnFont"}};
    for (const QList<const char*>& group : groups) {
        bar->addSeparator();
        for (const char* name : group) bar->addAction(Command(QString::fromLatin1(name)));
    }
    AddPage(bar, QStringLiteral("tsTBAdvancedFormatting"), QStringLiteral("&Formatting"));
}

namespace {

// A button of the "ZorvoTags" page; it stays disabled until it has a host to work with.
QToolButton* TagPageButton(const QString& name, const QString& caption, const QString& icon)
{
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(QIcon::fromTheme(icon));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    button->setEnabled(false);
    return button;
}

}  // namespace

namespace {

// The custom tag list: opening it refills it first.
class TCustomTagsCombo : public QComboBox {
public:
    // Called each time the list is about to open; left empty, the class acts as a plain combo box.
    std::function<void()> DropDown;

    void showPopup() override
    {
        // The refill must come before the base call, which lays out the list from the items
        // present at that moment.
        if (DropDown) DropDown();
        QComboBox::showPopup();
    }
};

}  // namespace

bool THtmlToolPages::Offered(const QString& request) const
{
    // False without a host, so code that runs only when this is true may use m_host without
    // testing it. The pages ask once while they are built; a request that the host starts to offer
    // later does not enable its button.
    return m_host && m_host->HasRequest(request);
}

void THtmlToolPages::BuildSpecialPage()
{
    QToolBar* bar = NewToolBar(QStringLiteral("tbSpecial"));
    bar->addAction(Command(QStringLiteral("btnTable")));
    bar->addSeparator();
    auto* combo = new TCustomTagsCombo;
    combo->setObjectName(QStringLiteral("cboCustomTags"));
    combo->setEditable(false);
    combo->setMinimumWidth(ComboWidth);
    m_cboCustomTags = combo;
    bar->addWidget(combo);
    bar->addSeparator();
    auto* editTags = new QToolButton;
    editTags->setObjectName(QStringLiteral("ToolButton36"));
    editTags->setText(QStringLiteral("Custom Tags"));
    editTags->setIcon(QIcon::fromTheme(QStringLiteral("tag-edit")));
    editTags->setToolButtonStyle(Qt::ToolButtonIconOnly);
    editTags->setAutoRaise(true);
    bar->addWidget(editTags);
    // The lambdas below use m_host unchecked, so they are connected only when there is one.
    if (m_host) {
        combo->DropDown = [this] { m_host->RunCommand([this] { cboCustomTagsDropDown(); }); };
        // Choosing an entry applies it, also the one already shown.
        connect(combo, qOverload<int>(&QComboBox::activated), this,
                [this] { m_host->RunCommand([this] { cboCustomTagsChange(); }); });
        connect(editTags, &QToolButton::clicked, this, [this] { m_host->Request(CustomTagsRequest); });
    }
    // The list needs only a host, while the button beside it also needs the request to be offered.
    combo->setEnabled(m_host != nullptr);
    // The dialog is the tags feature's; without that feature the button is disabled.
    editTags->setEnabled(Offered(CustomTagsRequest));
    AddPage(bar, QStringLiteral("tsTBInsertions"), QStringLiteral("&Special"));
}

void THtmlToolPages::cboCustomTagsDropDown()
{
    if (!m_host) return;
    // Read anew at every opening, so tags added or removed since the last time show up.
    const TStringList names = SortedCustomTagNames(m_host->Profile().CustomTagsFile);
    // Clearing and filling change the current index; the signals are held back until this method
    // returns, so the refill is not taken for a choice.
    const QSignalBlocker quiet(m_cboCustomTags);
    m_cboCustomTags->clear();
    // The item shows decoded text but keeps the name's original bytes as data. The lookup uses
    // those bytes, so a name that is not valid UTF-8 is still found.
    for (const QByteArray& name : names) m_cboCustomTags->addItem(QString::fromUtf8(name), name);
    // The first item added to an empty combo becomes current by itself. Resetting to -1 leaves no
    // tag looking chosen if the list is closed without a choice.
    m_cboCustomTags->setCurrentIndex(-1);
}

void THtmlToolPages::cboCustomTagsChange()
{
    const int index = m_cboCustomTags->currentIndex();
    // The index is -1 when no entry is current, as it is after a refill.
    if (!m_host || index < 0) return;
    const QByteArray name = m_cboCustomTags->itemData(index).toByteArray();
    // The texts are fetched at the moment of choice; the combo holds names only.
    const TCustomTagTexts texts = ReadCustomTagTexts(m_host->Profile().CustomTagsFile, name);
    QString before = QString::fromUtf8(texts.Before);
    QString after = QString::fromUtf8(texts.After);
    // A page kept one byte per character names the characters it cannot hold.
    if (const auto* source = qobject_cast<const TSourceEditor*>(m_editor); source && !source->CanKeep(before + after)) {
        // Both texts are tested together, so one character that the page cannot keep, in either of
        // them, sends both through the conversion. The selection is not converted, and an editor
        // of another class gets the texts unchanged.
        before = WithCharacterReferences(before);
        after = WithCharacterReferences(after);
    }
    // Goes past WrapInTagCase on purpose of the data: custom texts keep the letter case they were
    // stored with, whatever the preference says.
    WrapSelection(m_editor, before, after);
    m_editor->setFocus();
}

void THtmlToolPages::BuildZorvoTagsPage(const THtmlFrameCommands& frame)
{
    QToolBar* bar = NewToolBar(QStringLiteral("tbZorvoTags"));
    const std::function<void(const QString&)> insert = frame.InsertText;
    // The token goes to the frame's function rather than to WrapSelection, so that function
    // decides what happens to a selection. If it is empty, only the focus moves.
    m_cboZorvoTag = new TZorvoTagCombo(m_host, [this, insert](const QString& token) {
        if (insert) insert(token);
        m_editor->setFocus();
    });
    m_cboZorvoTag->setMinimumWidth(ComboWidth);
    bar->addWidget(m_cboZorvoTag);
    AddGap(bar);
    m_btnProperties = TagPageButton(QStringLiteral("btnProperties"), QStringLiteral("Properties"),
                                    QStringLiteral("document-properties"));
    // The properties dialog and the global tag editor are other features', asked for by name.
    if (Offered(ProjectTagPropertiesRequest)) {
        m_btnProperties->setEnabled(true);
        // The function is copied, not its result: the name is asked for at each click and is
        // therefore the current one. Without a function the request gets an empty string.
        const std::function<QString()> fileName = frame.FileName;
        connect(m_btnProperties, &QToolButton::clicked, this,
                [this, fileName] { m_host->Request(ProjectTagPropertiesRequest, fileName ? fileName() : QString()); });
    }
    bar->addWidget(m_btnProperties);
    bar->addSeparator();
    m_btnGlobalTagEditor = TagPageButton(QStringLiteral("btnGlobalTagEditor"), QStringLiteral("Global ZorvoTags"),
                                         QStringLiteral("insert-text"));
    if (Offered(GlobalZorvoTagEditorRequest)) {
        // The click is connected only when the request is offered, which also guarantees that
        // m_host is not null in the lambda.
        m_btnGlobalTagEditor->setEnabled(true);
        connect(m_btnGlobalTagEditor, &QToolButton::clicked, this,
                [this] { m_host->Request(GlobalZorvoTagEditorRequest); });
    }
    bar->addWidget(m_btnGlobalTagEditor);
    AddPage(bar, QStringLiteral("TabSheet1"), QStringLiteral("ZorvoTags"));
}

void THtmlToolPages::TakeKeysFromEditor(const QList<QAction*>& frameCommands)
{
    // The source editor claims the keys of its own table before any shortcut sees them; a key an
    // insertion command uses is taken off that table, so that the command runs.
    QsciCommandSet* table = m_editor->standardCommands();
    // The frame's own actions are treated like the insertion commands, since the editor would
    // swallow their keys too.
    for (const QAction* action : m_commands + frameCommands) {
        // The frame may pass null for a command it does not have.
        if (!action) continue;
        const QKeySequence key = action->shortcut();
        if (key.isEmpty()) continue;
        // Key and modifiers in one int, the form in which QScintilla stores its keys: Ctrl+B is
        // the Ctrl modifier bit combined with the code of B. Only the first stroke of a sequence
        // is compared.
        const int code = key[0].toCombined();
        for (QsciCommand* command : table->commands()) {
            // A command can hold the key in its main or its alternate place, so both are tested,
            // and the search goes on through the whole table. Setting 0 removes just that binding;
            // the command keeps its other key.
            if (command->key() == code) command->setKey(0);
            if (command->alternateKey() == code) command->setAlternateKey(0);
        }
    }
}

void THtmlToolPages::ShowSimplePage()
{
    // Index 0 is the page that the constructor builds first.
    m_pages->setCurrentIndex(0);
}
