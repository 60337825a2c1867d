/*
 * Turns compiled-in constants, the settings file and an update-definition file into plain value
 * structs, and checks or builds the addresses that go with them. The functions share only
 * constants and can be called in any order; each reader opens its own TBigIniFile for the length
 * of the call. Definition values arrive as local 8-bit bytes and are decoded by ToText, while the
 * mail address is encoded the opposite way.
 */
#include "help/AboutInfo.h"

#include "core/IniFile.h"
#include "core/SettingsKeys.h"
#include "core/SysHelpers.h"

#include <QUrl>
#include <QtGlobal>

namespace {

const QString FileVersion = QStringLiteral(VELLUMO_VERSION);
const QString Description = QStringLiteral("Source editor and site manager for hand-written websites");
const QString Copyright = QStringLiteral("Copyright (C) 2026 the Vellumo developers");

QString ToText(const QByteArray& bytes)
{
    return QString::fromLocal8Bit(bytes);
}

}  // namespace

TVersionInfo ProgramVersionInfo()
{
    TVersionInfo info;
    info.FileVersion = FileVersion;
    // The product is named by its first three numbers; the fourth counts builds of one release.
    info.ProductVersion = FileVersion.section(QLatin1Char('.'), 0, 2);
    info.FileDescription = Description;
    // QT_VERSION_STR is fixed at build time and qVersion() names the library loaded at run time,
    // so the two can differ.
    info.Comments =
        QStringLiteral("Built with Qt " QT_VERSION_STR ", running on Qt ") + QString::fromLatin1(qVersion());
    info.LegalCopyright = Copyright;
    return info;
}

TAboutAddresses ReadAboutAddresses(const QString& settingsFile)
{
    const TBigIniFile ini(settingsFile);
    TAboutAddresses addresses;
    addresses.UpdateUrl = TrimText(ReadSettingText(ini, SettingsKeys::UpdateUrl));
    addresses.WebPage = TrimText(ReadSettingText(ini, SettingsKeys::WebPage));
    addresses.FeedbackEMail = TrimText(ReadSettingText(ini, SettingsKeys::FeedbackEMail));
    return addresses;
}

TUpdateDefinition ReadUpdateDefinition(const QString& file, const QString& defaultAppUrl)
{
    const TBigIniFile ini(file);
    TUpdateDefinition definition;
    definition.Version = ToText(ini.ReadString("Header", "Version", "1.0.0.0"));
    definition.Url = ToText(ini.ReadString("Header", "URL", QByteArray()));
    // The default is encoded first because ToText decodes whatever comes back, stored value or
    // default.
    definition.AppUrl = ToText(ini.ReadString("Header", "AppURL", defaultAppUrl.toLocal8Bit()));
    TStringList notes;
    ini.ReadNumberedList("ReleaseNotes", notes);
    for (const QByteArray& line : std::as_const(notes)) definition.ReleaseNotes.append(ToText(line));
    return definition;
}

QString UpdateDefinitionLocalFile(const QString& tempFolder, qint64 tick)
{
    // No separator is added: "/tmp/" and 1234 give "/tmp/1234.KestrowUDF".
    return tempFolder + QString::number(tick) + QStringLiteral(".KestrowUDF");
}

bool IsWebAddress(const QString& address)
{
    const QUrl url(TrimText(address), QUrl::StrictMode);
    // A relative text such as "page.html" parses as valid but has no host, so it is turned down
    // before the scheme is looked at.
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QByteArray FeedbackMailTo(const QString& recipient, const QString& subject, const QString& message)
{
    // Mail addresses carry a body's line breaks as CR LF, whatever break the text had.
    QString body = message;
    // Reducing every break to a single LF first matters: expanding LF directly would turn an
    // existing CR LF into CR CR LF.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    body.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return QByteArrayLiteral("mailto:") + recipient.toLocal8Bit() + QByteArrayLiteral("?subject=Vellumo%20Feedback_") +
           UrlEncode(subject.toLocal8Bit()) + QByteArrayLiteral("&body=") + UrlEncode(body.toLocal8Bit());
}
