#pragma once
// What the dialogs ask and tell the user about the server a site is uploaded to: the warning
// about plain FTP, the password when none is stored, and the decision on a server whose host key
// or certificate is not trusted yet. The password is never part of a message or a log line.

#include "publish/PasswordProtection.h"
#include "publish/PublishEngine.h"
#include "publish/ServerTrust.h"
#include "publish/UploadServer.h"

#include <QString>

#include <functional>
#include <optional>

class TPrompter;

// Shown while plain FTP is the protocol.
inline const QString PlainFtpWarning = QStringLiteral(
    "Plain FTP sends the password and the files unencrypted. Choose FTPS or SFTP where the server offers them.");

// The password stored in the project file, revealed: none when none is stored (or an empty one)
// or when it cannot be revealed here (another user's or computer's, its key missing or damaged).
// Asks the keychain in a local event loop: call it on the window's thread.
std::optional<QString> StoredServerPassword(const QString& projectFile, const TPasswordKeyPlace& keyPlace);

// Asks for the password of server with a password input; none when the user cancels.
std::optional<QString> AskServerPassword(TPrompter& prompter, const TUploadServer& server);

// The question on an identity the user has not trusted yet: the host, port, key type and
// fingerprint (a certificate's subject and fingerprint), ending "Trust this server and go on?".
QString TrustQuestion(const TServerIdentity& identity);
// The error for a host key that differs from the listed one: its fingerprint, and that nothing was sent.
QString ChangedKeyMessage(const TServerIdentity& identity, const TServerTrust& trust);

// A run (or dry run) that ended with NotConnected: a server not trusted yet is asked about and,
// when the user trusts it, kept as trusted (true: run again); a changed host key, and every other
// failure, is shown as an error (false). Other failures also go to log, with the server's address.
bool DecideOnNotConnected(TPrompter& prompter, const TServerTrust& trust, const TUploadServer& server,
                          const TPublishOutcome& outcome, const std::function<void(const QString&)>& log);
