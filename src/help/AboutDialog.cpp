/*
 * Builds a fixed-size about box: a page menu beside a stack of pages, where each menu node carries
 * the number of the page it opens. The pages are made once, in the constructor, from the addresses
 * and version data held by the box. The update check downloads a definition file to a temporary
 * path, reads it through the host, deletes it and passes the result to ShowDefinition, which fills
 * the update page. While it runs, m_checking blocks a second check and keeps the box open. Web
 * links end in OpenAddress, which screens them before the desktop's launcher gets them.
 */
#include "help/AboutDialog.h"

#include "core/SettingsKeys.h"
#include "core/SysHelpers.h"
#include "help/LinkLabel.h"
#include "workbench/WorkbenchHost.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString Title = QStringLiteral("About Vellumo");
const QColor Navy(0x00, 0x00, 0x80);
// ShowDefinition gives the Internet version one of these two colours: red when its text differs
// from the current version, green when both are equal.
const QColor InternetDiffers(0xFF, 0x00, 0x00);
const QColor InternetSame(0x00, 0x80, 0x00);
const QColor Lime(0x00, 0xFF, 0x00);
const QSize DesignSize(687, 414);
constexpr int LabelColumnWidth = 177;

// Placeholder of both address fields on the update page, so it is seen only while a field is
// empty.
const QString DownloadHint =
    QStringLiteral("Direct Download Link will appear here, if available.  Click button to launch");
const QString LaunchHint = QStringLiteral("Click to directly launch the direct download URL in your default browser");
const QString ReleaseNotesDesign =
    QStringLiteral("Press \"Check for New Version\" to compare this copy of Vellumo with the newest version on the "
                   "web.\nWhen the versions differ, the Internet version is shown in red.");

const QString AboutText = QStringLiteral(
    "Vellumo is a source editor for hand-written websites, with a small site manager.\n\n"
    "A project keeps the pages, style sheets, scripts and pictures of a site together. Vellumo edits them "
    "with colouring of HTML, CSS, JavaScript and other scripts, inserts markup from its tool bars, keeps "
    "templates and snippets for new pages, expands ZorvoTags (named pieces of text) inside pages, and "
    "publishes the finished site into an output folder.");
const QString NoticeText = QStringLiteral("Vellumo comes with no warranty of any kind.");

const QString ThanksText =
    QStringLiteral("Vellumo is built on the work of many others. With thanks to:\n\n"
                   "- Qt, the toolkit of its windows, its files and its network access;\n"
                   "- QScintilla, the source editor;\n"
                   "- OpenSSL, for secure connections and the protection of stored passwords;\n"
                   "- QtKeychain, which keeps the key of those passwords in the desktop's keyring;\n"
                   "- the Liberation fonts and the Breeze and Adwaita icon themes;\n"
                   "- GoogleTest, which checks that Vellumo does what it should.");
const QString MakerText = QStringLiteral("Vellumo is written and looked after by the Vellumo developers.\n\n"
                                         "Questions, faults and wishes reach them from the Feedback page.");
const QString MakerSoftwareText = QStringLiteral("Vellumo is the only program of the Vellumo developers so far.");
const QString DonationsText =
    QStringLiteral("Vellumo asks for no donations and has no donation address.\n\n"
                   "The most welcome help is a note about something that did not work, or that you miss, "
                   "sent from the Feedback page.");
const QString FeedbackText =
    QStringLiteral("Tell us what works, what does not and what you miss. Type a subject and your message, then "
                   "press the button below: your e-mail program opens a new message with both filled in. Nothing "
                   "is sent until you send it there.");
const QString NoFeedbackAddress =
    QStringLiteral("No feedback address is configured: fill in the recipient in your e-mail program.");
const QString NoWebPage = QStringLiteral("No web page of Vellumo is configured.");

QLabel* BoldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// Text that looks like part of its page: it has no frame, and the viewport does not fill its
// background, so the page shows through. It still scrolls and lets the user select and copy.
QPlainTextEdit* ReadOnlyText(const QString& text, QWidget* parent)
{
    auto* memo = new QPlainTextEdit(text, parent);
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    memo->viewport()->setAutoFillBackground(false);
    return memo;
}

// Enlarges the bold label by half, so 10 points become 15. The label's font must be sized in
// points: pointSizeF() is -1 for a font sized in pixels, and the product would be no valid size.
QLabel* PageHeading(const QString& text, QWidget* parent)
{
    auto* heading = BoldLabel(text, parent);
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    heading->setFont(font);
    return heading;
}

// Colours the Text role, which line edits and text editors draw with. It has no effect on a
// QLabel, which draws with WindowText. The palette is copied, changed and set again, so the
// widget's other colours stay.
void SetTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

// The style hint makes Qt look for another fixed-width font where Courier New is not installed, so
// columns still line up. The size is in pixels and does not follow the user's point size.
QFont CourierNew(int pixels)
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixels);
    return font;
}

}  // namespace

// The box keeps a reference to host, which must therefore outlive it, but its own copies of the
// addresses and limits. CustomizeWindowHint switches off the default title bar buttons, leaving
// the title and the close button. m_version is filled before the body runs because the window
// title and several pages read it.
TfrmDLGAbout::TfrmDLGAbout(TWorkbenchHost& host, const TAboutAddresses& addresses, const TFetchLimits& limits,
                           QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_host(host), m_addresses(addresses), m_limits(limits), m_version(ProgramVersionInfo())
{
    setObjectName(QStringLiteral("frmDLGAbout"));
    setWindowTitle(QStringLiteral("About Vellumo ") + m_version.FileVersion);

    auto* title = new QLabel(Title, this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont(QStringLiteral("Times New Roman"));
    titleFont.setStyleHint(QFont::Serif);
    titleFont.setPixelSize(35);
    titleFont.setBold(true);
    title->setFont(titleFont);
    QPalette titlePalette = title->palette();
    // A label takes its text colour from WindowText, not from Text, so SetTextColour would not do
    // here.
    titlePalette.setColor(QPalette::WindowText, Navy);
    title->setPalette(titlePalette);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvAbout"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setAllColumnsShowFocus(true);
    m_tree->setMouseTracking(true);  // hot tracking
    m_tree->viewport()->setCursor(Qt::PointingHandCursor);
    m_tree->setFixedWidth(215);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("nbAbout"));
    // Pages are added in the order of their numbers, so that the index in the stack equals the
    // TPage value. PageEmpty (8) has no case and gets a blank widget from the default branch;
    // without it Donations would land at index 8 and ShowPage(PageDonations), which asks for 9,
    // would find nothing. A new page needs its number in TPage, a case here and a node below.
    for (int page = 0; page < PageCount; ++page) {
        QWidget* content = nullptr;
        switch (page) {
        case PageAbout:
            content = MakeAboutPage();
            break;
        case PageAppDetails:
            content = MakeDetailsPage();
            break;
        case PageThanks:
            content = MakeTextPage(QStringLiteral("pgThanks"), QStringLiteral("With Thanks"), ThanksText);
            break;
        case PageFeedback:
            content = MakeFeedbackPage();
            break;
        case PageLinks:
            content = MakeLinksPage();
            break;
        case PageUpdates:
            content = MakeUpdatesPage();
            break;
        case PageMaker:
            content = MakeTextPage(QStringLiteral("pgMaker"), QStringLiteral("The Vellumo Developers"), MakerText);
            break;
        case PageMakerSoftware:
            content = MakeTextPage(QStringLiteral("pgMakerSoftware"), QStringLiteral("Vellumo Developers' Software"),
                                   MakerSoftwareText);
            break;
        case PageDonations:
            content = MakeTextPage(QStringLiteral("pgDonations"), QStringLiteral("Donations"), DonationsText);
            break;
        default:
            content = new QWidget(this);
            content->setObjectName(QStringLiteral("pgEmpty"));
            break;
        }
        m_pages->addWidget(content);
    }

    // The order of these calls is the order of the menu and need not match the page numbers:
    // Donations is the ninth node, in row 8, but opens page 9. PageEmpty has no node, so the user
    // cannot reach it from the menu.
    AddNode(QStringLiteral("About Vellumo"), PageAbout, QStringLiteral("help-about"));
    AddNode(QStringLiteral("Application Details"), PageAppDetails, QStringLiteral("document-properties"));
    AddNode(QStringLiteral("With Thanks"), PageThanks, QStringLiteral("emblem-favorite"));
    AddNode(QStringLiteral("Feedback"), PageFeedback, QStringLiteral("mail-message-new"));
    AddNode(QStringLiteral("Links"), PageLinks, QStringLiteral("applications-internet"));
    AddNode(QStringLiteral("Updates"), PageUpdates, QStringLiteral("system-software-update"));
    AddNode(QStringLiteral("The Vellumo Developers"), PageMaker, QStringLiteral("user-identity"));
    AddNode(QStringLiteral("Vellumo Developers' Software"), PageMakerSoftware, QStringLiteral("applications-other"));
    AddNode(QStringLiteral("Donations"), PageDonations, QStringLiteral("emblem-important"));
    // Mouse and keyboard both change the current item, so one connection serves both. The item is
    // null when the tree loses its current item; the page then stays as it is.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item) m_pages->setCurrentIndex(item->data(0, Qt::UserRole).toInt());
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setObjectName(QStringLiteral("ButtonPanel1"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    // Goes to the accept() of this class, so that OK is held back during a check as well.
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmDLGAbout::accept);

    auto* middle = new QHBoxLayout;
    middle->addWidget(m_tree);
    middle->addWidget(m_pages, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(middle, 1);
    layout->addWidget(buttons);

    ShowPage(PageAbout);
    // A fixed dialog border: the design size, or more when the fonts need it.
    const QSize size = DesignSize.expandedTo(sizeHint());
    // expandedTo() took the larger value for width and height separately: a size hint of 700 by
    // 400 gives 700 by 414. The hint counts only after the layout and its pages are complete, so
    // this stays at the end of the constructor.
    setFixedSize(size);
}

// The page number goes into Qt::UserRole of column 0, where the menu's connection and ShowPage
// read it back. The tree owns the item. An icon name that the theme lacks gives an empty icon, and
// the node shows its text alone.
void TfrmDLGAbout::AddNode(const QString& text, int page, const QString& icon)
{
    auto* item = new QTreeWidgetItem(m_tree, QStringList{text});
    item->setData(0, Qt::UserRole, page);
    item->setIcon(0, QIcon::fromTheme(icon));
}

// Selecting the node already switches the stack through currentItemChanged. The last line is still
// needed for a page without a node, such as PageEmpty, for which the menu keeps its former
// selection. The stack ignores a number outside its range.
void TfrmDLGAbout::ShowPage(int page)
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_tree->topLevelItem(i);
        if (item->data(0, Qt::UserRole).toInt() == page) {
            m_tree->setCurrentItem(item);
            break;
        }
    }
    m_pages->setCurrentIndex(page);
}

// Shared by the pages that hold only a heading and a text. The text takes the remaining height and
// scrolls when it is longer. The name is the object name of the page, not a visible text.
QWidget* TfrmDLGAbout::MakeTextPage(const QString& name, const QString& heading, const QString& text)
{
    auto* page = new QWidget(this);
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(PageHeading(heading, page));
    layout->addWidget(ReadOnlyText(text, page), 1);
    return page;
}

QWidget* TfrmDLGAbout::MakeAboutPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("pgAbout"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(PageHeading(QStringLiteral("Vellumo ") + m_version.ProductVersion, page));
    QPlainTextEdit* description = ReadOnlyText(AboutText, page);
    description->setObjectName(QStringLiteral("memAbout"));
    layout->addWidget(description, 1);
    layout->addWidget(new QLabel(NoticeText, page));
    const QString web = m_addresses.WebPage;
    // Without a configured web page the label shows NoWebPage and carries an empty address, which
    // OpenAddress drops without a message.
    auto* link = new TLinkLabel(
        web.isEmpty() ? NoWebPage : web, web, [this](const QString& a) { OpenAddress(a); }, page);
    link->setObjectName(QStringLiteral("lblWebPage"));
    layout->addWidget(link);
    return page;
}

QWidget* TfrmDLGAbout::MakeDetailsPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("pgAppDetails"));
    // The values are read once, while the box is being built, and are not refreshed later. To add
    // a detail, add a row here; the table takes its row count from this list.
    const QList<QPair<QString, QString>> rows = {
        {QStringLiteral("Version"), m_version.FileVersion},
        {QStringLiteral("Product Version"), m_version.ProductVersion},
        {QStringLiteral("Description"), m_version.FileDescription},
        {QStringLiteral("Comments"), m_version.Comments},
        {QStringLiteral("Copyright"), m_version.LegalCopyright},
        {QStringLiteral("Current Username"), GetLoginUserName()},
        {QStringLiteral("Computer Name"), GetMachineName()},
    };
    m_details = new QTableWidget(int(rows.size()), 2, page);
    m_details->setObjectName(QStringLiteral("vlApp"));
    m_details->setFont(CourierNew(11));
    m_details->setHorizontalHeaderLabels({QStringLiteral("Key"), QStringLiteral("Value")});
    QFont headerFont = CourierNew(11);
    headerFont.setBold(true);
    m_details->horizontalHeader()->setFont(headerFont);
    m_details->horizontalHeader()->setStretchLastSection(true);
    m_details->verticalHeader()->hide();
    m_details->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_details->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_details->setWordWrap(false);
    for (int row = 0; row < rows.size(); ++row) {
        m_details->setItem(row, 0, new QTableWidgetItem(rows[row].first));
        m_details->setItem(row, 1, new QTableWidgetItem(rows[row].second));
        // Rows do not wrap, so a long value can be cut off at the edge of the fixed-size box; the
        // tip shows it whole.
        m_details->item(row, 1)->setToolTip(rows[row].second);
    }
    // Measures the cells, so it must follow the loop that fills them. The value column needs no
    // measuring because the last section stretches over the rest of the width.
    m_details->resizeColumnToContents(0);
    m_details->resizeRowsToContents();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(PageHeading(QStringLiteral("Application Details"), page));
    layout->addWidget(m_details, 1);
    return page;
}

QWidget* TfrmDLGAbout::MakeFeedbackPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("pgFeedback"));
    QString explanation = FeedbackText;
    // The page stays usable without a recipient: the explanation gains one line, and SendFeedback
    // still opens a message with the subject and text.
    if (m_addresses.FeedbackEMail.isEmpty()) explanation += QStringLiteral("\n") + NoFeedbackAddress;
    QPlainTextEdit* text = ReadOnlyText(explanation, page);
    text->setObjectName(QStringLiteral("memFeedbackInfo"));
    text->setMaximumHeight(90);

    m_feedbackSubject = new QLineEdit(page);
    m_feedbackSubject->setObjectName(QStringLiteral("txtFeedbackSubject"));
    m_feedbackSubject->setPlaceholderText(QStringLiteral("Enter your additional subject here"));
    auto* subjectRow = new QHBoxLayout;
    subjectRow->addWidget(BoldLabel(QStringLiteral("Subject : "), page));
    // Only a label: SendFeedback passes on the text of the edit field beside it, not this part.
    subjectRow->addWidget(new QLabel(QStringLiteral("Feedback on Vellumo   "), page));
    subjectRow->addWidget(m_feedbackSubject, 1);

    m_message = new QPlainTextEdit(page);
    m_message->setObjectName(QStringLiteral("memMessage"));
    m_message->setTabChangesFocus(false);
    auto* send = new QPushButton(QStringLiteral("Send Message using default E-Mail handler"), page);
    send->setObjectName(QStringLiteral("btnSendFeedback"));
    // Buttons in a dialog are auto-default unless told otherwise; then Enter in the subject field
    // could press this one and open the e-mail program unasked.
    send->setAutoDefault(false);
    connect(send, &QPushButton::clicked, this, &TfrmDLGAbout::SendFeedback);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(text);
    layout->addLayout(subjectRow);
    layout->addWidget(BoldLabel(QStringLiteral("Message : "), page));
    layout->addWidget(m_message, 1);
    layout->addWidget(send);
    return page;
}

QWidget* TfrmDLGAbout::MakeLinksPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("pgLinks"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(PageHeading(QStringLiteral("Links"), page));
    // The links of this page share one handler, so the page's own link and the fixed ones pass
    // through the same test in OpenAddress.
    auto opener = [this](const QString& address) { OpenAddress(address); };
    const QString web = m_addresses.WebPage;
    auto* own =
        new TLinkLabel(web.isEmpty() ? NoWebPage : QStringLiteral("Vellumo's web page: ") + web, web, opener, page);
    own->setObjectName(QStringLiteral("lblLinkWebPage"));
    layout->addWidget(own);
    layout->addWidget(new TLinkLabel(QStringLiteral("Qt, the toolkit Vellumo is built with"),
                                     QStringLiteral("https://www.qt.io/"), opener, page));
    layout->addWidget(new TLinkLabel(QStringLiteral("QScintilla, the source editor inside Vellumo"),
                                     QStringLiteral("https://www.riverbankcomputing.com/software/qscintilla/"), opener,
                                     page));
    layout->addStretch(1);
    return page;
}

// Lays out a grid with the labels in column 0 and the fields in column 1. Fields without a launch
// button span columns 1 and 2; the two address fields leave column 2 to their button. The widgets
// that change later are kept in members, because CheckForUpdates and ShowDefinition write to them.
QWidget* TfrmDLGAbout::MakeUpdatesPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("pgUpdates"));
    auto* grid = new QGridLayout;
    grid->setColumnMinimumWidth(0, LabelColumnWidth);
    auto addLabel = [&](int row, const QString& text) {
        auto* label = new QLabel(text, page);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFixedWidth(LabelColumnWidth);
        // The release notes in row 4 are many lines high, so their label is held at the top
        // instead of being centred beside them. The empty alignment lets the other labels fill
        // their cells.
        grid->addWidget(label, row, 0, row == 4 ? Qt::AlignTop : Qt::Alignment());
    };
    auto readOnlyEdit = [&](const QString& name) {
        auto* edit = new QLineEdit(page);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        return edit;
    };
    auto launchButton = [&](const QString& name) {
        auto* button = new QPushButton(page);
        button->setObjectName(name);
        button->setIcon(QIcon::fromTheme(QStringLiteral("internet-web-browser")));
        button->setToolTip(LaunchHint);
        // Starts disabled because there is no address yet; ShowDefinition enables it when the
        // definition brings one that is not blank.
        button->setEnabled(false);
        button->setAutoDefault(false);
        return button;
    };

    addLabel(0, QStringLiteral("Current Application Version : "));
    m_currentVersion = readOnlyEdit(QStringLiteral("txtCurrentVersion"));
    m_currentVersion->setText(m_version.FileVersion);
    QFont bold = m_currentVersion->font();
    bold.setBold(true);
    m_currentVersion->setFont(bold);
    SetTextColour(m_currentVersion, Qt::blue);
    grid->addWidget(m_currentVersion, 0, 1, 1, 2);

    addLabel(1, QStringLiteral("Internet Version : "));
    m_internetVersion = readOnlyEdit(QStringLiteral("txtInternetVersion"));
    m_internetVersion->setText(QStringLiteral("1.0.0.0"));
    m_internetVersion->setFont(bold);
    grid->addWidget(m_internetVersion, 1, 1, 1, 2);

    addLabel(2, QStringLiteral("Direct Download URL : "));
    m_downloadUrl = readOnlyEdit(QStringLiteral("txtDownloadURL"));
    m_downloadUrl->setPlaceholderText(DownloadHint);
    m_directDownload = launchButton(QStringLiteral("btnDirectDownload"));
    grid->addWidget(m_downloadUrl, 2, 1);
    grid->addWidget(m_directDownload, 2, 2);

    addLabel(3, QStringLiteral("Application Website : "));
    m_appUrl = readOnlyEdit(QStringLiteral("txtAppURL"));
    m_appUrl->setPlaceholderText(DownloadHint);
    m_appUrlButton = launchButton(QStringLiteral("btnAppURL"));
    grid->addWidget(m_appUrl, 3, 1);
    grid->addWidget(m_appUrlButton, 3, 2);

    addLabel(4, QStringLiteral("Release Notes : "));
    m_releaseNotes = new QPlainTextEdit(page);
    m_releaseNotes->setObjectName(QStringLiteral("memReleaseNotes"));
    m_releaseNotes->setReadOnly(true);
    m_releaseNotes->setFont(CourierNew(13));
    QPalette notesPalette = m_releaseNotes->palette();
    notesPalette.setColor(QPalette::Base, Qt::black);
    notesPalette.setColor(QPalette::Text, Lime);
    m_releaseNotes->setPalette(notesPalette);
    m_releaseNotes->setPlainText(ReleaseNotesDesign);
    grid->addWidget(m_releaseNotes, 4, 1, 1, 2);
    // Only the row of the release notes grows, so the single-line fields above keep their height.
    grid->setRowStretch(4, 1);

    m_check = new QPushButton(QString::fromLatin1(AboutTexts::CheckCaption), page);
    m_check->setObjectName(QStringLiteral("btnCheckUpdate"));
    m_check->setAutoDefault(false);
    m_goDownload = new QPushButton(QStringLiteral("Go to Download Page  "), page);
    m_goDownload->setObjectName(QStringLiteral("btnGoDownload"));
    m_goDownload->setEnabled(false);
    m_goDownload->setAutoDefault(false);
    m_progress = new QProgressBar(page);
    m_progress->setObjectName(QStringLiteral("pbUpdate"));
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 0);
    m_progress->hide();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_check);
    buttons->addWidget(m_progress, 1);
    buttons->addStretch();
    buttons->addWidget(m_goDownload);

    if (m_addresses.UpdateUrl.isEmpty()) {
        // Nothing to check against: say so where the answer would appear.
        m_check->setEnabled(false);
        m_check->setToolTip(QString::fromLatin1(AboutTexts::NoUpdateAddress));
        // The arg() call with three arguments fills the places in one pass, so a percent sign with
        // a digit in the path of the settings file is not taken for another place.
        m_releaseNotes->setPlainText(QString::fromLatin1(AboutTexts::NoUpdateAddress) +
                                     QStringLiteral("\nSet \"%1\" in the section [%2] of %3 to the address of the "
                                                    "update file.")
                                         .arg(QLatin1String(SettingsKeys::UpdateUrl.Name),
                                              QLatin1String(SettingsKeys::UpdateUrl.Section->Name),
                                              m_host.Profile().SettingsFile));
    }

    connect(m_check, &QPushButton::clicked, this, &TfrmDLGAbout::CheckForUpdates);
    // This button and the one beside the website field open the same address and differ only in
    // when they are enabled: this one when the versions differ, the other when the address is not
    // blank. The fields are read at the click, so the latest definition counts.
    connect(m_goDownload, &QPushButton::clicked, this, [this] { OpenAddress(m_appUrl->text()); });
    connect(m_appUrlButton, &QPushButton::clicked, this, [this] { OpenAddress(m_appUrl->text()); });
    connect(m_directDownload, &QPushButton::clicked, this, [this] { OpenAddress(m_downloadUrl->text()); });

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
    return page;
}

// A box that is hidden and shown again gets this event again; the flag keeps it where the user
// moved it and starts no second automatic check. To centre it, half its size is taken from the
// middle of the free screen area: on 1920 by 1080 at the origin, a box of 687 by 414 goes to 959 -
// 343 = 616 and 539 - 206 = 333.
void TfrmDLGAbout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_firstShow) return;
    m_firstShow = false;
    if (const QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
    // The check waits for the network; it starts once the box is on the screen.
    if (!m_addresses.UpdateUrl.isEmpty()) QTimer::singleShot(0, this, &TfrmDLGAbout::CheckForUpdates);
}

void TfrmDLGAbout::closeEvent(QCloseEvent* event)
{
    // The box does not respond until a check has ended.
    if (m_checking) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape arrives here without passing through closeEvent, so the check for a running download is
// needed here too.
void TfrmDLGAbout::reject()
{
    if (!m_checking) QDialog::reject();
}

void TfrmDLGAbout::accept()
{
    if (!m_checking) QDialog::accept();
}

// Runs from start to end in one call, started by the button or by the first show. The guard comes
// first because a second run would share the progress bar, the cursor and m_checking with the
// first. There is no early return after m_checking is set: each failure continues to the end,
// where the flag and the button are restored.
void TfrmDLGAbout::CheckForUpdates()
{
    if (m_checking || m_addresses.UpdateUrl.isEmpty()) return;
    m_checking = true;
    m_check->setEnabled(false);
    // The range 0 to 0 shows a busy bar without a value. It is set again for each check because an
    // earlier one may have left the range at 0 to 1000.
    m_progress->setRange(0, 0);
    m_progress->show();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);

    // A name of its own for each check; created afresh, readable by this user only.
    const QString localFile = UpdateDefinitionLocalFile(GetTempFolder(), QDeadlineTimer::current().deadline());
    // NewOnly makes open() fail when the file exists, so a leftover of the same name has to go
    // first. If it cannot be removed, open() fails and the check reports that.
    QFile::remove(localFile);
    QFile file(localFile);
    QString failure;
    const bool created =
        file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!created) {
        failure = QStringLiteral("The file %1 could not be created: %2").arg(localFile, file.errorString());
    } else {
        // The bar counts in thousandths: 50000 of 200000 bytes give 250. A total of 0 or less
        // means the size is not known, and the bar stays busy. qMin holds the value at 1000 if
        // more arrives than announced, and the 64-bit product does not overflow as an int would
        // beyond about 2 million bytes.
        failure = FetchToFile(m_addresses.UpdateUrl, file, m_limits, [this](qint64 received, qint64 total) {
            if (total > 0) {
                m_progress->setRange(0, 1000);
                m_progress->setValue(int(qMin<qint64>(received, total) * 1000 / total));
            }
        });
        // Writes out what is still buffered; the definition is read from the same path below, not
        // through this object.
        file.close();
    }
    // Qt keeps override cursors on a stack, so this must match the one setOverrideCursor above,
    // also after a failure.
    QGuiApplication::restoreOverrideCursor();
    m_progress->hide();

    // After a failed download the file is empty and gives the defaults. The file is gone before
    // the warning waits for the user.
    TUpdateDefinition definition;
    const bool read =
        created && m_host.RunCommand([&] { definition = ReadUpdateDefinition(localFile, m_addresses.WebPage); });
    // Reached when the file was not created or RunCommand returned false. The empty path stands
    // for no file, so ShowDefinition has something to show after a failure too.
    if (!read) definition = ReadUpdateDefinition(QString(), m_addresses.WebPage);
    // Only a file that this check created is deleted; after a failed open() the path may belong to
    // something else.
    if (created) QFile::remove(localFile);
    if (!failure.isEmpty()) m_host.Prompter().ShowWarning(QString::fromLatin1(AboutTexts::DownloadError), failure);
    ShowDefinition(definition);

    // Cleared before the signal, so that a receiver may close the box or start another check. The
    // count is raised before it too, so the receiver already reads the new number.
    m_checking = false;
    m_check->setEnabled(true);
    ++m_updateChecks;
    emit UpdateCheckFinished();
}

void TfrmDLGAbout::ShowDefinition(const TUpdateDefinition& definition)
{
    m_internetVersion->setText(definition.Version);
    const bool differs = m_currentVersion->text() != definition.Version;
    SetTextColour(m_internetVersion, differs ? InternetDiffers : InternetSame);
    m_goDownload->setEnabled(differs);
    m_downloadUrl->setText(definition.Url);
    // setText() leaves the cursor at the end, which would scroll a long address so that its
    // beginning is hidden.
    m_downloadUrl->setCursorPosition(0);
    // Trims as OpenAddress does, so an address of blanks does not enable a button that would do
    // nothing.
    m_directDownload->setEnabled(!TrimText(definition.Url).isEmpty());
    m_appUrl->setText(definition.AppUrl);
    m_appUrl->setCursorPosition(0);
    m_appUrlButton->setEnabled(!TrimText(definition.AppUrl).isEmpty());
    m_releaseNotes->setPlainText(definition.ReleaseNotes.join(QLatin1Char('\n')));
}

void TfrmDLGAbout::OpenAddress(const QString& address)
{
    const QString trimmed = TrimText(address);
    if (trimmed.isEmpty()) return;
    // Addresses come from a file on the web: only web pages are handed to the desktop.
    if (!IsWebAddress(trimmed)) {
        m_host.Prompter().ShowMessage(QStringLiteral("Only web addresses (http or https) are opened: ") + trimmed);
        return;
    }
    // StrictMode does not repair a malformed address; it yields an invalid QUrl instead of a guess
    // at what was meant.
    m_host.Launcher().OpenUrl(QUrl(trimmed, QUrl::StrictMode));
}

// Goes to the launcher directly because OpenAddress would refuse an address that is not a web
// page. The bytes are already encoded, hence fromEncoded(), which keeps the escapes in the subject
// and message. Both fields keep their text afterwards.
void TfrmDLGAbout::SendFeedback()
{
    const QByteArray address =
        FeedbackMailTo(m_addresses.FeedbackEMail, m_feedbackSubject->text(), m_message->toPlainText());
    m_host.Launcher().OpenUrl(QUrl::fromEncoded(address));
}
