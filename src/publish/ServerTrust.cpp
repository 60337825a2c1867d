#include "ServerTrust.h"

#include "core/FileIO.h"
#include "core/InOutError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>

#include <cerrno>

#include <sys/stat.h>

namespace {

// A trust list is a few kilobytes; one this large is damaged or not ours. It trusts nobody, and
// is never read whole into memory.
constexpr qint64 MaxListSize = 16 * 1024 * 1024;

// ---- Reading the lists ----------------------------------------------------------------------------

// The content of a list, or an error when an existing one cannot be read. A missing file is an
// empty list.
bool ReadList(const QString& path, QByteArray& content, QString* error)
{
    content.clear();
    if (path.isEmpty()) return true;
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR)) return true;
    try {
        content = ReadRegularFile(path, MaxListSize);
        return true;
    } catch (const EInOutError& e) {
        if (error) *error = e.Message();
        return false;
    }
}

// What is read to check a server: a list that cannot be read trusts nobody.
QByteArray ListForChecking(const QString& path)
{
    QByteArray content;
    ReadList(path, content, nullptr);
    return content;
}

// The fields of each line that is neither blank nor a comment, split at blanks and tabs.
template <typename Visit>
void ForEachEntry(const QByteArray& content, Visit visit)
{
    QList<QByteArray> fields;
    qsizetype start = 0;
    while (start < content.size()) {
        qsizetype end = content.indexOf('\n', start);
        if (end < 0) end = content.size();
        fields.clear();
        qsizetype i = start;
        while (i < end) {
            while (i < end && (content[i] == ' ' || content[i] == '\t' || content[i] == '\r')) ++i;
            const qsizetype from = i;
            while (i < end && content[i] != ' ' && content[i] != '\t' && content[i] != '\r') ++i;
            if (i > from) fields.append(content.mid(from, i - from));
        }
        start = end + 1;
        if (fields.isEmpty() || fields.first().startsWith('#')) continue;
        visit(fields);
    }
}

// ---- Host names and patterns --------------------------------------------------------------------

// Host names are compared without regard to letter case: both sides are folded first.
QByteArray Folded(const QByteArray& text)
{
    return QString::fromUtf8(text).toLower().toUtf8();
}

// The name a list knows the server by: "host" on the default port, "[host]:port" on any other.
QByteArray ListedName(const QByteArray& foldedHost, int port)
{
    if (port == 22) return foldedHost;
    return '[' + foldedHost + "]:" + QByteArray::number(port);
}

// Whether name matches pattern with "*" (any run) and "?" (one character). Linear in practice: a
// "*" only ever resumes from the latest one.
bool Glob(const QByteArray& name, const QByteArray& pattern)
{
    qsizetype n = 0, p = 0, starAt = -1, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (starAt >= 0) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// Whether a hashed entry ("|1|salt|hmac") stands for name: HMAC-SHA1 of the name under the salt.
bool HashedMatch(const QByteArray& entry, const QByteArray& name)
{
    const QList<QByteArray> parts = entry.split('|');  // "", "1", salt, hmac
    if (parts.size() != 4 || parts[1] != "1") return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[2], QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts[3], QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !hash || (*hash).isEmpty()) return false;
    return QMessageAuthenticationCode::hash(name, *salt, QCryptographicHash::Sha1) == *hash;
}

// Whether a line's host field applies to any of names (the server's names, folded): one of its
// comma-separated patterns matches and none of its negated ones ("!pattern") does.
bool HostFieldApplies(const QByteArray& field, const QList<QByteArray>& names)
{
    if (field.startsWith('|')) {
        for (const QByteArray& name : names)
            if (HashedMatch(field, name)) return true;
        return false;
    }
    bool matched = false;
    for (const QByteArray& entry : field.split(',')) {
        const bool negated = entry.startsWith('!');
        const QByteArray pattern = Folded(negated ? entry.mid(1) : entry);
        if (pattern.isEmpty()) continue;
        for (const QByteArray& name : names) {
            if (!Glob(name, pattern)) continue;
            if (negated) return false;
            matched = true;
        }
    }
    return matched;
}

// What one list says about a server's key.
struct TFindings {
    bool Listed = false;    // a line for the host holds this key
    bool OtherKey = false;  // a line for the host holds another key of this type
    bool Revoked = false;   // an "@revoked" line holds this key
};

void Examine(const QByteArray& content, const QList<QByteArray>& names, const QByteArray& keyType,
             const QByteArray& blob, TFindings& findings)
{
    ForEachEntry(content, [&](const QList<QByteArray>& fields) {
        QByteArray marker;
        qsizetype first = 0;
        if (fields.first().startsWith('@')) {
            marker = fields.first();
            first = 1;
        }
        if (fields.size() < first + 3) return;
        if (fields[first + 1] != keyType) return;
        const auto key = QByteArray::fromBase64Encoding(fields[first + 2], QByteArray::AbortOnBase64DecodingErrors);
        if (!key) return;
        const bool same = *key == blob;
        if (marker == "@revoked") {
            // A revoked key is never accepted again, whichever hosts its line names.
            if (same) findings.Revoked = true;
            return;
        }
        if (!marker.isEmpty()) return;  // "@cert-authority": host certificates are not used
        if (!HostFieldApplies(fields[first], names)) return;
        if (same) findings.Listed = true;
        else findings.OtherKey = true;
    });
}

// ---- Writing the lists --------------------------------------------------------------------------

// A host that can be written as one field of a list, where it means only itself: letters, digits
// and the characters of domain names and IPv6 addresses. Blanks, line breaks, commas and the
// characters of patterns ("*", "?", "!", "[") would make it name other hosts or break the line.
bool IsListableHost(const QString& host)
{
    if (host.isEmpty() || host.startsWith(QLatin1Char('-'))) return false;
    for (const QChar c : host)
        if (!c.isLetterOrNumber() && !QStringLiteral(".-_:%").contains(c)) return false;
    return true;
}

bool IsListableKeyType(const QByteArray& type)
{
    if (type.isEmpty()) return false;
    for (const char c : type)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
              c == '@' || c == '_'))
            return false;
    return true;
}

bool Fail(QString* error, const QString& message)
{
    if (error) *error = message;
    return false;
}

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Makes path's folder and the folders above it, with the system's message when one cannot be made.
bool MakeFolder(const QString& folder, QString* error)
{
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    qsizetype at = 1;
    while (at <= absolute.size()) {
        qsizetype next = absolute.indexOf(QLatin1Char('/'), at);
        if (next < 0) next = absolute.size();
        const QByteArray part = QFile::encodeName(absolute.left(next));
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
            return Fail(error, QStringLiteral("Cannot create the folder %1: %2")
                                   .arg(Shown(absolute.left(next)), SystemErrorText(errno)));
        at = next + 1;
    }
    struct stat status {};
    if (::stat(QFile::encodeName(absolute).constData(), &status) != 0)
        return Fail(error,
                    QStringLiteral("Cannot create the folder %1: %2").arg(Shown(absolute), SystemErrorText(errno)));
    if (!S_ISDIR(status.st_mode))
        return Fail(error,
                    QStringLiteral("Cannot create the folder %1: %2").arg(Shown(absolute), SystemErrorText(ENOTDIR)));
    return true;
}

// Appends line to the list at path, keeping every line already there; the list is replaced
// atomically and readable by its owner only. A list that exists but cannot be read is left alone
// (writing it anew would lose what it holds).
bool AppendLine(const QString& path, const QByteArray& line, QString* error)
{
    QString message;
    QByteArray content;
    if (!ReadList(path, content, &message)) return Fail(error, message);
    if (!MakeFolder(QFileInfo(path).absolutePath(), error)) return false;
    if (!content.isEmpty() && !content.endsWith('\n')) content += '\n';
    content += line + '\n';
    TAtomicFile file(path, TReadOnlyTarget::Replace, TLinkAtTarget::Replace);
    if (!file.Open() || !file.Write(content) || !file.SetMode(0600) || !file.Commit())
        return Fail(error, QStringLiteral("Cannot write %1: %2").arg(Shown(path), file.ErrorString()));
    return true;
}

}  // namespace

QString HostKeyFingerprint(const QByteArray& blob)
{
    const QByteArray digest = QCryptographicHash::hash(blob, QCryptographicHash::Sha256);
    return QStringLiteral("SHA256:") +
           QString::fromLatin1(digest.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals));
}

QString CertificateFingerprint(const QByteArray& der)
{
    return QString::fromLatin1(QCryptographicHash::hash(der, QCryptographicHash::Sha256).toHex(':').toUpper());
}

TServerTrust::TServerTrust(QString own, QString user, QString certificates)
    : m_own(std::move(own)), m_user(std::move(user)), m_certificates(std::move(certificates))
{}

TServerTrust TServerTrust::ForUser(const QString& dataFolder)
{
    return TServerTrust(dataFolder + QStringLiteral("known_hosts"),
                        QDir::homePath() + QStringLiteral("/.ssh/known_hosts"),
                        dataFolder + QStringLiteral("trusted_certificates"));
}

THostKeyStatus TServerTrust::CheckHostKey(const QString& host, int port, const QByteArray& keyType,
                                          const QByteArray& blob) const
{
    if (host.isEmpty() || keyType.isEmpty() || blob.isEmpty()) return THostKeyStatus::Unknown;
    const QByteArray folded = host.toLower().toUtf8();
    QList<QByteArray> names{ListedName(folded, port)};
    // "[host]:22" says the same as "host"; ssh itself writes the short form.
    if (port == 22) names.append('[' + folded + "]:22");
    TFindings findings;
    Examine(ListForChecking(m_own), names, keyType, blob, findings);
    Examine(ListForChecking(m_user), names, keyType, blob, findings);
    if (findings.Revoked) return THostKeyStatus::Changed;
    if (findings.Listed) return THostKeyStatus::Known;
    if (findings.OtherKey) return THostKeyStatus::Changed;
    return THostKeyStatus::Unknown;
}

QByteArray TServerTrust::KnownHostLines(const QString& host, int port) const
{
    if (host.isEmpty()) return QByteArray();
    const QByteArray folded = host.toLower().toUtf8();
    const QByteArray listed = ListedName(folded, port);
    QList<QByteArray> names{listed};
    if (port == 22) names.append('[' + folded + "]:22");
    QByteArray lines;
    for (const QString& list : {m_own, m_user})
        ForEachEntry(ListForChecking(list), [&](const QList<QByteArray>& fields) {
            if (fields.size() < 3 || fields.first().startsWith('@') || !IsListableKeyType(fields[1])) return;
            if (!QByteArray::fromBase64Encoding(fields[2], QByteArray::AbortOnBase64DecodingErrors)) return;
            if (HostFieldApplies(fields.first(), names)) lines += listed + ' ' + fields[1] + ' ' + fields[2] + '\n';
        });
    return lines;
}

bool TServerTrust::TrustHostKey(const TServerIdentity& identity, QString* error) const
{
    if (!IsListableHost(identity.Host))
        return Fail(error, QStringLiteral("The host name \"%1\" cannot be trusted.").arg(identity.Host));
    if (identity.Port < 1 || identity.Port > 65535)
        return Fail(error, QStringLiteral("The port %1 is not valid.").arg(identity.Port));
    if (!IsListableKeyType(identity.KeyType) || identity.Key.isEmpty())
        return Fail(error, QStringLiteral("The server's host key is not valid."));
    const QByteArray line = ListedName(identity.Host.toLower().toUtf8(), identity.Port) + ' ' + identity.KeyType + ' ' +
                            identity.Key.toBase64();
    return AppendLine(m_own, line, error);
}

bool TServerTrust::IsCertificateTrusted(const QString& host, int port, const QString& fingerprint) const
{
    if (host.isEmpty() || fingerprint.isEmpty()) return false;
    const QByteArray folded = host.toLower().toUtf8();
    const QByteArray wantedPort = QByteArray::number(port);
    const QByteArray wanted = fingerprint.toUpper().toLatin1();
    bool trusted = false;
    ForEachEntry(ListForChecking(m_certificates), [&](const QList<QByteArray>& fields) {
        if (fields.size() >= 3 && fields[1] == wantedPort && fields[2].toUpper() == wanted &&
            Folded(fields[0]) == folded)
            trusted = true;
    });
    return trusted;
}

bool TServerTrust::TrustCertificate(const TServerIdentity& identity, QString* error) const
{
    if (!IsListableHost(identity.Host))
        return Fail(error, QStringLiteral("The host name \"%1\" cannot be trusted.").arg(identity.Host));
    if (identity.Port < 1 || identity.Port > 65535)
        return Fail(error, QStringLiteral("The port %1 is not valid.").arg(identity.Port));
    // The certificate itself, when it is given, says which fingerprint is trusted.
    const QString fingerprint =
        identity.Key.isEmpty() ? identity.Fingerprint.toUpper() : CertificateFingerprint(identity.Key);
    static const QRegularExpression Form(QStringLiteral("^[0-9A-F]{2}(:[0-9A-F]{2}){31}$"));
    if (!Form.match(fingerprint).hasMatch())
        return Fail(error, QStringLiteral("The server's certificate fingerprint is not valid."));
    const QByteArray line =
        identity.Host.toLower().toUtf8() + ' ' + QByteArray::number(identity.Port) + ' ' + fingerprint.toLatin1();
    return AppendLine(m_certificates, line, error);
}
