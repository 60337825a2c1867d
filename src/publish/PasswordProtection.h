#pragma once
// The FTP password of a project is kept in the project file only in a protected form: encrypted
// with AES-256-GCM under a key of the user's own, then written as Base64 after a prefix that marks
// the form. The key lives in the desktop's keychain (Secret Service); where no keychain service
// runs it lives in a key file that only the user can read, in the user's data folder. So only the
// same user on the same machine reads the password back.
//
// Project files written by older versions hold the password with every byte shifted by a fixed
// amount (UnscrambleText); such a value is still read, and is written in the protected form the
// next time the properties are confirmed.
//
// The password never reaches a log, a message or an error text.

#include <QByteArray>
#include <QString>

#include <optional>

struct TProfileRecord;

// The prefix of the protected form in the project file.
inline constexpr char ProtectedPasswordPrefix[] = "vpw1:";

// Where the key is looked for and kept. The key (32 random bytes) is looked for in the keychain
// under KeychainService, then in KeyFile, and the first found is used; only when neither holds one
// is a new key made: in the keychain when the keychain works, otherwise in the key file (mode 0600,
// its folder made as needed). A stored value is read with either key, so a value protected while
// the keychain was away still reads once it is back. The keychain is asked in a local event loop,
// so it needs a QCoreApplication; without one only the key file is used.
struct TPasswordKeyPlace {
    QString KeychainService = QStringLiteral("Vellumo");
    QString KeyFile;          // full path of the fallback key file
    bool UseKeychain = true;  // false: the key file only (tests, machines without a desktop)
};

// The program's place: the keychain service "Vellumo" and DataFolder + "password.key".
TPasswordKeyPlace DefaultPasswordKeyPlace(const TProfileRecord& profile);

// The value to store for a password typed by the user: empty for an empty password, otherwise the
// protected form. Throws EInOutError (without the password in its text) when no key can be had,
// for example when the key file cannot be written or is damaged (a damaged key file is never
// replaced: the passwords protected with it would be lost).
QByteArray ProtectPassword(const QString& clear, const TPasswordKeyPlace& place);

// The clear password of a stored value: empty for an empty value, the decrypted text of the
// protected form, the unshifted text of the older form. None when a protected value cannot be
// decrypted (another user's or machine's key, a damaged value, no key at all): the caller keeps the
// stored value. Never makes a key. Throws EInOutError when the key file it needs cannot be read or
// is damaged.
std::optional<QString> RevealPassword(const QByteArray& stored, const TPasswordKeyPlace& place);
