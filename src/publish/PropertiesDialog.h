#pragma once
// TfrmDLGProperties: the project properties dialog. A menu on the left chooses one of five pages:
// the site's details, the project options, the project ZorvoTags, the publishing settings (with
// the statistics of the last publish run, shown only) and the FTP settings. The dialog reads the
// open project file when it is made and writes its fields back only when the user confirms with
// OK; the ZorvoTags page works straight on the project file, and closing the dialog by any means
// first saves the tag being edited there.
//
// The FTP password is shown in clear in its password field only; it is written in the protected
// form, never in clear, and never logged. When no key can be had, a password the user did not
// change is written back as it was stored, so the other fields can still be saved. A stored
// password that cannot be read here leaves the field empty, with a note under it that says so and
// that the stored one is kept.
//
// The FTP page's protocol (FTP, FTPS or SFTP) is written only when the project stored one or the
// user chose another, so OK leaves an older project without the key as it was. Choosing another
// protocol moves the port to its default while the port shows the default of the one before.

#include "core/IniFile.h"
#include "publish/PasswordProtection.h"
#include "publish/UploadServer.h"
#include "tags/TagRequests.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class TFolderEdit;
class TWorkbenchHost;

class TfrmDLGProperties : public QDialog {
    Q_OBJECT
public:
    // The pages of nbProp, by their position in tvMenu.
    static constexpr int PageSite = 0;
    static constexpr int PageOptions = 1;
    static constexpr int PageZorvoTags = 2;
    static constexpr int PagePublishing = 3;
    static constexpr int PageFtp = 4;

    // Reads the project file open in host and fills every field; sourceRootDefault (or the
    // project's folder when it is empty) is shown when the project stores no source root or an
    // empty one. keyPlace is where the password's key is kept. Throws
    // EInOutError when the project file cannot be read.
    TfrmDLGProperties(TWorkbenchHost& host, const TPasswordKeyPlace& keyPlace, const QString& sourceRootDefault,
                      QWidget* parent = nullptr);

    // Shows the page at position page of tvMenu and selects its entry.
    void ShowPage(int page);
    int CurrentPage() const;

    // OK: the selected tag is saved, then every field is written to the project file. A failed
    // write is reported and the dialog stays open with everything entered.
    void accept() override;
    // Every way of closing (OK, Cancel, Escape, the close box) first saves the selected tag.
    void done(int result) override;

    // Whether "Log Publishing" is ticked.
    bool LogPublishing() const;

    // --- controls, named as in the window
    QListWidget* tvMenu() const { return m_tvMenu; }
    QStackedWidget* nbProp() const { return m_nbProp; }
    QLineEdit* txtProj_Name() const { return m_name; }
    QLineEdit* txtProj_Author() const { return m_author; }
    QPlainTextEdit* memProj_Description() const { return m_description; }
    QLineEdit* deProj_CreatedDate() const { return m_created; }
    QLineEdit* txtProj_Email() const { return m_email; }
    QLineEdit* txtProj_TagLine() const { return m_tagLine; }
    QListWidget* chkLBOptions() const { return m_options; }
    // The tags feature's ZorvoTag editor on the project's tags; null without that feature.
    QWidget* TagEditor() const { return m_tags.Editor; }
    TFolderEdit* deProj_SourceRoot() const { return m_sourceRoot; }
    TFolderEdit* deProj_DestRoot() const { return m_destRoot; }
    QListWidget* chkLBProj_PubOptions() const { return m_pubOptions; }
    QLineEdit* txtPub_PublishedCount() const { return m_publishedCount; }
    QLineEdit* txtPub_LastPublishedDate() const { return m_lastDate; }
    QLineEdit* txtPub_LastPublishedTime() const { return m_lastTime; }
    QLineEdit* txtPub_LastPublishedBy() const { return m_lastBy; }
    QLineEdit* txtPub_LastFileCount() const { return m_lastFileCount; }
    QComboBox* cboFTP_Protocol() const { return m_ftpProtocol; }
    // Says that plain FTP sends the password in the clear; shown only while FTP is chosen.
    QLabel* lblFTP_PlainWarning() const { return m_plainWarning; }
    QLineEdit* txtFTP_Host() const { return m_ftpHost; }
    QSpinBox* seFTP_Port() const { return m_ftpPort; }
    QLineEdit* txtFTP_Directory() const { return m_ftpDirectory; }
    QLineEdit* txtFTP_Password() const { return m_ftpPassword; }
    // Says that the stored password cannot be read here and is kept; shown only then.
    QLabel* lblFTP_PasswordNote() const { return m_passwordNote; }
    QLineEdit* txtFTP_Username() const { return m_ftpUsername; }
    QPushButton* btnOK() const { return m_ok; }
    QPushButton* btnCancel() const { return m_cancel; }

private:
    QWidget* BuildSitePage();
    QWidget* BuildOptionsPage();
    QWidget* BuildZorvoTagsPage();
    QWidget* BuildPublishingPage();
    QWidget* BuildFtpPage();
    void ReadFields(const QString& sourceRootDefault);
    void WriteFields();
    // The value to write for the password field.
    QByteArray PasswordToStore() const;
    // The selected tag's names and text, when a tag is selected.
    void SaveSelectedTag();
    // The protocol chosen in cboFTP_Protocol.
    TUploadProtocol Protocol() const;
    // cboFTP_Protocol's change: the port follows, the warning shows for plain FTP.
    void ProtocolChanged();

    TWorkbenchHost& m_host;
    QString m_projectFile;
    TPasswordKeyPlace m_keyPlace;
    // The password as stored in the project file, whether it could be revealed into the field, and
    // whether the field changed since.
    QByteArray m_storedPassword;
    bool m_passwordRevealed = false;
    bool m_passwordEdited = false;
    // The protocol as stored (empty when the key is missing), what the field showed last, and
    // whether the user chose another since.
    QByteArray m_storedProtocol;
    TUploadProtocol m_shownProtocol = TUploadProtocol::Ftp;
    bool m_protocolChosen = false;

    QListWidget* m_tvMenu = nullptr;
    QStackedWidget* m_nbProp = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_author = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QLineEdit* m_created = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_tagLine = nullptr;
    QListWidget* m_options = nullptr;
    TProjectZorvoTagPage m_tags;
    TStringList m_tagNames;  // as read, kept when no editor is there to change them
    TFolderEdit* m_sourceRoot = nullptr;
    TFolderEdit* m_destRoot = nullptr;
    QListWidget* m_pubOptions = nullptr;
    QLineEdit* m_publishedCount = nullptr;
    QLineEdit* m_lastDate = nullptr;
    QLineEdit* m_lastTime = nullptr;
    QLineEdit* m_lastBy = nullptr;
    QLineEdit* m_lastFileCount = nullptr;
    QComboBox* m_ftpProtocol = nullptr;
    QLabel* m_plainWarning = nullptr;
    QLineEdit* m_ftpHost = nullptr;
    QSpinBox* m_ftpPort = nullptr;
    QLineEdit* m_ftpDirectory = nullptr;
    QLineEdit* m_ftpPassword = nullptr;
    QLabel* m_passwordNote = nullptr;
    QLineEdit* m_ftpUsername = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
