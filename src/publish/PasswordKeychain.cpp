// The key in the desktop's keychain, through QtKeychain. Its jobs answer asynchronously: each is
// run to its end in a local event loop, with a time limit so a keychain that never answers (a
// prompt nobody sees) does not hang the program.

#include "PasswordKeys.h"

#include "core/InOutError.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <atomic>
#include <memory>

namespace {

// The name of the key's entry under the service.
const QString KeyName = QStringLiteral("FTP password key");

// How long a job may take. A keychain that is there answers at once; the wait only covers one
// that has to start first or asks the user to unlock it.
constexpr int JobTimeLimitMs = 30000;

// Set once a job did not end in time: QtKeychain runs its jobs one after another, so every later
// job would wait behind that one. The keychain is then left alone for the rest of the session.
std::atomic<bool> KeychainStalled{false};

// Whether a job can be run here: it needs the application's event loop, on the application's thread.
bool KeychainUsable()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && app->thread() == QThread::currentThread() && !KeychainStalled;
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
    job->setAutoDelete(false);
    job->start();
    if (!ended) loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!ended) {
        KeychainStalled = true;
        job->setAutoDelete(true);
        job.release();
    }
    return ended;
}

}  // namespace

TKeychainAnswer ReadKeychainKey(const QString& service, QByteArray& key)
{
    key.clear();
    if (!KeychainUsable()) return TKeychainAnswer::Failed;
    auto* read = new QKeychain::ReadPasswordJob(service);
    std::unique_ptr<QKeychain::Job> job(read);
    read->setKey(KeyName);
    if (!RunJob(job)) return TKeychainAnswer::Failed;
    if (read->error() == QKeychain::EntryNotFound) return TKeychainAnswer::Missing;
    if (read->error() != QKeychain::NoError) return TKeychainAnswer::Failed;
    const QByteArray data = read->binaryData();
    if (data.size() != PasswordKeySize)
        throw EInOutError(
            QStringLiteral("The keychain entry \"%1\" of %2 is not a valid password key. It is left as it "
                           "is: the FTP passwords protected with it need it.")
                .arg(KeyName, service));
    key = data;
    return TKeychainAnswer::Found;
}

bool WriteKeychainKey(const QString& service, const QByteArray& key)
{
    if (!KeychainUsable()) return false;
    auto* write = new QKeychain::WritePasswordJob(service);
    std::unique_ptr<QKeychain::Job> job(write);
    write->setKey(KeyName);
    write->setBinaryData(key);
    return RunJob(job) && write->error() == QKeychain::NoError;
}

bool DeleteKeychainKey(const QString& service)
{
    if (!KeychainUsable()) return false;
    auto* remove = new QKeychain::DeletePasswordJob(service);
    std::unique_ptr<QKeychain::Job> job(remove);
    remove->setKey(KeyName);
    return RunJob(job) && remove->error() == QKeychain::NoError;
}
