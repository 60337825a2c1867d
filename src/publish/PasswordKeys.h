#pragma once
// The two places of the keys that protect the stored FTP passwords: the desktop's keychain and a
// key file only its owner can read. Used by PasswordProtection.cpp; nothing here sees a password.

#include <QByteArray>
#include <QString>

#include <optional>

// The size of a key in bytes (AES-256).
inline constexpr int PasswordKeySize = 32;

// ---- keychain ------------------------------------------------------------------------------------
//
// Each key in the keychain has an id of its own, 8 lower-case hex digits, and lives in the entry
// "FTP password key <id>" of the service. A key entry is only ever written under a new id, so
// writing one creates an entry and never replaces a key that a stored value still needs. The entry
// "FTP password key id" names the current key; it may be overwritten freely, since every stored
// value names the key it was protected with.

enum class TKeychainAnswer {
    Found,    // the entry was read
    Missing,  // the keychain answered that it holds no such entry (a locked keyring whose unlock
              // prompt was dismissed answers the same, so the entry may still be there)
    Failed    // no keychain service, no answer in time, or another error
};

// Whether id has the form of a keychain key's id.
bool IsKeychainKeyId(const QString& id);

// Reads the current key's id. Missing also when the entry holds no valid id: the entry is then
// overwritten with the next key's id, which loses nothing.
TKeychainAnswer ReadKeychainKeyId(const QString& service, QString& id);

// Makes id the current key's id. False when the keychain did not take it.
bool WriteKeychainKeyId(const QString& service, const QString& id);

// Reads the key with id. Throws EInOutError when the entry holds a value that is not a key (the
// wrong size): the passwords protected with it would be lost if it were replaced.
TKeychainAnswer ReadKeychainKey(const QString& service, const QString& id, QByteArray& key);

// Stores key under id, which must be new. False when the keychain did not take it.
bool WriteKeychainKey(const QString& service, const QString& id, const QByteArray& key);

// Remove the key with id, or the current key's id, from the keychain (tests clean up with them).
// False when that failed.
bool DeleteKeychainKey(const QString& service, const QString& id);
bool DeleteKeychainKeyId(const QString& service);

// A keychain that fails only after a long wait (a D-Bus call that times out) would freeze the
// program on every use, so after a failed answer that took KeychainSlowFailureMs or longer, or a
// job that did not end within its time limit, the keychain is no longer asked for the rest of the
// run. KeychainGivenUp says whether that happened. Tests set the limit (a negative value restores
// the program's) and ask again with RetryKeychain.
bool KeychainGivenUp();
void SetKeychainSlowFailureMs(int ms);
void RetryKeychain();

// ---- key file ------------------------------------------------------------------------------------

// The key in the file at path; none when there is no file. Throws EInOutError when the file
// cannot be read, is not a regular file or does not hold exactly PasswordKeySize bytes.
std::optional<QByteArray> ReadKeyFile(const QString& path);

// Makes the key file at path holding key, mode 0600 from the start, its folder made as needed.
// The file appears complete or not at all. When another process made the file first, its key is
// kept and returned; otherwise key is returned. Throws EInOutError when the file cannot be made.
QByteArray CreateKeyFile(const QString& path, const QByteArray& key);
