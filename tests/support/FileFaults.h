#pragma once
// Real file-system faults for tests that run as root too (as CI does): a full disk, and permission
// checks that root would otherwise pass.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

// The capabilities that let root read, write and search any file and change files it does not own.
inline constexpr int FileOverrideCapabilities[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};

// While it lives, the calling thread has none of the file-override capabilities in effect, so
// file permissions apply to it as to any user. Nothing changes for a user without them.
class TNoFileOverride {
public:
    TNoFileOverride()
    {
        if (syscall(SYS_capget, &m_header, m_saved) != 0) return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        for (int cap : FileOverrideCapabilities) reduced[cap / 32].effective &= ~(1u << (cap % 32));
        m_active = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~TNoFileOverride()
    {
        if (m_active) syscall(SYS_capset, &m_header, m_saved);
    }
    TNoFileOverride(const TNoFileOverride&) = delete;
    TNoFileOverride& operator=(const TNoFileOverride&) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_active = false;
};

// For a child process between fork and exec: removes the file-override capabilities for good, so
// the program it starts meets file permissions as any user does, even when it runs as root.
inline void DropFileOverrideForChild()
{
    for (int cap : FileOverrideCapabilities) prctl(PR_CAPBSET_DROP, cap, 0, 0, 0);
    prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) return;
    for (int cap : FileOverrideCapabilities) {
        data[cap / 32].effective &= ~(1u << (cap % 32));
        data[cap / 32].permitted &= ~(1u << (cap % 32));
        data[cap / 32].inheritable &= ~(1u << (cap % 32));
    }
    syscall(SYS_capset, &header, data);
}

// A folder in which writing fails as on a full disk once Fill() was called. Where the test may
// mount (root), a 16 KB tmpfs is mounted on the folder and Fill() fills it, so writes fail with
// "No space left on device". Elsewhere Fill() sets the process's file size limit to zero, so every
// write that would grow a file fails ("File too large"), in this process and in the processes it
// starts. Files written before Fill() stay readable. Everything is undone when it is released.
class TFullDisk {
public:
    explicit TFullDisk(const QString& folder) : m_folder(QDir::cleanPath(folder))
    {
        QDir().mkpath(m_folder);
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_folder).constData(), "tmpfs", 0, "size=16k") == 0;
    }
    ~TFullDisk()
    {
        if (m_limited) {
            setrlimit(RLIMIT_FSIZE, &m_oldLimit);
            std::signal(SIGXFSZ, m_oldHandler);
        }
        if (m_mounted) ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    TFullDisk(const TFullDisk&) = delete;
    TFullDisk& operator=(const TFullDisk&) = delete;

    void Fill()
    {
        if (m_mounted) {
            const QByteArray filler = QFile::encodeName(m_folder + QStringLiteral("/filler"));
            const int handle = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ASSERT_GE(handle, 0) << std::strerror(errno);
            const QByteArray block(4096, 'x');
            int error = 0;
            for (;;) {
                if (::write(handle, block.constData(), size_t(block.size())) < 0) {
                    error = errno;
                    break;
                }
            }
            ::close(handle);
            ASSERT_EQ(error, ENOSPC) << std::strerror(error);
            return;
        }
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_oldLimit);
        rlimit none = m_oldLimit;
        none.rlim_cur = 0;
        m_limited = setrlimit(RLIMIT_FSIZE, &none) == 0;
        ASSERT_TRUE(m_limited) << std::strerror(errno);
    }

    // The system's message for the failed writes.
    QString Message() const { return QString::fromLocal8Bit(std::strerror(m_mounted ? ENOSPC : EFBIG)); }

private:
    QString m_folder;
    bool m_mounted = false;
    bool m_limited = false;
    rlimit m_oldLimit{};
    void (*m_oldHandler)(int) = SIG_DFL;
};
