// The keys in the desktop's keychain, through QtKeychain. Its jobs answer asynchronously: each is
// run to its end in a local event loop, with a time limit so a keychain that never answers (a
// prompt nobody sees) does not hang the program.

#include "PasswordKeys.h"

#include "core/InOutError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <atomic>
#include <memory>

namespace {

// The names of the entries under the service: the keys, each with its id after the prefix, and
// the current key's id.
const QString KeyNamePrefix = QStringLiteral("FTP password key ");
const QString KeyIdName = QStringLiteral("FTP password key id");

constexpr int KeyIdSize = 8;

// How long a job may take. A keychain that is there answers at once; the wait only covers one
// that has to start first or asks the user to unlock it.
constexpr int JobTimeLimitMs = 30000;

// A failed answer that took this long is taken as a keychain that cannot answer in time.
constexpr int DefaultSlowFailureMs = 3000;
std::atomic<int> SlowFailureMs{DefaultSlowFailureMs};

// Set once a job did not end in time (QtKeychain runs its jobs one after another, so every later
// job would wait behind that one) or failed only after a long wait: the keychain is then left
// alone for the rest of the run.
std::atomic<bool> GivenUp{false};

// Whether a job can be run here: it needs the application's event loop, on the application's thread.
bool KeychainUsable()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && app->thread() == QThread::currentThread() && !GivenUp;
}

// Runs job to its end. False when it did not end in time: it is then left to delete itself when it
// ends, since QtKeychain may still call it.
bool RunJob(std::unique_ptr<QKeychain::Job>& job)
{
    bool ended = false;
    QEventLoop loop;
    QObject::connect(job.get(), &QKeychain::Job::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    QTimer::singleShot(JobTimeLimitMs, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    job->setAutoDelete(false);
    job->start();
    if (!ended) loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!ended) {
        GivenUp = true;
        job->setAutoDelete(true);
        job.release();
        return false;
    }
    const QKeychain::Error error = job->error();
    if (error != QKeychain::NoError && error != QKeychain::EntryNotFound && clock.elapsed() >= SlowFailureMs)
        GivenUp = true;
    return true;
}

QString KeyName(const QString& id)
{
    return KeyNamePrefix + id;
}

TKeychainAnswer ReadEntry(const QString& service, const QString& name, QByteArray& data)
{
    data.clear();
    if (!KeychainUsable()) return TKeychainAnswer::Failed;
    auto* read = new QKeychain::ReadPasswordJob(service);
    std::unique_ptr<QKeychain::Job> job(read);
    read->setKey(name);
    if (!RunJob(job)) return TKeychainAnswer::Failed;
    if (read->error() == QKeychain::EntryNotFound) return TKeychainAnswer::Missing;
    if (read->error() != QKeychain::NoError) return TKeychainAnswer::Failed;
    data = read->binaryData();
    return TKeychainAnswer::Found;
}

bool WriteEntry(const QString& service, const QString& name, const QByteArray& data)
{
    if (!KeychainUsable()) return false;
    auto* write = new QKeychain::WritePasswordJob(service);
    std::unique_ptr<QKeychain::Job> job(write);
    write->setKey(name);
    write->setBinaryData(data);
    return RunJob(job) && write->error() == QKeychain::NoError;
}

bool DeleteEntry(const QString& service, const QString& name)
{
    if (!KeychainUsable()) return false;
    auto* remove = new QKeychain::DeletePasswordJob(service);
    std::unique_ptr<QKeychain::Job> job(remove);
    remove->setKey(name);
    return RunJob(job) && remove->error() == QKeychain::NoError;
}

}  // namespace

bool IsKeychainKeyId(const QString& id)
{
    if (id.size() != KeyIdSize) return false;
    for (const QChar c : id) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    }
    return true;
}

TKeychainAnswer ReadKeychainKeyId(const QString& service, QString& id)
{
    id.clear();
    QByteArray data;
    const TKeychainAnswer answer = ReadEntry(service, KeyIdName, data);
    if (answer != TKeychainAnswer::Found) return answer;
    const QString read = QString::fromLatin1(data);
    if (!IsKeychainKeyId(read)) return TKeychainAnswer::Missing;
    id = read;
    return TKeychainAnswer::Found;
}

bool WriteKeychainKeyId(const QString& service, const QString& id)
{
    return WriteEntry(service, KeyIdName, id.toLatin1());
}

TKeychainAnswer ReadKeychainKey(const QString& service, const QString& id, QByteArray& key)
{
    key.clear();
    QByteArray data;
    const TKeychainAnswer answer = ReadEntry(service, KeyName(id), data);
    if (answer != TKeychainAnswer::Found) return answer;
    if (data.size() != PasswordKeySize)
        throw EInOutError(
            QStringLiteral("The keychain entry \"%1\" of %2 is not a valid password key. It is left as it "
                           "is: the FTP passwords protected with it need it.")
                .arg(KeyName(id), service));
    key = data;
    return TKeychainAnswer::Found;
}

bool WriteKeychainKey(const QString& service, const QString& id, const QByteArray& key)
{
    return WriteEntry(service, KeyName(id), key);
}

bool DeleteKeychainKey(const QString& service, const QString& id)
{
    return DeleteEntry(service, KeyName(id));
}

bool DeleteKeychainKeyId(const QString& service)
{
    return DeleteEntry(service, KeyIdName);
}

bool KeychainGivenUp()
{
    return GivenUp;
}

void SetKeychainSlowFailureMs(int ms)
{
    SlowFailureMs = ms < 0 ? DefaultSlowFailureMs : ms;
}

void RetryKeychain()
{
    GivenUp = false;
}
