#include "SysHelpers.h"

#include "Platform.h"
#include "TextCase.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPair>
#include <QSet>

#include <sys/stat.h>

QString GetTempFolder()
{
    return AddBackslash(QDir::toNativeSeparators(QDir::tempPath()));
}

QString GetLoginUserName()
{
    return PlatformLoginName();
}

QString GetMachineName()
{
    return PlatformMachineName();
}

QString GetShellFolder(const QString& folderName)
{
    QString value;
    if (folderName.compare(QStringLiteral("AppData"), Qt::CaseInsensitive) == 0)
        value = QDir::toNativeSeparators(PlatformUserDataFolder());
    if (value.isEmpty()) return QString(QDir::separator());
    return AddBackslash(value);
}

QString AddBackslash(const QString& path)
{
    if (path.isEmpty()) return path;
    const QChar last = path.back();
    if (last == QDir::separator() || last == QLatin1Char('/')) return path;
    return path + QDir::separator();
}

QByteArray UrlEncode(const QByteArray& text)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) out.append(ch);
        else if (c == ' ') out.append("%20");
        else out.append('%').append(hex[c >> 4]).append(hex[c & 15]);
    }
    return out;
}

QString TrimText(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start].unicode() <= 0x20) ++start;
    while (end > start && text[end - 1].unicode() <= 0x20) --end;
    return text.mid(start, end - start);
}

QByteArray TrimText(const QByteArray& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && static_cast<unsigned char>(text[start]) <= 0x20) ++start;
    while (end > start && static_cast<unsigned char>(text[end - 1]) <= 0x20) --end;
    return text.mid(start, end - start);
}

namespace {

// A folder's identity on its device, so that a folder reached again through a link is known.
using TFolderId = QPair<quint64, quint64>;

bool FolderId(const QString& folder, TFolderId& id)
{
    struct stat status {};
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0) return false;
    id = TFolderId(quint64(status.st_dev), quint64(status.st_ino));
    return true;
}

// Lists folder and, when recurse is set, the folders below it that were not listed yet: a link
// back to a folder on the way (or to one met before) is searched once only.
void SearchFolder(const QString& folder, QStringList& list, const QString& mask, bool recurse, QSet<TFolderId>& visited)
{
    TFolderId id;
    if (recurse && FolderId(folder, id)) {
        if (visited.contains(id)) return;
        visited.insert(id);
    }
    const QString base = AddBackslash(folder);
    // Hidden entries, and system entries (sockets, devices, broken links), are left out.
    const QDir dir(base);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    const bool everything = mask == QLatin1String("*.*");
    const QString masks = QStringLiteral("   ") + mask.toUpper();
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (entry.isDir()) {
            if (recurse) SearchFolder(base + name, list, mask, recurse, visited);
            continue;
        }
        if (everything) {
            list.append(base + name);
            continue;
        }
        const QString trimmed = TrimText(name);
        const qsizetype dot = trimmed.lastIndexOf(QLatin1Char('.'));
        if (dot < 0) continue;
        if (masks.contains(trimmed.mid(dot).toUpper())) list.append(base + name);
    }
}

}  // namespace

bool FindFiles(const QString& folder, QStringList& list, const QString& mask, bool recurse)
{
    try {
        QSet<TFolderId> visited;
        SearchFolder(folder, list, mask, recurse, visited);
        return true;
    } catch (...) {
        list.clear();
        return false;
    }
}

QByteArray UnscrambleText(const QByteArray& text, int amount)
{
    if (TrimText(text).isEmpty()) return QByteArray();
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) out[i] = char((static_cast<unsigned char>(text[i]) - amount) & 0xFF);
    return out;
}

// Positions below count from 1, as in the description of the rules:
//  1. An empty address gives empty parts.
//  2. p is where the first "://" starts. A scheme before it may only hold lower-case ASCII
//     letters, digits, "+", "-" and "."; otherwise there is no scheme and it is "http".
//  3. The remainder starts after "://"; or the address is an absolute path ("/x..." is all path);
//     or it starts with "http:" (then "http:x..." is all path after "http:"); or "mailto:".
//  4-10. The remainder's first "/" starts the path. Before it, the last ":" and the last "@"
//     separate user and password, host and port.
TUrlParts SplitUrl(const QString& address)
{
    TUrlParts u;
    if (address.isEmpty()) return u;

    qsizetype p = address.indexOf(QLatin1String("://")) + 1;
    if (p > 0) {
        for (qsizetype i = 0; i < p - 1; ++i) {
            const QChar c = address[i];
            const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                            (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') ||
                            c == QLatin1Char('-') || c == QLatin1Char('.');
            if (!ok) {
                p = 0;
                u.Scheme = QStringLiteral("http");
                break;
            }
        }
    }

    qsizetype s;
    if (p > 0) {
        u.Scheme = address.left(p - 1);
        s = p + 2;
    } else if (address.startsWith(QLatin1Char('/'))) {
        u.Scheme = QStringLiteral("http");
        if (address.size() > 1 && address[1] != QLatin1Char('/')) {
            u.Path = address;
            return u;
        }
        s = 1;
    } else if (address.left(5).toLower() == QLatin1String("http:")) {
        u.Scheme = QStringLiteral("http");
        if (address.size() > 6 && address[6] != QLatin1Char('/')) {
            u.Path = address.mid(5);
            return u;
        }
        s = 6;
    } else if (address.left(7).toLower() == QLatin1String("mailto:")) {
        u.Scheme = QStringLiteral("mailto");
        s = address.indexOf(QLatin1Char(':')) + 1;
    } else {
        s = 0;
    }

    const QString r = address.mid(s);
    const qsizetype slash = r.indexOf(QLatin1Char('/'));
    if (slash >= 0) u.Path = r.mid(slash);
    QString a = slash >= 0 ? r.left(slash) : r;

    const qsizetype c = a.lastIndexOf(QLatin1Char(':')) + 1;
    const qsizetype t = a.lastIndexOf(QLatin1Char('@')) + 1;
    if (c == 0 && t == 0) {
        u.Host = a;
        return u;
    }
    if (c > t) {
        u.Port = a.mid(c);
        u.Host = a.mid(t, c - t - 1);
        if (t == 0) return u;
        a = a.left(t - 1);
    } else {
        u.Host = a.mid(t);
        a = a.left(t - 1);
    }
    const qsizetype k = a.indexOf(QLatin1Char(':')) + 1;
    if (k == 0) {
        u.User = a;
    } else {
        u.User = a.left(k - 1);
        u.Password = a.mid(k);
    }
    return u;
}

QString UrlScheme(const QString& address)
{
    const qsizetype colon = address.indexOf(QLatin1Char(':'));
    if (colon < 0) return QString();
    return TrimText(address.left(colon + 1));
}

QString UrlHost(const QString& address)
{
    return SplitUrl(address).Host;
}

QString UrlDocument(const QString& address)
{
    const QString path = SplitUrl(address).Path;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype question = path.indexOf(QLatin1Char('?'));
    if (question < 0) return TrimText(path.mid(slash + 1));
    if (slash > question) return QString();
    return TrimText(path.mid(slash + 1, question - slash - 1));
}

QByteArray ReplaceAllText(const QByteArray& text, const QByteArray& search, const QByteArray& replacement)
{
    if (search.isEmpty() || text.isEmpty()) return text;
    qsizetype length = 0;
    qsizetype found = FindNoCase(text, search, 0, &length);
    if (found < 0) return text;
    QByteArray result;
    result.reserve(text.size());
    qsizetype pos = 0;
    while (found >= 0) {
        result.append(text.constData() + pos, found - pos);
        result.append(replacement);
        pos = found + length;
        found = FindNoCase(text, search, pos, &length);
    }
    result.append(text.constData() + pos, text.size() - pos);
    return result;
}
