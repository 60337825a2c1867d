#pragma once
// The two places of the key that protects the stored FTP passwords: the desktop's keychain and a
// key file only its owner can read. Used by PasswordProtection.cpp; nothing here sees a password.

#include <QByteArray>
#include <QString>

#include <optional>

// The size of the key in bytes (AES-256).
inline constexpr int PasswordKeySize = 32;

// ---- keychain ------------------------------------------------------------------------------------

enum class TKeychainAnswer {
    Found,    // the key was read
    Missing,  // the keychain works and holds no key for the service
    Failed    // no keychain service, no answer in time, or another error
};

// Reads the key of service from the keychain. Throws EInOutError when the keychain holds a value
// that is not a key (the wrong size): replacing it would lose the passwords protected with it.
TKeychainAnswer ReadKeychainKey(const QString& service, QByteArray& key);

// Stores key for service in the keychain. False when the keychain did not take it.
bool WriteKeychainKey(const QString& service, const QByteArray& key);

// Removes the key of service from the keychain (tests clean up with it). False when that failed.
bool DeleteKeychainKey(const QString& service);

// ---- key file ------------------------------------------------------------------------------------

// The key in the file at path; none when there is no file. Throws EInOutError when the file
// cannot be read, is not a regular file or does not hold exactly PasswordKeySize bytes.
std::optional<QByteArray> ReadKeyFile(const QString& path);

// Makes the key file at path holding key, mode 0600 from the start, its folder made as needed.
// The file appears complete or not at all. When another process made the file first, its key is
// kept and returned; otherwise key is returned. Throws EInOutError when the file cannot be made.
QByteArray CreateKeyFile(const QString& path, const QByteArray& key);
