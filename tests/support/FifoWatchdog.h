#pragma once
// A time limit for code that must never wait on a FIFO: once the limit has passed, a watchdog
// thread keeps opening the FIFO's writing end, which releases a reader blocked on it (it then
// reads the end of the data), and Expired() turns true. A test that would hang fails instead.

#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

class TFifoWatchdog {
public:
    explicit TFifoWatchdog(const QString& fifo, std::chrono::seconds limit = std::chrono::seconds(20))
        : m_fifo(QFile::encodeName(fifo)), m_thread([this, limit] { Watch(limit); })
    {}
    ~TFifoWatchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    TFifoWatchdog(const TFifoWatchdog&) = delete;
    TFifoWatchdog& operator=(const TFifoWatchdog&) = delete;

    bool Expired() const
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        return m_expired;
    }

private:
    void Watch(std::chrono::seconds limit)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        if (m_wake.wait_for(lock, limit, [this] { return m_stop; })) return;
        m_expired = true;
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_stop; })) {
            const int writer = ::open(m_fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) ::close(writer);
        }
    }

    QByteArray m_fifo;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_expired = false;
    std::thread m_thread;  // last: it starts once the rest is ready
};
