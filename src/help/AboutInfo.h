#pragma once
// What the about box shows and works with that needs no widgets: the program's version
// information, the three addresses kept in the settings file, the update-definition file a maker
// publishes for the program, and the feedback mail address.

#include <QByteArray>
#include <QString>
#include <QStringList>

// The program's version information, compiled in.
struct TVersionInfo {
    QString FileVersion;  // four dotted numbers
    QString ProductVersion;
    QString FileDescription;
    QString Comments;
    QString LegalCopyright;
};
TVersionInfo ProgramVersionInfo();

// The addresses the about box uses, from the section "Internet" of the settings file (SettingsKeys.h):
// "UpdateURL" (the update-definition file), "WebPage" (the program's web page, the default of
// "AppURL") and "FeedbackEMail" (the recipient of feedback). Each is empty when not set.
struct TAboutAddresses {
    QString UpdateUrl;
    QString WebPage;
    QString FeedbackEMail;
};
TAboutAddresses ReadAboutAddresses(const QString& settingsFile);

// The name under which a maker publishes the update-definition file of this program.
inline constexpr char UpdateDefinitionName[] = "Vellumo.KestrowUDF";

// The content of an update-definition file: an INI file with "Version", "URL" and "AppURL" in the
// section "Header" and the release notes as the numbered list of the section "ReleaseNotes".
struct TUpdateDefinition {
    QString Version;  // "1.0.0.0" when missing
    QString Url;      // the direct download address; empty when missing
    QString AppUrl;   // the program's web page; defaultAppUrl when missing
    QStringList ReleaseNotes;
};
// Reads file with the INI store; a missing or empty file gives the defaults. Throws EInOutError
// when the file exists but cannot be read.
TUpdateDefinition ReadUpdateDefinition(const QString& file, const QString& defaultAppUrl);

// The local file the update check downloads into: tempFolder (with its trailing separator), the
// tick count in decimal and ".KestrowUDF".
QString UpdateDefinitionLocalFile(const QString& tempFolder, qint64 tick);

// True for an address the update check may fetch: an absolute http or https address with a host.
bool IsWebAddress(const QString& address);

// The address that opens a new message in the user's mail program: "mailto:", the recipient,
// "?subject=Vellumo%20Feedback_", the encoded subject, "&body=" and the encoded message (UrlEncode
// of the texts' 8-bit form), whose line breaks are CR LF ("%0D%0A") as mail addresses want them.
QByteArray FeedbackMailTo(const QString& recipient, const QString& subject, const QString& message);
