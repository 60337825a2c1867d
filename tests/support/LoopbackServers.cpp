#include "LoopbackServers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

const char kAccount[] = "vellumo-upload-test";
const char kAccountHome[] = "/var/lib/vellumo-upload-test";
// The account's password lives here, readable by root only, for every test program of this boot.
const char kStateFolder[] = "/run/vellumo-upload-test";
// How many data ports an FTP server gets. FreePassiveRange also uses it as the step between runs,
// so runs cannot overlap in part.
const int kPassivePorts = 16;

// ---- small helpers -----------------------------------------------------------------------------

// Runs a tool to its end; false with its output in error when it fails.
bool RunTool(const QString& program, const QStringList& args, const QByteArray& input, QString* error)
{
    QProcess process;
    // Error output is merged in, so the message below shows what the tool complained about.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForStarted(10000)) {
        *error = QStringLiteral("%1 does not start: %2").arg(program, process.errorString());
        return false;
    }
    if (!input.isEmpty()) process.write(input);
    // A tool that reads its input to the end, as chpasswd does, would wait until the timeout
    // without this.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        *error = QStringLiteral("%1 does not finish").arg(program);
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = QStringLiteral("%1 %2 failed (%3): %4")
                     .arg(program, args.join(QLatin1Char(' ')))
                     .arg(process.exitCode())
                     .arg(QString::fromLocal8Bit(process.readAll()).trimmed());
        return false;
    }
    return true;
}

// QSaveFile writes beside the target and renames on commit, so a failure leaves an older file as
// it was and a reader does not see half a text.
bool WriteText(const QString& path, const QByteArray& text, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

// A file that is missing or cannot be read looks like an empty one. MakeAccount then makes a new
// password, and Descendants skips a process that has just ended.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The alphabet leaves out look-alikes such as O and 0, and has neither ':' nor a line break, which
// would break the line given to chpasswd. The -1 below keeps the string's closing zero byte out of
// the draw.
QString RandomText(int length)
{
    static const char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString text;
    for (int i = 0; i < length; ++i)
        text += QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(int(sizeof kAlphabet) - 1)]);
    return text;
}

// ---- the account -------------------------------------------------------------------------------

struct TAccount {
    QString password;
    // Empty when the account is ready. Otherwise uid and gid may still be 0, which is root, so
    // callers check this before they use them.
    QString error;
    uid_t uid = 0;
    gid_t gid = 0;
};

// Brings the machine to the wanted state whatever it finds: folder, password, home and account are
// made if missing and kept if present. The first step that fails leaves its reason in error.
TAccount MakeAccount()
{
    TAccount account;
    QString& error = account.error;
    if (geteuid() != 0) {
        error = QStringLiteral("the loopback servers need root (they run as root in CI)");
        return account;
    }
    if (mkdir(kStateFolder, 0700) != 0 && errno != EEXIST) {
        error = QStringLiteral("cannot make %1: %2")
                    .arg(QLatin1String(kStateFolder), QString::fromLocal8Bit(strerror(errno)));
        return account;
    }
    // Every test program of the machine goes through this lock: the first one after a boot makes
    // the password, the others read it, so no program changes it while another one uses it.
    const QString lockPath = QLatin1String(kStateFolder) + QStringLiteral("/lock");
    // The kernel drops this lock when the process ends, so a crashed test program does not block
    // the others.
    const int lock = open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0 || flock(lock, LOCK_EX) != 0) {
        error = QStringLiteral("cannot lock %1: %2").arg(lockPath, QString::fromLocal8Bit(strerror(errno)));
        if (lock >= 0) close(lock);
        return account;
    }
    // A function called on the spot: its early returns leave just this block, so the lock is
    // released below in every case.
    [&] {
        const QString passwordPath = QLatin1String(kStateFolder) + QStringLiteral("/password");
        account.password = QString::fromLatin1(ReadAll(passwordPath)).trimmed();
        // A missing, empty or cut-off file gives fewer than 16 characters and is replaced; a
        // complete one has 24.
        if (account.password.size() < 16) {
            account.password = RandomText(24);
            if (!WriteText(passwordPath, account.password.toLatin1(), &error)) return;
            chmod(QFile::encodeName(passwordPath).constData(), 0600);
        }
        // A home that exists: vsftpd enters it before it goes to its own start folder.
        if (mkdir(kAccountHome, 0755) != 0 && errno != EEXIST) {
            error = QStringLiteral("cannot make %1: %2")
                        .arg(QLatin1String(kAccountHome), QString::fromLocal8Bit(strerror(errno)));
            return;
        }
        // getpwnam returns a record that its next call may overwrite, so the entry is fetched
        // again after useradd or usermod and the ids are copied out at the end.
        struct passwd* entry = getpwnam(kAccount);
        if (!entry) {
            // pam_shells (vsftpd) wants a shell listed in /etc/shells.
            if (!RunTool(QStringLiteral("useradd"),
                         {QStringLiteral("--system"), QStringLiteral("--user-group"),
                          QStringLiteral("--no-create-home"), QStringLiteral("--home-dir"), QLatin1String(kAccountHome),
                          QStringLiteral("--shell"), QStringLiteral("/bin/sh"), QLatin1String(kAccount)},
                         {}, &error))
                return;
            entry = getpwnam(kAccount);
        } else if (QFile::decodeName(entry->pw_dir) != QLatin1String(kAccountHome)) {
            // An existing account with another home is corrected, so the result does not depend on
            // who made it.
            if (!RunTool(QStringLiteral("usermod"),
                         {QStringLiteral("--home"), QLatin1String(kAccountHome), QLatin1String(kAccount)}, {}, &error))
                return;
            entry = getpwnam(kAccount);
        }
        if (!entry) {
            error = QStringLiteral("the account %1 is missing").arg(QLatin1String(kAccount));
            return;
        }
        account.uid = entry->pw_uid;
        account.gid = entry->pw_gid;
        // Set each time (to the same value): the account may have been made or changed since the
        // password file was. A cheap hash keeps each login quick.
        RunTool(QStringLiteral("chpasswd"),
                {QStringLiteral("-c"), QStringLiteral("SHA512"), QStringLiteral("-s"), QStringLiteral("1000")},
                QByteArray(kAccount) + ':' + account.password.toLatin1() + '\n', &error);
    }();
    flock(lock, LOCK_UN);
    close(lock);
    return account;
}

// The first caller does the work while other threads wait for it. A failure is kept as well, so
// later servers report the same error without another attempt.
const TAccount& Account()
{
    static std::once_flag once;
    static TAccount account;
    std::call_once(once, [] { account = MakeAccount(); });
    return account;
}

// ---- ports -------------------------------------------------------------------------------------

// Binds to 127.0.0.1:port (0: any free one) as the servers do; the port it got, or 0.
int TryBind(int port)
{
    // This is a probe, not a reservation: the socket is closed again before the port number is
    // returned, so another program can still take the port. Launch allows for that by trying
    // again.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    const int on = 1;
    // Without this, a port with connections of an earlier server still winding down would look
    // taken.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    socklen_t length = sizeof address;
    int result = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        result = ntohs(address.sin_port);
    close(fd);
    return result;
}

// A run of kPassivePorts free ports below the range the system hands out to clients (so that no
// client connection takes one of them), not used by another server of this program.
int FreePassiveRange()
{
    // Shared by all threads of the program, so two servers that start at once cannot choose the
    // same run.
    static std::mutex mutex;
    static std::set<int> taken;
    std::lock_guard<std::mutex> guard(mutex);
    for (int attempt = 0; attempt < 200; ++attempt) {
        // Gives one of 750 starting points: 20000, 20016 and so on up to 31984, whose run ends at
        // 31999. Linux hands out client ports from 32768 by default.
        const int first = 20000 + QRandomGenerator::global()->bounded((32000 - 20000) / kPassivePorts) * kPassivePorts;
        if (taken.count(first)) continue;
        bool free = true;
        // Stops at the first port that cannot be bound; a single taken port rules out the whole
        // run.
        for (int port = first; free && port < first + kPassivePorts; ++port) free = TryBind(port) == port;
        if (free) {
            // The run stays reserved until the program ends, because a stopped server keeps its
            // range for the next start.
            taken.insert(first);
            return first;
        }
    }
    return 0;
}

// Connects to 127.0.0.1:port and reads the first line within the time left; empty when nothing
// answers.
QByteArray FirstLine(int port, std::chrono::steady_clock::time_point deadline)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return {};
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    QByteArray line;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        // A greeting may arrive in pieces, so reading goes on until a line break, a full 512
        // bytes, the deadline or the end of the connection. What has come by then is returned,
        // which may be part of a line or more than one.
        while (!line.contains('\n') && line.size() < 512) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd wait{fd, POLLIN, 0};
            // The time left is checked first because poll takes a negative timeout as "wait
            // without limit".
            if (left.count() <= 0 || poll(&wait, 1, int(left.count())) <= 0) break;
            char buffer[256];
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got <= 0) break;
            line.append(buffer, int(got));
        }
    }
    close(fd);
    return line;
}

// ---- processes ---------------------------------------------------------------------------------

// Starts argv under a process of its own that reaps every process the server leaves behind (it is
// their subreaper: the sessions that sshd and vsftpd detach stay below it, where Stop finds them).
// Both die with the calling thread. Between fork and exec only async-signal-safe calls are made:
// the test is multithreaded.
pid_t SpawnServer(const QStringList& argv, const QString& logPath, QString* error)
{
    // All memory is prepared before the fork: another thread may hold the allocator's lock at that
    // moment, and the child would then hang in its first allocation. The strings must not change
    // afterwards, since args points into them.
    std::vector<std::string> strings;
    for (const QString& arg : argv) strings.push_back(QFile::encodeName(arg).toStdString());
    std::vector<char*> args;
    for (std::string& s : strings) args.push_back(s.data());
    args.push_back(nullptr);

    // Appending keeps the output of earlier starts; Launch remembers where its own part begins.
    const int log = open(QFile::encodeName(logPath).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (log < 0 || input < 0) {
        *error = QStringLiteral("cannot open %1: %2").arg(logPath, QString::fromLocal8Bit(strerror(errno)));
        if (log >= 0) close(log);
        if (input >= 0) close(input);
        return 0;
    }
    const pid_t parent = getpid();
    const pid_t reaper = fork();
    if (reaper == 0) {
        // The kill signal covers a parent that dies from now on. One that died between fork and
        // this call has already been replaced as parent, which the next line detects.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(125);
        // In a process group of its own, the server does not get the signals a terminal sends to
        // the test's group, such as Ctrl+C.
        setpgid(0, 0);
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        // The copies made by dup2 lack the close-on-exec flag of the originals, so the server
        // keeps them as its input, output and error output.
        dup2(input, 0);
        dup2(log, 1);
        dup2(log, 2);
        // Closes everything from descriptor 3 up. A server that inherited the test's sockets or
        // pipes would hold them open, and a reader waiting for their end would not see it.
        syscall(SYS_close_range, 3U, ~0U, 0U);
        // Ignored signals stay ignored across exec, so whatever the test program set is put back
        // to the default. The calls for SIGKILL and SIGSTOP fail, which does no harm.
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &standard, nullptr);
        // The set of blocked signals survives fork and exec too; a server that started with
        // SIGTERM or SIGCHLD blocked would behave differently.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);

        const pid_t self = getpid();
        const pid_t server = fork();
        if (server == 0) {
            // A forked child does not inherit the parent-death signal, so it is set again, this
            // time tied to the reaper.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != self) _exit(125);
            execv(args[0], args.data());
            // Reached when exec fails. The codes tell the cases apart: 125 for a parent that is
            // gone, 126 for a failed fork, 127 for a program that cannot be run.
            _exit(127);
        }
        if (server < 0) _exit(126);
        int serverStatus = 0;
        for (;;) {
            int status = 0;
            // Waits for any child, adopted sessions included, and remembers the status of the
            // server alone. The loop ends when no child is left, so the reaper can outlive the
            // server while a session is still running.
            const pid_t done = waitpid(-1, &status, 0);
            if (done == server) serverStatus = status;
            else if (done < 0 && errno != EINTR) break;
        }
        // Passes on the server's exit code, or 128 plus the signal as shells do: 137 after
        // SIGKILL.
        _exit(WIFEXITED(serverStatus) ? WEXITSTATUS(serverStatus) : 128 + WTERMSIG(serverStatus));
    }
    close(log);
    close(input);
    if (reaper < 0) {
        *error = QStringLiteral("cannot fork: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return 0;
    }
    return reaper;
}

// WNOWAIT leaves the ended process uncollected, so its id cannot be reused before KillServer waits
// for it. With WNOHANG a running process gives success and an si_pid of 0, which is why info
// starts zeroed. A failed call counts as exited.
bool Exited(pid_t pid)
{
    siginfo_t info{};
    return waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
}

// Every live (not yet a zombie) process below root.
std::vector<pid_t> Descendants(pid_t root)
{
    // One pass over /proc gives the parent of each process; the tree below root is then walked
    // from this map. Processes may come and go meanwhile, so the result is a snapshot.
    std::multimap<pid_t, pid_t> children;
    std::set<pid_t> zombies;
    if (DIR* proc = opendir("/proc")) {
        while (dirent* entry = readdir(proc)) {
            char* end = nullptr;
            const long pid = strtol(entry->d_name, &end, 10);
            if (pid <= 0 || *end) continue;
            const QByteArray stat = ReadAll(QStringLiteral("/proc/%1/stat").arg(pid));
            // The command name stands in parentheses and may itself hold blanks or ')', so fields
            // are counted from the last ')'. In "12 (a) b) S 7 ..." that leaves "S" as the state
            // and "7" as the parent.
            const int nameEnd = stat.lastIndexOf(')');
            if (nameEnd < 0 || nameEnd + 4 >= stat.size()) continue;
            const QList<QByteArray> fields = stat.mid(nameEnd + 2).split(' ');
            if (fields.size() < 2) continue;
            children.emplace(pid_t(fields[1].toLong()), pid_t(pid));
            // Zombies are left out of the result: a signal has no effect on them, and KillServer
            // would keep looping over processes that just wait to be collected.
            if (fields[0] == "Z") zombies.insert(pid_t(pid));
        }
        closedir(proc);
    }
    std::vector<pid_t> found;
    std::vector<pid_t> queue{root};
    while (!queue.empty()) {
        const pid_t parent = queue.back();
        queue.pop_back();
        const auto range = children.equal_range(parent);
        for (auto it = range.first; it != range.second; ++it) {
            queue.push_back(it->second);
            if (!zombies.count(it->second)) found.push_back(it->second);
        }
    }
    return found;
}

// Kills everything below the reaper until nothing is left (a session may fork while it is being
// killed), then collects the reaper, which ends once it has reaped them all.
void KillServer(pid_t reaper)
{
    // The reaper itself is spared. If it died first, detached sessions would pass to another
    // parent and could no longer be found below it.
    for (;;) {
        const std::vector<pid_t> alive = Descendants(reaper);
        if (alive.empty()) break;
        for (pid_t pid : alive) kill(pid, SIGKILL);
        // Lets the killed processes run to their end before /proc is read again.
        sched_yield();
    }
    int status = 0;
    // Also frees the process id, which stays reserved for the reaper until it is collected. A
    // signal that interrupts the wait just repeats it.
    while (waitpid(reaper, &status, 0) < 0 && errno == EINTR) {}
}

}  // namespace

// ---- TLoopbackServer ---------------------------------------------------------------------------

TLoopbackServer::TLoopbackServer(const QString& name)
    : m_work(QDir::tempPath() + QStringLiteral("/vellumo-%1-XXXXXX").arg(name)), m_name(name)
{
    // A constructor has no result to fail with, so the error is stored and the object is still
    // built. Launch and LimitFolderSize check it before they do anything else.
    const TAccount& account = Account();
    m_user = QLatin1String(kAccount);
    m_password = account.password;
    m_accountError = account.error;
    m_folder = m_work.filePath(QStringLiteral("files"));
    m_remoteDirectory = m_folder;
    if (!m_work.isValid()) {
        m_accountError = QStringLiteral("cannot make a temporary folder: %1").arg(m_work.errorString());
        return;
    }
    // The account reaches its folder through the work folder, whose keys it must not read.
    chmod(QFile::encodeName(m_work.path()).constData(), 0711);
    QDir().mkdir(m_folder);
    // The servers write uploads as the account, so the folder must belong to it. Skipped after an
    // error, when the ids may still be those of root.
    if (m_accountError.isEmpty() && chown(QFile::encodeName(m_folder).constData(), account.uid, account.gid) != 0)
        m_accountError =
            QStringLiteral("cannot give %1 to %2: %3").arg(m_folder, m_user, QString::fromLocal8Bit(strerror(errno)));
}

// The order matters: first the processes that may use the folder, then the mount, and after this
// body the work folder is deleted with its member. MNT_DETACH takes the mount away even if
// something still has a file open on it.
TLoopbackServer::~TLoopbackServer()
{
    Stop();
    if (m_mounted) umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

QString TLoopbackServer::LogFile() const
{
    return m_work.filePath(m_name + QStringLiteral(".log"));
}

// Can be called when nothing runs. The port is kept, so the next start comes up at the same
// address.
void TLoopbackServer::Stop()
{
    if (m_pid == 0) return;
    KillServer(pid_t(m_pid));
    m_pid = 0;
}

// Looks at the reaper, so this stays true after the server itself has ended as long as one of its
// sessions lives.
bool TLoopbackServer::Running() const
{
    return m_pid != 0 && !Exited(pid_t(m_pid));
}

// Returns true once the server has greeted a client, so a test can connect at once. The
// configuration is written by a callback because it holds the port, which may change from one
// attempt to the next.
bool TLoopbackServer::Launch(const QStringList& argv, const QByteArray& banner,
                             const std::function<bool(QString*)>& writeConfig, QString* error)
{
    if (!m_accountError.isEmpty()) {
        *error = m_accountError;
        return false;
    }
    Stop();
    // After a first successful start the port is fixed, so addresses and known-hosts lines given
    // to a client stay valid over a restart. There is then a single attempt, since another port
    // would not help.
    const bool keepPort = m_port != 0;
    // A free port may be taken by someone else before the server binds it: try another.
    for (int attempt = 0; attempt < (keepPort ? 1 : 5); ++attempt) {
        if (!keepPort) m_port = TryBind(0);
        if (m_port == 0) {
            *error = QStringLiteral("no free port on 127.0.0.1");
            return false;
        }
        if (!writeConfig(error)) return false;
        // The log grows over several starts; the error text below quotes from here on, so it shows
        // this attempt and at most its last 2000 bytes.
        const qint64 logStart = QFileInfo(LogFile()).size();
        m_pid = SpawnServer(argv, LogFile(), error);
        if (m_pid == 0) return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // This descriptor becomes readable when the process exits, so a server that fails at once
        // is noticed without waiting out the pause. If the kernel lacks the call it is -1, and
        // poll below is given no descriptor and simply sleeps for 5 ms.
        const int exitWatch = int(syscall(SYS_pidfd_open, pid_t(m_pid), 0U));
        bool up = false;
        while (!up && !Exited(pid_t(m_pid)) && std::chrono::steady_clock::now() < deadline) {
            // Accepting a connection is not enough: the greeting shows that the server is ready
            // and speaks the expected protocol.
            up = FirstLine(m_port, deadline).startsWith(banner);
            if (!up) {
                // Wait for the server to exit, or a moment before the next try to connect.
                pollfd wait{exitWatch, POLLIN, 0};
                poll(&wait, exitWatch >= 0 ? 1 : 0, 5);
            }
        }
        if (exitWatch >= 0) close(exitWatch);
        if (up) return true;
        // Needed also when the server has exited by itself, because the reaper must still be
        // collected.
        Stop();
        *error = QStringLiteral("%1 does not come up on port %2: %3")
                     .arg(m_name)
                     .arg(m_port)
                     .arg(QString::fromLocal8Bit(ReadAll(LogFile()).mid(logStart).right(2000)).trimmed());
        // Makes the next round, or a later call, choose a new port instead of taking this one for
        // a proven address.
        if (!keepPort) m_port = 0;
    }
    return false;
}

// Puts a small tmpfs over the upload folder, so an upload that exceeds it fails with a real "disk
// full" error. Files that were in the folder are hidden while it is mounted.
bool TLoopbackServer::LimitFolderSize(qint64 bytes, QString* error)
{
    if (!m_accountError.isEmpty()) {
        *error = m_accountError;
        return false;
    }
    const QByteArray folder = QFile::encodeName(m_folder);
    // An earlier limit is removed first, so mounts do not pile up and the new one starts empty.
    if (m_mounted && umount2(folder.constData(), MNT_DETACH) == 0) m_mounted = false;
    const TAccount& account = Account();
    // The root of the new file system takes the place of the folder that was given to the account,
    // so the owner has to be set again here. The kernel rounds the size up to whole pages: 5000
    // becomes 8192 with 4 KB pages.
    const QByteArray options =
        QStringLiteral("size=%1,mode=0755,uid=%2,gid=%3").arg(bytes).arg(account.uid).arg(account.gid).toLatin1();
    if (mount("tmpfs", folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
        *error =
            QStringLiteral("cannot mount a tmpfs on %1: %2").arg(m_folder, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    m_mounted = true;
    return true;
}

// ---- TSftpServer -------------------------------------------------------------------------------

TSftpServer::TSftpServer() : TLoopbackServer(QStringLiteral("sshd")) {}

// The two kinds of key have separate files, so switching between them and back brings the same key
// again.
QString TSftpServer::HostKeyFile() const
{
    return WorkFile(m_rsaOnly ? QStringLiteral("host_rsa_key") : QStringLiteral("host_ed25519_key"));
}

// The old files go first because ssh-keygen asks before it overwrites a key, and its input is
// closed here.
bool TSftpServer::MakeHostKey(const QString& type, QString* error)
{
    const QString key = HostKeyFile();
    QFile::remove(key);
    QFile::remove(key + QStringLiteral(".pub"));
    QStringList args{QStringLiteral("-q"),
                     QStringLiteral("-t"),
                     type,
                     QStringLiteral("-N"),
                     QString(),
                     QStringLiteral("-C"),
                     QString(),
                     QStringLiteral("-f"),
                     key};
    if (type == QLatin1String("rsa")) args << QStringLiteral("-b") << QStringLiteral("2048");
    return RunTool(QStringLiteral("ssh-keygen"), args, {}, error);
}

bool TSftpServer::Start(QString* error)
{
    // A key that exists is used again, so a restarted server shows clients the same identity;
    // ReplaceHostKey is the way to change it.
    if (!QFileInfo::exists(HostKeyFile()) &&
        !MakeHostKey(m_rsaOnly ? QStringLiteral("rsa") : QStringLiteral("ed25519"), error))
        return false;
    const QString ecdsaKey = WorkFile(QStringLiteral("host_ecdsa_key"));
    if (m_ecdsaToo && !QFileInfo::exists(ecdsaKey) &&
        !RunTool(QStringLiteral("ssh-keygen"),
                 {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ecdsa"), QStringLiteral("-N"), QString(),
                  QStringLiteral("-C"), QString(), QStringLiteral("-f"), ecdsaKey},
                 {}, error))
        return false;
    // sshd's unprivileged part runs in this empty folder (the Debian service makes it at boot).
    if (mkdir("/run/sshd", 0755) != 0 && errno != EEXIST) {
        *error = QStringLiteral("cannot make /run/sshd: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    // sshd passes quotes in ForceCommand on to internal-sftp as they are: the folder goes bare.
    if (m_folder.contains(QLatin1Char(' '))) {
        *error =
            QStringLiteral("the temporary folder %1 has a blank, which sshd's start folder cannot have").arg(m_folder);
        return false;
    }
    const QString config = WorkFile(QStringLiteral("sshd_config"));
    // Reads m_port when Launch calls it, not here, where the port may still be 0. The references
    // it holds stay valid because Launch returns before this method does. Place %6 takes a second
    // HostKey line, or nothing.
    auto writeConfig = [&](QString* why) {
        // Only the throwaway account, only by password, only SFTP, and the session starts in the
        // upload folder. No PAM: sshd checks the password against the shadow entry itself.
        const QString text = QStringLiteral("Port %1\n"
                                            "ListenAddress 127.0.0.1\n"
                                            "%6"
                                            "HostKey %2\n"
                                            "PidFile %3\n"
                                            "UsePAM no\n"
                                            "PasswordAuthentication yes\n"
                                            "KbdInteractiveAuthentication no\n"
                                            "PubkeyAuthentication no\n"
                                            "AuthorizedKeysFile none\n"
                                            "PermitRootLogin no\n"
                                            "AllowUsers %4\n"
                                            "ForceCommand internal-sftp -d %5\n"
                                            "Subsystem sftp internal-sftp\n"
                                            "AllowTcpForwarding no\n"
                                            "AllowAgentForwarding no\n"
                                            "X11Forwarding no\n"
                                            "PermitTTY no\n"
                                            "UseDNS no\n"
                                            "PrintMotd no\n"
                                            "PrintLastLog no\n"
                                            "MaxStartups 100\n"
                                            "MaxSessions 100\n")
                                 .arg(m_port)
                                 .arg(HostKeyFile(), WorkFile(QStringLiteral("sshd.pid")), m_user, m_folder,
                                      m_ecdsaToo ? QStringLiteral("HostKey %1\n").arg(ecdsaKey) : QString());
        return WriteText(config, text.toLocal8Bit(), why);
    };
    // With -D sshd stays in the foreground, so the process the reaper started is the server
    // itself; with -e its messages go to the error output and so to the log file.
    return Launch(
        {QStringLiteral("/usr/sbin/sshd"), QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"), config},
        "SSH-", writeConfig, error);
}

QByteArray TSftpServer::KnownHostsLine() const
{
    const QList<QByteArray> fields = ReadAll(HostKeyFile() + QStringLiteral(".pub")).trimmed().split(' ');
    if (fields.size() < 2) return {};
    return "[127.0.0.1]:" + QByteArray::number(m_port) + ' ' + fields[0] + ' ' + fields[1];
}

// Hashes the decoded key, not its text, and drops the base64 padding as OpenSSH does: 32 bytes
// give 43 characters after "SHA256:".
QString TSftpServer::HostKeyFingerprint() const
{
    const QList<QByteArray> fields = ReadAll(HostKeyFile() + QStringLiteral(".pub")).trimmed().split(' ');
    if (fields.size() < 2) return {};
    const QByteArray hash = QCryptographicHash::hash(QByteArray::fromBase64(fields[1]), QCryptographicHash::Sha256);
    return QStringLiteral("SHA256:") + QString::fromLatin1(hash.toBase64(QByteArray::OmitTrailingEquals));
}

// Lets a client meet a changed key at a known address. sshd reads its keys when it starts, so a
// running server is stopped and started again on the same port; one that was stopped stays stopped
// and uses the new key later.
bool TSftpServer::ReplaceHostKey(QString* error)
{
    const bool wasRunning = Running();
    Stop();
    if (!MakeHostKey(m_rsaOnly ? QStringLiteral("rsa") : QStringLiteral("ed25519"), error)) return false;
    return !wasRunning || Start(error);
}

// Sets a flag that HostKeyFile and Start read, so a running server goes on with its present key
// until it is started again.
void TSftpServer::OfferOnlyRsaKey(bool only)
{
    m_rsaOnly = only;
}

// ---- TFtpServer --------------------------------------------------------------------------------

TFtpServer::TFtpServer(bool tls) : TLoopbackServer(QStringLiteral("vsftpd")), m_tls(tls) {}

// For a client that should accept this server's certificate. The file exists after the first
// Start; without TLS the path is empty.
QString TFtpServer::CaCertificateFile() const
{
    return m_tls ? WorkFile(QStringLiteral("ca.pem")) : QString();
}

// Decodes the text between the two marker lines into the binary form; the base64 decoder skips the
// line breaks. Empty without TLS, before the certificate exists, or when a marker is missing.
QByteArray TFtpServer::CertificateDer() const
{
    if (!m_tls) return {};
    const QByteArray pem = ReadAll(WorkFile(QStringLiteral("server.pem")));
    const int begin = pem.indexOf("-----BEGIN CERTIFICATE-----");
    const int end = pem.indexOf("-----END CERTIFICATE-----");
    if (begin < 0 || end < begin) return {};
    const int body = pem.indexOf('\n', begin) + 1;
    return QByteArray::fromBase64(pem.mid(body, end - body));
}

bool TFtpServer::MakeCertificates(QString* error)
{
    // A CA of its own and a certificate it signs for the names a client may use for this server.
    const QString config = WorkFile(QStringLiteral("openssl.cnf"));
    // One file serves all three openssl calls: [req] and [name] for the requests, [ca] and
    // [server] for the extensions of the two certificates.
    if (!WriteText(config,
                   "[req]\n"
                   "distinguished_name = name\n"
                   "prompt = no\n"
                   "[name]\n"
                   "CN = localhost\n"
                   "[ca]\n"
                   "basicConstraints = critical,CA:TRUE\n"
                   "keyUsage = critical,keyCertSign,cRLSign\n"
                   "subjectKeyIdentifier = hash\n"
                   "[server]\n"
                   "basicConstraints = critical,CA:FALSE\n"
                   "keyUsage = critical,digitalSignature\n"
                   "extendedKeyUsage = serverAuth\n"
                   "subjectAltName = DNS:localhost,IP:127.0.0.1\n"
                   "subjectKeyIdentifier = hash\n"
                   "authorityKeyIdentifier = keyid\n",
                   error))
        return false;
    // Both keys are made alike. With -nodes they are stored without a passphrase, since nobody is
    // there to type one when vsftpd starts.
    const QStringList newKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                             QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-nodes")};
    const QString openssl = QStringLiteral("openssl");
    // Three steps, each of which needs the files of the one before: a self-signed CA, a key with a
    // signing request for the server, and the certificate the CA issues for it. The first failure
    // ends the chain. The extensions are named again when signing because x509 does not take them
    // from the request by default. A random part in the CA's name keeps the CAs of different
    // servers apart.
    return RunTool(openssl,
                   QStringList{QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-config"), config,
                               QStringLiteral("-extensions"), QStringLiteral("ca"), QStringLiteral("-days"),
                               QStringLiteral("7"), QStringLiteral("-subj"),
                               QStringLiteral("/CN=Vellumo test CA ") + RandomText(8), QStringLiteral("-keyout"),
                               WorkFile(QStringLiteral("ca.key")), QStringLiteral("-out"),
                               WorkFile(QStringLiteral("ca.pem"))} +
                       newKey,
                   {}, error) &&
           RunTool(openssl,
                   QStringList{QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-config"), config,
                               QStringLiteral("-subj"), QStringLiteral("/CN=localhost"), QStringLiteral("-keyout"),
                               WorkFile(QStringLiteral("server.key")), QStringLiteral("-out"),
                               WorkFile(QStringLiteral("server.csr"))} +
                       newKey,
                   {}, error) &&
           RunTool(openssl,
                   {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                    WorkFile(QStringLiteral("server.csr")), QStringLiteral("-CA"), WorkFile(QStringLiteral("ca.pem")),
                    QStringLiteral("-CAkey"), WorkFile(QStringLiteral("ca.key")), QStringLiteral("-set_serial"),
                    QString::number(QRandomGenerator::system()->bounded(1, 1 << 30)), QStringLiteral("-days"),
                    QStringLiteral("7"), QStringLiteral("-extfile"), config, QStringLiteral("-extensions"),
                    QStringLiteral("server"), QStringLiteral("-out"), WorkFile(QStringLiteral("server.pem"))},
                   {}, error);
}

bool TFtpServer::Start(QString* error)
{
    // server.pem is the last file MakeCertificates writes, so its presence means that the keys and
    // the CA are there as well.
    if (m_tls && !QFileInfo::exists(WorkFile(QStringLiteral("server.pem"))) && !MakeCertificates(error)) return false;
    // Chosen once and kept, so a restart uses the same data ports and takes no further run.
    if (m_passiveFirst == 0) m_passiveFirst = FreePassiveRange();
    if (m_passiveFirst == 0) {
        *error = QStringLiteral("no free run of passive ports");
        return false;
    }
    // vsftpd confines its unprivileged part to this folder and expects it to be empty.
    const QString empty = WorkFile(QStringLiteral("empty"));
    QDir().mkpath(empty);
    const QString config = WorkFile(QStringLiteral("vsftpd.conf"));
    // Called by Launch with the port settled. The numbered places are filled from the lowest up,
    // so the order of the arg calls matters. The last data port is included in the range: a first
    // port of 20016 gives 20031.
    auto writeConfig = [&](QString* why) {
        // The throwaway account only, starting in the upload folder; passive data connections on
        // our own ports; the log (with the commands) in our own file. With TLS, both the login
        // and the data must be protected.
        QString text = QStringLiteral("listen=YES\n"
                                      "listen_ipv6=NO\n"
                                      "listen_address=127.0.0.1\n"
                                      "listen_port=%1\n"
                                      "background=NO\n"
                                      "seccomp_sandbox=NO\n"
                                      "anonymous_enable=NO\n"
                                      "local_enable=YES\n"
                                      "write_enable=YES\n"
                                      "local_umask=022\n"
                                      "local_root=%2\n"
                                      "userlist_enable=YES\n"
                                      "userlist_deny=NO\n"
                                      "userlist_file=%3\n"
                                      "tcp_wrappers=NO\n"
                                      "pasv_enable=YES\n"
                                      "pasv_address=127.0.0.1\n"
                                      "pasv_min_port=%4\n"
                                      "pasv_max_port=%5\n"
                                      "connect_from_port_20=NO\n"
                                      "secure_chroot_dir=%6\n"
                                      "pam_service_name=vsftpd\n"
                                      "xferlog_enable=YES\n"
                                      "log_ftp_protocol=YES\n"
                                      "vsftpd_log_file=%7\n"
                                      "delay_failed_login=0\n")
                           .arg(m_port)
                           .arg(m_folder, WorkFile(QStringLiteral("users")))
                           .arg(m_passiveFirst)
                           .arg(m_passiveFirst + kPassivePorts - 1)
                           .arg(empty, LogFile());
        // Appended after the places above are filled, since this text counts its own from %1
        // again.
        if (m_tls)
            text += QStringLiteral("ssl_enable=YES\n"
                                   "rsa_cert_file=%1\n"
                                   "rsa_private_key_file=%2\n"
                                   "force_local_logins_ssl=YES\n"
                                   "force_local_data_ssl=YES\n"
                                   "allow_anon_ssl=NO\n"
                                   "ssl_ciphers=HIGH\n")
                        .arg(WorkFile(QStringLiteral("server.pem")), WorkFile(QStringLiteral("server.key")));
        // With userlist_deny=NO the list names the users who may log in, so without this file the
        // account would be refused.
        return WriteText(WorkFile(QStringLiteral("users")), m_user.toLatin1() + '\n', why) &&
               WriteText(config, text.toLocal8Bit(), why);
    };
    // 220 is the FTP reply code for "service ready". background=NO in the configuration keeps
    // vsftpd in the foreground, where the reaper sees it end.
    return Launch({QStringLiteral("/usr/sbin/vsftpd"), config}, "220", writeConfig, error);
}
