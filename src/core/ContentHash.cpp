/*
 * Computes SHA-256 through OpenSSL, with one path for bytes, files and lists of parts: NewContext
 * starts a hash, updates feed it and Finish reads it out. A finished context takes no more data,
 * so a TContentDigest gives its Result once, after the last Add.
 */
#include "ContentHash.h"

#include "core/FileIO.h"

#include <openssl/evp.h>

#include <cerrno>
#include <vector>

#include <unistd.h>

namespace {

struct TContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using TContext = std::unique_ptr<EVP_MD_CTX, TContextFree>;

TContext NewContext()
{
    TContext context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) throw std::bad_alloc();
    return context;
}

QByteArray Finish(EVP_MD_CTX* context)
{
    // The buffer has room for the largest digest OpenSSL knows and is then cut to the size
    // reported, 32 bytes for SHA-256.
    QByteArray hash(EVP_MAX_MD_SIZE, '\0');
    unsigned int size = 0;
    EVP_DigestFinal_ex(context, reinterpret_cast<unsigned char*>(hash.data()), &size);
    hash.resize(int(size));
    return hash;
}

}  // namespace

QByteArray ContentHash(const QByteArray& data)
{
    const TContext context = NewContext();
    EVP_DigestUpdate(context.get(), data.constData(), size_t(data.size()));
    return Finish(context.get());
}

bool FileContentHash(int fd, QByteArray* hash, QString* error)
{
    const TContext context = NewContext();
    // One buffer a thread, kept: a new large one for every file costs more than hashing a small file.
    thread_local std::vector<char> buffer(256 * 1024);
    off_t offset = 0;
    for (;;) {
        // pread takes its own offset and leaves the file position alone. It may return fewer bytes
        // than asked for, so the offset moves on by n and only a result of 0 means the end.
        const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), offset);
        if (n < 0) {
            // A signal interrupted the call before it read anything, so the same offset is tried
            // again.
            if (errno == EINTR) continue;
            if (error) *error = SystemErrorText(errno);
            return false;
        }
        if (n == 0) break;
        EVP_DigestUpdate(context.get(), buffer.data(), size_t(n));
        offset += n;
    }
    *hash = Finish(context.get());
    return true;
}

struct TContentDigest::TState {
    TContext Context = NewContext();
};

TContentDigest::TContentDigest() : m_state(std::make_unique<TState>()) {}
// Defined here because unique_ptr can delete a TState only where the type is complete.
TContentDigest::~TContentDigest() = default;

TContentDigest& TContentDigest::Add(const QByteArray& part)
{
    // The parts "ab", "c" are hashed as "2:ab1:c" and "a", "bc" as "1:a2:bc". The colon ends the
    // number, so digits at the start of a part cannot be read as its length.
    const QByteArray length = QByteArray::number(part.size()) + ':';
    EVP_DigestUpdate(m_state->Context.get(), length.constData(), size_t(length.size()));
    EVP_DigestUpdate(m_state->Context.get(), part.constData(), size_t(part.size()));
    return *this;
}

QByteArray TContentDigest::Result()
{
    return Finish(m_state->Context.get());
}
