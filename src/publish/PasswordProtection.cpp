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

// The stored form after the prefix is Base64 of nonce | ciphertext | tag.
constexpr int NonceSize = 12;
constexpr int TagSize = 16;
// The prefix without its colon is bound to the ciphertext as associated data, so a value cannot be
// passed off as another version of the form.
constexpr char AssociatedData[] = "vpw1";
static_assert(sizeof(ProtectedPasswordPrefix) == sizeof(AssociatedData) + 1);

using TCipher = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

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

// nonce | ciphertext | tag of clear under key.
QByteArray Encrypt(const QByteArray& key, const QByteArray& clear)
{
    const QByteArray nonce = RandomBytes(NonceSize);
    QByteArray sealed = nonce;
    sealed.resize(NonceSize + clear.size() + TagSize);
    unsigned char* out = Bytes(sealed) + NonceSize;
    TCipher cipher(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int length = 0;
    int finalLength = 0;
    const bool done =
        cipher && EVP_EncryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) == 1 &&
        EVP_EncryptInit_ex(cipher.get(), nullptr, nullptr, Bytes(key), Bytes(nonce)) == 1 &&
        EVP_EncryptUpdate(cipher.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(AssociatedData),
                          int(std::strlen(AssociatedData))) == 1 &&
        EVP_EncryptUpdate(cipher.get(), out, &length, Bytes(clear), int(clear.size())) == 1 &&
        EVP_EncryptFinal_ex(cipher.get(), out + length, &finalLength) == 1 && length + finalLength == clear.size() &&
        EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_GET_TAG, TagSize, out + clear.size()) == 1;
    if (!done) throw EInOutError(QStringLiteral("The password could not be encrypted."));
    return sealed;
}

// The clear bytes of nonce | ciphertext | tag under key; none when the tag does not match.
std::optional<QByteArray> Decrypt(const QByteArray& key, const QByteArray& sealed)
{
    if (sealed.size() < NonceSize + TagSize) return std::nullopt;
    const int size = int(sealed.size()) - NonceSize - TagSize;
    const unsigned char* in = Bytes(sealed) + NonceSize;
    QByteArray clear(size, '\0');
    QByteArray tag = sealed.right(TagSize);
    TCipher cipher(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int length = 0;
    int finalLength = 0;
    const bool done =
        cipher && EVP_DecryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) == 1 &&
        EVP_DecryptInit_ex(cipher.get(), nullptr, nullptr, Bytes(key), Bytes(sealed)) == 1 &&
        EVP_DecryptUpdate(cipher.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(AssociatedData),
                          int(std::strlen(AssociatedData))) == 1 &&
        EVP_DecryptUpdate(cipher.get(), Bytes(clear), &length, in, size) == 1 &&
        EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_TAG, TagSize, Bytes(tag)) == 1 &&
        EVP_DecryptFinal_ex(cipher.get(), Bytes(clear) + length, &finalLength) == 1 && length + finalLength == size;
    if (!done) {
        OPENSSL_cleanse(Bytes(clear), size_t(clear.size()));
        return std::nullopt;
    }
    return clear;
}

// The key to protect a new value with: the keychain's, else the key file's, else a new one kept in
// the keychain when it works and in the key file otherwise.
QByteArray KeyForProtection(const TPasswordKeyPlace& place)
{
    QByteArray key;
    TKeychainAnswer answer = TKeychainAnswer::Failed;
    if (place.UseKeychain) {
        answer = ReadKeychainKey(place.KeychainService, key);
        if (answer == TKeychainAnswer::Found) return key;
    }
    if (!place.KeyFile.isEmpty()) {
        if (std::optional<QByteArray> fileKey = ReadKeyFile(place.KeyFile)) return *fileKey;
    }
    key = RandomBytes(PasswordKeySize);
    if (answer == TKeychainAnswer::Missing && WriteKeychainKey(place.KeychainService, key)) return key;
    if (place.KeyFile.isEmpty())
        throw EInOutError(QStringLiteral("There is no keychain and no key file to keep the password key in."));
    return CreateKeyFile(place.KeyFile, key);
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
    const QByteArray key = KeyForProtection(place);
    QByteArray text = clear.toUtf8();
    const QByteArray sealed = Encrypt(key, text);
    OPENSSL_cleanse(Bytes(text), size_t(text.size()));
    return QByteArray(ProtectedPasswordPrefix) + sealed.toBase64();
}

std::optional<QString> RevealPassword(const QByteArray& stored, const TPasswordKeyPlace& place)
{
    if (stored.isEmpty()) return QString();
    if (!stored.startsWith(ProtectedPasswordPrefix)) return QString::fromLatin1(UnscrambleText(stored, ScrambleAmount));

    const QByteArray encoded = stored.mid(int(std::strlen(ProtectedPasswordPrefix)));
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < NonceSize + TagSize) return std::nullopt;

    // Either key may have protected it: the keychain's, or the file's made while no keychain ran.
    QByteArray key;
    if (place.UseKeychain && ReadKeychainKey(place.KeychainService, key) == TKeychainAnswer::Found) {
        if (std::optional<QByteArray> clear = Decrypt(key, decoded.decoded)) return QString::fromUtf8(*clear);
    }
    if (!place.KeyFile.isEmpty()) {
        if (const std::optional<QByteArray> fileKey = ReadKeyFile(place.KeyFile)) {
            if (std::optional<QByteArray> clear = Decrypt(*fileKey, decoded.decoded)) return QString::fromUtf8(*clear);
        }
    }
    return std::nullopt;
}
