#include "publish/PropertiesDialog.h"

#include "core/IniFile.h"
#include "core/SysHelpers.h"
#include "project/ProjectFile.h"
#include "project/ProjectLifecycle.h"
#include "publish/FolderEdit.h"
#include "publish/ServerPrompts.h"
#include "tags/TagRequests.h"
#include "tags/ZorvoTagStore.h"
#include "workbench/WorkbenchHost.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

using namespace ProjectFile;

namespace {

const QString Caption = QStringLiteral("Project Properties / Settings");
const char* const MenuEntries[] = {"Site Properties", "Options", "ZorvoTags", "Publishing", "FTP Site"};

const QString SiteHeading = QStringLiteral("Site / Project Properties");
const QString OptionsHeading = QStringLiteral("Project Options");
const QString TagsHeading = QStringLiteral("ZorvoTags");
const QString TagsWarning = QStringLiteral("Warning: Works directly with project file!");
const QString NoTagEditor = QStringLiteral("The ZorvoTag editor is not installed.");
const QString PublishingHeading = QStringLiteral("Publishing Options");
const QString StatisticsHeading = QStringLiteral("Statistics");
const QString FtpHeading = QStringLiteral("FTP Options");
const QString PasswordKeptNote =
    QStringLiteral("The stored password cannot be read here (it was protected for another user or computer, or "
                   "its key is missing); it is kept unless you type a new one.");

const QString SourceBrowseCaption = QStringLiteral("Source Root Path");
const QString DestBrowseCaption = QStringLiteral("Destination Root Path");

// The items of the two check lists, in their order.
enum {
    OptSaveOnPublish,
    OptZorvoTag,
    OptLog
};
enum {
    PubOverwrite,
    PubDuplicateDirs
};

constexpr int MenuWidth = 150;
constexpr int FieldWidth = 380;
// The port field takes every port; a stored value outside widens it, so that it is shown and
// written back as it stands.
constexpr int PortMinimum = 0;
constexpr int PortMaximum = 65535;

QLabel* NewHeading(const QString& text)
{
    auto* heading = new QLabel(text);
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    heading->setFont(font);
    return heading;
}

QLineEdit* NewLine(const QString& name, const QString& hint = QString())
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    if (!hint.isEmpty()) edit->setToolTip(hint);
    edit->setMinimumWidth(FieldWidth);
    return edit;
}

// A shown-only statistics field: read-only and greyed.
QLineEdit* NewFigure(const QString& name)
{
    QLineEdit* edit = NewLine(name);
    edit->setReadOnly(true);
    edit->setEnabled(false);
    return edit;
}

QListWidget* NewCheckList(const QString& name, const QStringList& items)
{
    auto* list = new QListWidget;
    list->setObjectName(name);
    for (const QString& text : items) {
        auto* item = new QListWidgetItem(text, list);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
    list->setMaximumHeight(list->sizeHintForRow(0) * int(items.size()) + 2 * list->frameWidth() + 4);
    return list;
}

void SetChecked(QListWidget* list, int row, bool checked)
{
    list->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool Checked(const QListWidget* list, int row)
{
    return list->item(row)->checkState() == Qt::Checked;
}

// A page of nbProp: its heading over its content.
QWidget* NewPage(const QString& name, const QString& heading, QLayout* content)
{
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    QLabel* title = NewHeading(heading);
    title->setObjectName(name + QStringLiteral("Heading"));
    layout->addWidget(title);
    layout->addLayout(content);
    layout->addStretch();
    return page;
}

// A one-line text as the project file stores it: line breaks that a paste brought in become blanks.
QByteArray LineBytes(const QString& text)
{
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line.toLocal8Bit();
}

QString Text(const QByteArray& bytes)
{
    return QString::fromLocal8Bit(bytes);
}

}  // namespace

TfrmDLGProperties::TfrmDLGProperties(TWorkbenchHost& host, const TPasswordKeyPlace& keyPlace,
                                     const QString& sourceRootDefault, QWidget* parent)
    : QDialog(parent), m_host(host), m_projectFile(host.ProjectFile()), m_keyPlace(keyPlace)
{
    setObjectName(QStringLiteral("frmDLGProperties"));
    setWindowTitle(Caption);
    setModal(true);

    // Everything made here belongs to the dialog at once: a project file that cannot be read
    // stops the making of the tag page, and what was made goes with the dialog.
    m_tvMenu = new QListWidget(this);
    m_tvMenu->setObjectName(QStringLiteral("tvMenu"));
    for (const char* entry : MenuEntries) m_tvMenu->addItem(QString::fromLatin1(entry));
    m_tvMenu->setFixedWidth(MenuWidth);

    m_nbProp = new QStackedWidget(this);
    m_nbProp->setObjectName(QStringLiteral("nbProp"));
    m_nbProp->addWidget(BuildSitePage());
    m_nbProp->addWidget(BuildOptionsPage());
    m_nbProp->addWidget(BuildZorvoTagsPage());
    m_nbProp->addWidget(BuildPublishingPage());
    m_nbProp->addWidget(BuildFtpPage());

    auto* buttons = new QDialogButtonBox;
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    // Enter in a field is not OK: the description and the tag pane take line breaks.
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);

    auto* body = new QHBoxLayout;
    body->addWidget(m_tvMenu);
    body->addWidget(m_nbProp, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);
    // A fixed dialog border: the dialog keeps the size of its largest page.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_tvMenu, &QListWidget::currentRowChanged, this, [this](int row) {
        // tvMenuClick
        if (row >= 0) m_nbProp->setCurrentIndex(row);
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmDLGProperties::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmDLGProperties::reject);

    ShowPage(PageSite);
    ReadFields(sourceRootDefault);
}

QWidget* TfrmDLGProperties::BuildSitePage()
{
    m_name = NewLine(QStringLiteral("txtProj_Name"), QStringLiteral("Enter the name of the site/project here..."));
    m_author = NewLine(QStringLiteral("txtProj_Author"), QStringLiteral("The author of the project/site"));
    m_description = new QPlainTextEdit;
    m_description->setObjectName(QStringLiteral("memProj_Description"));
    m_description->setMinimumSize(FieldWidth, 110);
    m_created = NewLine(QStringLiteral("deProj_CreatedDate"));
    m_created->setReadOnly(true);
    m_email = NewLine(QStringLiteral("txtProj_Email"),
                      QStringLiteral("Enter the email address associated with the project/site here"));
    m_tagLine = NewLine(QStringLiteral("txtProj_TagLine"), QStringLiteral("Enter a Tag-Line for the project/site"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Project Name : "), m_name);
    form->addRow(QStringLiteral("Project Author : "), m_author);
    form->addRow(QStringLiteral("Project Description : "), m_description);
    form->addRow(QStringLiteral("Created Date : "), m_created);
    form->addRow(QStringLiteral("Site E-Mail : "), m_email);
    form->addRow(QStringLiteral("Site Tag-Line : "), m_tagLine);
    return NewPage(QStringLiteral("Page1"), SiteHeading, form);
}

QWidget* TfrmDLGProperties::BuildOptionsPage()
{
    m_options = NewCheckList(QStringLiteral("chkLBOptions"),
                             {QStringLiteral("Save on publish"), QStringLiteral("Do ZorvoTag Replacements"),
                              QStringLiteral("Log Publishing")});
    auto* content = new QVBoxLayout;
    content->addWidget(m_options);
    return NewPage(QStringLiteral("Page2"), OptionsHeading, content);
}

QWidget* TfrmDLGProperties::BuildZorvoTagsPage()
{
    // A project file that cannot be read stops the dialog here, before the editor is asked for.
    m_tagNames = ReadZorvoTagNames(ProjectZorvoTagStore(m_projectFile));
    auto* warning = new QLabel(TagsWarning);
    warning->setObjectName(QStringLiteral("lblWarning"));
    warning->setStyleSheet(QStringLiteral("color: red;"));
    auto* content = new QVBoxLayout;
    content->addWidget(warning);
    // The tag editor is the tags feature's, which puts it into this holder.
    auto* holder = new QWidget(m_nbProp);
    holder->setLayout(new QVBoxLayout);
    holder->layout()->setContentsMargins(0, 0, 0, 0);
    m_tags.Page = holder;
    m_tags.ProjectFile = m_projectFile;
    if (m_host.HasRequest(ProjectZorvoTagEditorRequest))
        m_host.Request(ProjectZorvoTagEditorRequest, QVariant::fromValue(&m_tags));
    else holder->layout()->addWidget(new QLabel(NoTagEditor));
    content->addWidget(holder, 1);
    return NewPage(QStringLiteral("Page3"), TagsHeading, content);
}

QWidget* TfrmDLGProperties::BuildPublishingPage()
{
    m_sourceRoot = new TFolderEdit(m_host.Prompter(), SourceBrowseCaption);
    m_sourceRoot->setObjectName(QStringLiteral("deProj_SourceRoot"));
    m_sourceRoot->setMinimumWidth(FieldWidth);
    m_destRoot = new TFolderEdit(m_host.Prompter(), DestBrowseCaption);
    m_destRoot->setObjectName(QStringLiteral("deProj_DestRoot"));
    m_pubOptions =
        NewCheckList(QStringLiteral("chkLBProj_PubOptions"), {QStringLiteral("Replace Existing Files in Destination"),
                                                              QStringLiteral("Duplicate Source Directory Structure")});
    m_publishedCount = NewFigure(QStringLiteral("txtPub_PublishedCount"));
    m_lastDate = NewFigure(QStringLiteral("txtPub_LastPublishedDate"));
    m_lastTime = NewFigure(QStringLiteral("txtPub_LastPublishedTime"));
    m_lastBy = NewFigure(QStringLiteral("txtPub_LastPublishedBy"));
    m_lastFileCount = NewFigure(QStringLiteral("txtPub_LastFileCount"));

    auto* roots = new QFormLayout;
    roots->addRow(QStringLiteral("Source Root Path : "), m_sourceRoot);
    roots->addRow(QStringLiteral("Destination Root Path : "), m_destRoot);
    auto* figures = new QFormLayout;
    figures->addRow(QStringLiteral("Published Count : "), m_publishedCount);
    figures->addRow(QStringLiteral("Last Published Date : "), m_lastDate);
    figures->addRow(QStringLiteral("Last Published Time : "), m_lastTime);
    figures->addRow(QStringLiteral("Last Published By : "), m_lastBy);
    figures->addRow(QStringLiteral("Last File Count : "), m_lastFileCount);
    QLabel* statistics = NewHeading(StatisticsHeading);
    statistics->setObjectName(QStringLiteral("lblStatistics"));

    auto* content = new QVBoxLayout;
    content->addLayout(roots);
    content->addWidget(m_pubOptions);
    content->addWidget(statistics);
    content->addLayout(figures);
    return NewPage(QStringLiteral("Page4"), PublishingHeading, content);
}

QWidget* TfrmDLGProperties::BuildFtpPage()
{
    m_ftpProtocol = new QComboBox;
    m_ftpProtocol->setObjectName(QStringLiteral("cboFTP_Protocol"));
    m_ftpProtocol->addItem(QStringLiteral("FTP"), int(TUploadProtocol::Ftp));
    m_ftpProtocol->addItem(QStringLiteral("FTPS (explicit TLS)"), int(TUploadProtocol::Ftps));
    m_ftpProtocol->addItem(QStringLiteral("SFTP (SSH)"), int(TUploadProtocol::Sftp));
    m_plainWarning = new QLabel(PlainFtpWarning);
    m_plainWarning->setObjectName(QStringLiteral("lblFTP_PlainWarning"));
    m_plainWarning->setWordWrap(true);
    m_plainWarning->setMaximumWidth(FieldWidth);
    m_plainWarning->setStyleSheet(QStringLiteral("color: #a04000;"));
    m_ftpHost = NewLine(QStringLiteral("txtFTP_Host"), QStringLiteral("Enter the host url/ip here"));
    m_ftpPort = new QSpinBox;
    m_ftpPort->setObjectName(QStringLiteral("seFTP_Port"));
    m_ftpPort->setRange(PortMinimum, PortMaximum);
    m_ftpDirectory = NewLine(QStringLiteral("txtFTP_Directory"));
    m_ftpPassword = NewLine(QStringLiteral("txtFTP_Password"));
    m_ftpPassword->setEchoMode(QLineEdit::Password);
    // Each typed character shows as "*".
    m_ftpPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    m_ftpUsername = NewLine(QStringLiteral("txtFTP_Username"));
    // Shown under the field when the stored password cannot be revealed into it.
    m_passwordNote = new QLabel(PasswordKeptNote);
    m_passwordNote->setObjectName(QStringLiteral("lblFTP_PasswordNote"));
    m_passwordNote->setWordWrap(true);
    m_passwordNote->setMaximumWidth(FieldWidth);
    m_passwordNote->hide();

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Protocol : "), m_ftpProtocol);
    form->addRow(QString(), m_plainWarning);
    form->addRow(QStringLiteral("Host Name : "), m_ftpHost);
    form->addRow(QStringLiteral("Host Port : "), m_ftpPort);
    form->addRow(QStringLiteral("Directory : "), m_ftpDirectory);
    form->addRow(QStringLiteral("Password : "), m_ftpPassword);
    form->addRow(QString(), m_passwordNote);
    form->addRow(QStringLiteral("Username : "), m_ftpUsername);
    return NewPage(QStringLiteral("Page5"), FtpHeading, form);
}

void TfrmDLGProperties::ShowPage(int page)
{
    m_tvMenu->setCurrentRow(page);
    m_nbProp->setCurrentIndex(page);
}

int TfrmDLGProperties::CurrentPage() const
{
    return m_nbProp->currentIndex();
}

bool TfrmDLGProperties::LogPublishing() const
{
    return Checked(m_options, OptLog);
}

void TfrmDLGProperties::ReadFields(const QString& sourceRootDefault)
{
    const TBigIniFile project(m_projectFile);

    const TProjectHeader header = ReadProjectHeader(project);
    m_name->setText(Text(header.Name));
    m_author->setText(Text(header.Author));
    m_description->clear();
    QStringList description;
    for (const QByteArray& line : ReadProjectDescription(project)) description.append(Text(line));
    m_description->setPlainText(description.join(QLatin1Char('\n')));
    m_created->setText(header.Created.isEmpty() ? ShortDateText(m_host.Now()) : Text(header.Created));
    m_email->setText(Text(header.Email));
    m_tagLine->setText(Text(header.TagLine));

    const TProjectOptions options = ReadProjectOptions(project);
    SetChecked(m_options, OptSaveOnPublish, options.SaveOnPublish);
    SetChecked(m_options, OptZorvoTag, options.ZorvoTag);
    SetChecked(m_options, OptLog, options.Log);

    // The roots as stored; a missing or empty source root shows the caller's default, or the
    // project's folder when the caller has none (an untitled page), so OK never stores an empty root.
    const QByteArray source = project.ReadString(SecPublishing, KeySourceRoot, QByteArray());
    const QString defaultRoot = sourceRootDefault.isEmpty() ? ProjectFolder(m_projectFile) : sourceRootDefault;
    m_sourceRoot->SetText(source.isEmpty() ? defaultRoot : PathFromBytes(source));
    m_destRoot->SetText(PathFromBytes(project.ReadString(SecPublishing, KeyDestRoot, QByteArray())));
    const TPublishingSettings publishing = ReadPublishingSettings(project, m_projectFile);
    SetChecked(m_pubOptions, PubOverwrite, publishing.Overwrite);
    SetChecked(m_pubOptions, PubDuplicateDirs, publishing.DuplicateDirs);
    m_publishedCount->setText(QString::number(publishing.PublishedCount));
    m_lastDate->setText(Text(publishing.LastPublishedDate));
    m_lastTime->setText(Text(publishing.LastPublishedTime));
    m_lastBy->setText(Text(publishing.LastPublishedBy));
    m_lastFileCount->setText(QString::number(publishing.LastPublishedCount));

    const TFtpSettings ftp = ReadFtpSettings(project);
    // An unknown protocol shows as FTP, as an upload takes it, and is written back as stored
    // unless the user chooses one.
    m_storedProtocol = ftp.Protocol;
    m_shownProtocol = ParseUploadProtocol(ftp.Protocol).value_or(TUploadProtocol::Ftp);
    m_ftpProtocol->setCurrentIndex(m_ftpProtocol->findData(int(m_shownProtocol)));
    m_plainWarning->setVisible(m_shownProtocol == TUploadProtocol::Ftp);
    connect(m_ftpProtocol, &QComboBox::currentIndexChanged, this, &TfrmDLGProperties::ProtocolChanged);
    m_ftpHost->setText(Text(ftp.Host));
    m_ftpPort->setRange(std::min(PortMinimum, ftp.Port), std::max(PortMaximum, ftp.Port));
    m_ftpPort->setValue(ftp.Port);
    m_ftpDirectory->setText(Text(ftp.Directory));
    std::optional<QString> password;
    try {
        password = RevealPassword(ftp.Password, m_keyPlace);
    } catch (const EInOutError&) {
        // No key to be had: the same as a value that cannot be decrypted.
    }
    // One that cannot be revealed is shown empty, with the note that says why and that it is kept.
    m_storedPassword = ftp.Password;
    m_passwordRevealed = password.has_value();
    if (password) m_ftpPassword->setText(*password);
    m_passwordNote->setVisible(!m_passwordRevealed);
    m_ftpPassword->setToolTip(m_passwordRevealed ? QString() : PasswordKeptNote);
    connect(m_ftpPassword, &QLineEdit::textChanged, this, [this] { m_passwordEdited = true; });
    m_ftpUsername->setText(Text(ftp.Username));
}

void TfrmDLGProperties::WriteFields()
{
    // The password's stored form first: when a new password cannot be protected nothing is written.
    const QByteArray password = PasswordToStore();

    TBigIniFile project(m_projectFile);
    project.WriteString(SecHeader, KeyName, LineBytes(m_name->text()));
    project.WriteString(SecHeader, KeyAuthor, LineBytes(m_author->text()));
    project.WriteNumberedList(SecDescription, TextLines(m_description->toPlainText()));
    project.WriteString(SecHeader, KeyCreated, LineBytes(m_created->text()));
    project.WriteString(SecHeader, KeyEmail, LineBytes(m_email->text()));
    project.WriteString(SecHeader, KeyTagLine, LineBytes(m_tagLine->text()));
    project.WriteBool(SecOptions, KeySaveOnPublish, Checked(m_options, OptSaveOnPublish));
    project.WriteBool(SecOptions, KeyZorvoTag, Checked(m_options, OptZorvoTag));
    project.WriteBool(SecOptions, KeyLog, Checked(m_options, OptLog));
    project.WriteString(SecPublishing, KeySourceRoot, PathBytes(AddBackslash(m_sourceRoot->Text())));
    project.WriteString(SecPublishing, KeyDestRoot, PathBytes(AddBackslash(m_destRoot->Text())));
    project.WriteBool(SecPublishing, KeyOverwrite, Checked(m_pubOptions, PubOverwrite));
    project.WriteBool(SecPublishing, KeyDuplicateDirs, Checked(m_pubOptions, PubDuplicateDirs));
    // An older project without the key keeps without it until another protocol is chosen.
    if (m_protocolChosen) project.WriteString(SecFtp, KeyFtpProtocol, UploadProtocolValue(Protocol()));
    else if (!m_storedProtocol.isEmpty()) project.WriteString(SecFtp, KeyFtpProtocol, m_storedProtocol);
    project.WriteString(SecFtp, KeyFtpHost, LineBytes(m_ftpHost->text()));
    project.WriteInteger(SecFtp, KeyFtpPort, m_ftpPort->value());
    project.WriteString(SecFtp, KeyFtpDirectory, LineBytes(m_ftpDirectory->text()));
    project.WriteString(SecFtp, KeyFtpPassword, password);
    project.WriteString(SecFtp, KeyFtpUsername, LineBytes(m_ftpUsername->text()));
    project.WriteNumberedList(SecZorvoTags, m_tags.ListedNames ? m_tags.ListedNames() : m_tagNames);
    project.UpdateFile();
}

QByteArray TfrmDLGProperties::PasswordToStore() const
{
    // A password the user typed (or cleared) is protected, or OK fails with the error.
    if (m_passwordEdited) return ProtectPassword(m_ftpPassword->text(), m_keyPlace);
    // One that could not be revealed is written back as stored.
    if (!m_passwordRevealed) return m_storedPassword;
    // The password as it was shown is protected anew, so an older shifted value takes the protected
    // form; when no key can be had it is written back as stored, which loses nothing, and the other
    // fields are saved all the same.
    try {
        return ProtectPassword(m_ftpPassword->text(), m_keyPlace);
    } catch (const EInOutError&) {
        return m_storedPassword;
    }
}

TUploadProtocol TfrmDLGProperties::Protocol() const
{
    return TUploadProtocol(m_ftpProtocol->currentData().toInt());
}

void TfrmDLGProperties::ProtocolChanged()
{
    const TUploadProtocol chosen = Protocol();
    // A port the user set stays; the old protocol's default becomes the new one's.
    if (m_ftpPort->value() == DefaultUploadPort(m_shownProtocol)) m_ftpPort->setValue(DefaultUploadPort(chosen));
    m_shownProtocol = chosen;
    m_protocolChosen = true;
    m_plainWarning->setVisible(chosen == TUploadProtocol::Ftp);
}

void TfrmDLGProperties::SaveSelectedTag()
{
    if (m_tags.SaveSelectedTag) m_tags.SaveSelectedTag();
}

void TfrmDLGProperties::accept()
{
    if (!m_host.RunCommand([this] {
            SaveSelectedTag();
            WriteFields();
        }))
        return;
    QDialog::accept();
}

void TfrmDLGProperties::done(int result)
{
    // The tag page's closing Save, for every way of closing. A failed save is reported and the
    // dialog closes all the same: what the tag page wrote before stays in the file.
    m_host.RunCommand([this] { SaveSelectedTag(); });
    QDialog::done(result);
}
