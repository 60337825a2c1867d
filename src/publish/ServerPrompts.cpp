/*
 * Turns the outcome of a run that could not connect into a question or an error for the user, and
 * fetches the password such a run needs. DecideOnNotConnected branches on the identity in the
 * outcome: none means a plain failure, a changed one is refused, and an untrusted one is put to
 * the user and handed to TServerTrust. Its result tells the caller whether trust was stored, so
 * that another run makes sense. The password functions stand apart from this: one reads the
 * project file, the other prompts.
 */
#include "publish/ServerPrompts.h"

#include "core/IniFile.h"
#include "project/ProjectFile.h"
#include "workbench/Prompter.h"

namespace {

const QString PasswordCaption = QStringLiteral("Server Password");
// %1: the server's address (with the user).
const QString PasswordPrompt = QStringLiteral("Password for %1 (it is not stored):");
const QString UnknownHostKey = QStringLiteral("The server %1 (port %2) is not known on this computer yet.") +
                               MessageLineBreak + QStringLiteral("Its %3 host key has the fingerprint") +
                               MessageLineBreak + QStringLiteral("%4");
const QString UntrustedCertificate =
    QStringLiteral("The certificate of %1 (port %2) is not vouched for by an authority this computer trusts.") +
    MessageLineBreak + QStringLiteral("Subject: %3") + MessageLineBreak + QStringLiteral("SHA-256 fingerprint: %4");
const QString NotKept = QStringLiteral("The server's identity could not be kept as trusted.");
const QString TrustAsk = QStringLiteral("Trust this server and go on?");
const QString ChangedKey =
    QStringLiteral("The host key of %1 (port %2) has changed! Its %3 key now has the fingerprint") + MessageLineBreak +
    QStringLiteral("%4") + MessageLineBreak +
    QStringLiteral("Someone may be in between. Nothing was sent. If the server's key was replaced on purpose, remove "
                   "its old key from %5 or %6.");
// The log line of a run that did not connect: %1 the server's address, %2 why.
const QString NotConnectedLine = QStringLiteral("Not connected to %1: %2");
const QString NotConnectedMessage = QStringLiteral("Not connected to %1") + MessageLineBreak + QStringLiteral("%2");

// The message break goes first, since replacing line feeds before it could split a break that
// contains one. "Refused", a break and "Try later" become "Refused: Try later".
QString OneLine(QString text)
{
    return text.replace(MessageLineBreak, QStringLiteral(": "))
        .replace(QLatin1Char('\n'), QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '));
}

}  // namespace

std::optional<QString> StoredServerPassword(const QString& projectFile, const TPasswordKeyPlace& keyPlace)
{
    try {
        const QByteArray stored = ReadFtpSettings(TBigIniFile(projectFile)).Password;
        if (stored.isEmpty()) return std::nullopt;
        std::optional<QString> password = RevealPassword(stored, keyPlace);
        // An empty password counts as none, so the caller has a single case in which to ask.
        if (password && password->isEmpty()) return std::nullopt;
        return password;
    } catch (const EInOutError&) {
        // The project or the key cannot be read: the same as no stored password, the user is asked.
        return std::nullopt;
    }
}

std::optional<QString> AskServerPassword(TPrompter& prompter, const TUploadServer& server)
{
    QString password;
    if (!prompter.PasswordQuery(PasswordCaption, PasswordPrompt.arg(UploadServerAddress(server)), password))
        return std::nullopt;
    // Unlike a stored password, an empty one accepted here is returned as it is; none means
    // cancelled.
    return password;
}

QString TrustQuestion(const TServerIdentity& identity)
{
    const QString port = QString::number(identity.Port);
    // One arg call fills all four places in a single pass, so a "%4" inside a certificate's
    // subject stays plain text.
    const QString what =
        identity.Kind == TServerIdentity::Certificate
            ? UntrustedCertificate.arg(identity.Host, port, identity.Subject, identity.Fingerprint)
            : UnknownHostKey.arg(identity.Host, port, QString::fromLatin1(identity.KeyType), identity.Fingerprint);
    return what + MessageLineBreak + MessageLineBreak + TrustAsk;
}

QString ChangedKeyMessage(const TServerIdentity& identity, const TServerTrust& trust)
{
    // Both files are named because CheckHostKey reads both, and the old key may be in either.
    return ChangedKey.arg(identity.Host, QString::number(identity.Port), QString::fromLatin1(identity.KeyType),
                          identity.Fingerprint, trust.UserKnownHostsFile(), trust.OwnKnownHostsFile());
}

bool DecideOnNotConnected(TPrompter& prompter, const TServerTrust& trust, const TUploadServer& server,
                          const TPublishOutcome& outcome, const std::function<void(const QString&)>& log)
{
    const TServerIdentity& identity = outcome.Untrusted;
    if (identity.Kind == TServerIdentity::None) {
        const QString address = UploadServerAddress(server);
        if (log) log(NotConnectedLine.arg(address, OneLine(outcome.Message)));
        prompter.ShowError(NotConnectedMessage.arg(address, outcome.Message));
        return false;
    }
    // This must return before the question: once the new key was appended, CheckHostKey would
    // answer Known, as a listed match outranks another key for the host.
    if (identity.Changed) {
        const QString message = ChangedKeyMessage(identity, trust);
        if (log) log(OneLine(message));
        prompter.ShowError(message);
        return false;
    }
    // Any answer but Yes ends here, with nothing stored, logged or shown.
    if (prompter.AskQuestion(TrustQuestion(identity)) != TModalResult::Yes) return false;
    QString error;
    const bool kept = identity.Kind == TServerIdentity::Certificate ? trust.TrustCertificate(identity, &error)
                                                                    : trust.TrustHostKey(identity, &error);
    // When storing fails the result is false, although the user said Yes.
    if (!kept) prompter.ShowError(error.isEmpty() ? NotKept : error);
    return kept;
}
