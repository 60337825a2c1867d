#pragma once
// Content hashes (SHA-256) of bytes and of open files, and a digest made of several parts, for
// telling whether a file is still what was written earlier. Hashes are 32 raw bytes.

#include <QByteArray>
#include <QString>

#include <memory>

QByteArray ContentHash(const QByteArray& data);

// The hash of everything an open file holds, read from its start (the file position is left as it
// was). False, with the system's message in error, when it cannot be read.
bool FileContentHash(int fd, QByteArray* hash, QString* error = nullptr);

// A digest of parts added in turn; each part is taken with its length, so no two lists of parts
// give the same input.
class TContentDigest {
public:
    TContentDigest();
    ~TContentDigest();
    TContentDigest(const TContentDigest&) = delete;
    TContentDigest& operator=(const TContentDigest&) = delete;

    TContentDigest& Add(const QByteArray& part);
    QByteArray Result();

private:
    struct TState;
    std::unique_ptr<TState> m_state;
};
