#include "PasswordProtection.h"

#include "publish/PasswordKeys.h"

#include "core/AppFolders.h"
#include "core/InOutError.h"
#include "core/SysHelpers.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <memory>

namespace {

// The stored form after the prefix is the key's id, a colon, then Base64 of nonce | ciphertext | tag.
constexpr int NonceSize = 12;
constexpr int TagSize = 16;
constexpr int KeyIdBytes = 4;  // a keychain key's id: 8 hex digits

// The id of values protected with the key file's key.
const QString KeyFileKeyId = QStringLiteral("file");

using TCipher = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

struct TPasswordKey {
    QString Id;
    QByteArray Key;
};

// The prefix and the key's id are bound to the ciphertext as associated data, so a value can be
// passed off neither as another version of the form nor as one of another key.
QByteArray AssociatedData(const QString& id)
{
    return QByteArray(ProtectedPasswordPrefix) + id.toLatin1();
}

const unsigned char* Bytes(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}

unsigned char* Bytes(QByteArray& data)
{
    return reinterpret_cast<unsigned char*>(data.data());
}

QByteArray RandomBytes(int size)
{
    QByteArray data(size, '\0');
    if (RAND_bytes(Bytes(data), size) != 1)
        throw EInOutError(QStringLiteral("The system's random number generator failed: the password cannot be "
                                         "protected."));
    return data;
}

// nonce | ciphertext | tag of clear under key, with the associated data ad.
QByteArray Encrypt(const QByteArray& key, const QByteArray& ad, const QByteArray& clear)
{
    const QByteArray nonce = RandomBytes(NonceSize);
    QByteArray sealed = nonce;
    sealed.resize(NonceSize + clear.size() + TagSize);
    unsigned char* out = Bytes(sealed) + NonceSize;
    TCipher cipher(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int length = 0;
    int finalLength = 0;
    const bool done = cipher && EVP_EncryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
                      EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) == 1 &&
                      EVP_EncryptInit_ex(cipher.get(), nullptr, nullptr, Bytes(key), Bytes(nonce)) == 1 &&
                      EVP_EncryptUpdate(cipher.get(), nullptr, &length, Bytes(ad), int(ad.size())) == 1 &&
                      EVP_EncryptUpdate(cipher.get(), out, &length, Bytes(clear), int(clear.size())) == 1 &&
                      EVP_EncryptFinal_ex(cipher.get(), out + length, &finalLength) == 1 &&
                      length + finalLength == clear.size() &&
                      EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_GET_TAG, TagSize, out + clear.size()) == 1;
    if (!done) throw EInOutError(QStringLiteral("The password could not be encrypted."));
    return sealed;
}

// The clear bytes of nonce | ciphertext | tag under key with the associated data ad; none when the
// tag does not match.
std::optional<QByteArray> Decrypt(const QByteArray& key, const QByteArray& ad, const QByteArray& sealed)
{
    if (sealed.size() < NonceSize + TagSize) return std::nullopt;
    const int size = int(sealed.size()) - NonceSize - TagSize;
    const unsigned char* in = Bytes(sealed) + NonceSize;
    QByteArray clear(size, '\0');
    QByteArray tag = sealed.right(TagSize);
    TCipher cipher(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int length = 0;
    int finalLength = 0;
    const bool done = cipher && EVP_DecryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
                      EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) == 1 &&
                      EVP_DecryptInit_ex(cipher.get(), nullptr, nullptr, Bytes(key), Bytes(sealed)) == 1 &&
                      EVP_DecryptUpdate(cipher.get(), nullptr, &length, Bytes(ad), int(ad.size())) == 1 &&
                      EVP_DecryptUpdate(cipher.get(), Bytes(clear), &length, in, size) == 1 &&
                      EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_TAG, TagSize, Bytes(tag)) == 1 &&
                      EVP_DecryptFinal_ex(cipher.get(), Bytes(clear) + length, &finalLength) == 1 &&
                      length + finalLength == size;
    if (!done) {
        OPENSSL_cleanse(Bytes(clear), size_t(clear.size()));
        return std::nullopt;
    }
    return clear;
}

// The key to protect a new value with: the keychain's current key, else the key file's, else a new
// one kept in the keychain when it answers and in the key file otherwise. A new keychain key gets a
// new id, so it is written to an entry of its own: a keychain that wrongly answers "no such entry"
// (a locked keyring whose unlock prompt was dismissed), or another instance of the program making
// its first key at the same time, never has a key replaced that stored values need.
TPasswordKey KeyForProtection(const TPasswordKeyPlace& place)
{
    TKeychainAnswer answer = TKeychainAnswer::Failed;
    if (place.UseKeychain) {
        QString id;
        answer = ReadKeychainKeyId(place.KeychainService, id);
        if (answer == TKeychainAnswer::Found) {
            QByteArray key;
            answer = ReadKeychainKey(place.KeychainService, id, key);
            if (answer == TKeychainAnswer::Found) return {id, key};
        }
    }
    if (!place.KeyFile.isEmpty()) {
        if (std::optional<QByteArray> fileKey = ReadKeyFile(place.KeyFile)) return {KeyFileKeyId, *fileKey};
    }
    const QByteArray key = RandomBytes(PasswordKeySize);
    if (answer == TKeychainAnswer::Missing) {
        const QString id = QString::fromLatin1(RandomBytes(KeyIdBytes).toHex());
        if (WriteKeychainKey(place.KeychainService, id, key)) {
            // Should the keychain not take the id, the next value gets a key of its own: nothing is lost.
            WriteKeychainKeyId(place.KeychainService, id);
            return {id, key};
        }
    }
    if (place.KeyFile.isEmpty())
        throw EInOutError(QStringLiteral("There is no keychain and no key file to keep the password key in."));
    return {KeyFileKeyId, CreateKeyFile(place.KeyFile, key)};
}

// The key a stored value names by id; none when it cannot be had here.
std::optional<QByteArray> KeyForReading(const QString& id, const TPasswordKeyPlace& place)
{
    if (id == KeyFileKeyId) return place.KeyFile.isEmpty() ? std::nullopt : ReadKeyFile(place.KeyFile);
    QByteArray key;
    if (IsKeychainKeyId(id) && place.UseKeychain &&
        ReadKeychainKey(place.KeychainService, id, key) == TKeychainAnswer::Found)
        return key;
    return std::nullopt;
}

// The older shifted form, read as the other fields of a project file are: in the locale's 8-bit
// encoding. Bytes that do not decode would come back as other bytes when the password is stored
// again, so such a value counts as one that cannot be read.
std::optional<QString> OlderPassword(const QByteArray& stored)
{
    const QByteArray bytes = UnscrambleText(stored, ScrambleAmount);
    QString clear = QString::fromLocal8Bit(bytes);
    if (clear.toLocal8Bit() != bytes) return std::nullopt;
    return clear;
}

}  // namespace

TPasswordKeyPlace DefaultPasswordKeyPlace(const TProfileRecord& profile)
{
    TPasswordKeyPlace place;
    place.KeyFile = profile.DataFolder + QStringLiteral("password.key");
    return place;
}

QByteArray ProtectPassword(const QString& clear, const TPasswordKeyPlace& place)
{
    if (clear.isEmpty()) return QByteArray();
    const TPasswordKey key = KeyForProtection(place);
    QByteArray text = clear.toUtf8();
    const QByteArray sealed = Encrypt(key.Key, AssociatedData(key.Id), text);
    OPENSSL_cleanse(Bytes(text), size_t(text.size()));
    return QByteArray(ProtectedPasswordPrefix) + key.Id.toLatin1() + ':' + sealed.toBase64();
}

std::optional<QString> RevealPassword(const QByteArray& stored, const TPasswordKeyPlace& place)
{
    if (stored.isEmpty()) return QString();
    if (!stored.startsWith(ProtectedPasswordPrefix)) return OlderPassword(stored);

    const QByteArray form = stored.mid(int(std::strlen(ProtectedPasswordPrefix)));
    const int colon = int(form.indexOf(':'));
    if (colon < 0) return std::nullopt;
    const QString id = QString::fromLatin1(form.left(colon));
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(form.mid(colon + 1), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < NonceSize + TagSize) return std::nullopt;

    const std::optional<QByteArray> key = KeyForReading(id, place);
    if (!key) return std::nullopt;
    if (std::optional<QByteArray> clear = Decrypt(*key, AssociatedData(id), decoded.decoded))
        return QString::fromUtf8(*clear);
    return std::nullopt;
}
