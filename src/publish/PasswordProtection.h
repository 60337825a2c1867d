#pragma once
// The FTP password of a project is kept in the project file only in a protected form: encrypted
// with AES-256-GCM under a key of the user's own, then written as Base64 after a prefix that marks
// the form and the id of the key. The keys live in the desktop's keychain (Secret Service); where
// no keychain service runs the key lives in a key file that only the user can read, in the user's
// data folder. So only the same user on the same machine reads the password back.
//
// Project files written by older versions hold the password with every byte shifted by a fixed
// amount (UnscrambleText); such a value is still read, and is written in the protected form the
// next time the properties are confirmed while a key can be had.
//
// The password never reaches a log, a message or an error text.

#include <QByteArray>
#include <QString>

#include <optional>

struct TProfileRecord;

// The prefix of the protected form in the project file. The whole value is "vpw1:<id>:<Base64>":
// <id> names the key, either a keychain key's id (8 lower-case hex digits) or "file" for the key
// file's key, and the Base64 holds nonce | ciphertext | tag.
inline constexpr char ProtectedPasswordPrefix[] = "vpw1:";

// Where the keys are looked for and kept. A new value is protected with the keychain's current key
// (the one the entry "FTP password key id" of KeychainService names), else with the key in KeyFile;
// only when neither is there is a new key (32 random bytes) made: in the keychain when it answers,
// under a new id in an entry of its own, so a keychain key is never replaced; otherwise in the key
// file (mode 0600, its folder made as needed, never replaced either). A stored value names its key,
// so it reads back with that key wherever it is kept, also after the current key changed. The
// keychain is asked in a local event loop, so it needs a QCoreApplication; without one only the key
// file is used. A keychain that fails only after a long wait is not asked again in the same run.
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
// protected form, the unshifted text of the older form (decoded like every other field of the
// project file, in the locale's 8-bit encoding). None when a protected value cannot be decrypted
// (another user's or machine's key, a damaged value, its key not to be had) or an older value does
// not decode: the caller keeps the stored value. Only the key the value names is read; a key is never made. Throws
// EInOutError when that key is damaged or is in a key file that cannot be read.
std::optional<QString> RevealPassword(const QByteArray& stored, const TPasswordKeyPlace& place);
