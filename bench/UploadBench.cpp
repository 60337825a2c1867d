// Uploading a site of 1,000 files (500 pages using a tag, 500 other files, about 8 KB each) to
// real servers on loopback, one benchmark per protocol and case: the first upload into an empty
// folder, a republish with nothing changed (one listing per folder, nothing sent), and a republish
// with one page changed (one file sent). The servers are the test's own (sshd, vsftpd), started by
// the benchmark as root.
#include "core/IniFile.h"
#include "publish/PublishEngine.h"
#include "publish/PublishRecord.h"
#include "publish/Upload.h"
#include "support/LoopbackServers.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int Files = 1000;
constexpr int FileSize = 8 * 1024;

void Write(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) std::fprintf(stderr, "cannot write\n");
}

// The site and the program's data lie in separate folders, so settings, upload records and server
// keys stay out of the published source. The root member must come first, since the paths are
// built from it.
struct TBenchSite {
    QTemporaryDir root;
    QString source = root.path() + QStringLiteral("/site/");
    QString project = source + QStringLiteral("bench.Vellumo");
    QString data = root.path() + QStringLiteral("/data/");
    QString settings = data + QStringLiteral("Vellumo.cfg");

    TBenchSite()
    {
        QRandomGenerator random(42);
        TStringList files;
        for (int i = 0; i < Files; ++i) {
            const bool page = i % 2 == 0;
            // Twenty folders with 50 files each. As 20 is even, pages fall into even folders and
            // other files into odd ones: 0 gives f0/file0.html and 21 gives f1/file21.png.
            const QByteArray name =
                "f" + QByteArray::number(i % 20) + "/file" + QByteArray::number(i) + (page ? ".html" : ".png");
            QByteArray bytes;
            if (page) {
                // The tag makes the engine expand each page, while the other files hold random
                // bytes.
                bytes = "<h1>#PROJNAME#</h1>\n";
                while (bytes.size() < FileSize) bytes += "<p>Lorem ipsum dolor sit amet, consectetur.</p>\n";
            } else {
                bytes.resize(FileSize);
                for (char& c : bytes) c = char(random.bounded(256));
            }
            Write(source + QString::fromLatin1(name), bytes);
            files.append(name);
        }
        // An empty settings file defines no global tags. Writing it also creates the data folder.
        Write(settings, "");
        TBigIniFile store(project);
        store.WriteString("Header", "Name", "Benchmark");
        store.WriteNumberedList("Files", files);
        store.UpdateFile();
    }

    // Builds a new engine and a new trust object for each upload, as a separate run of the program
    // would. What one upload passes on to the next lies on disk, in the record folder under data
    // and on the server, so deleting both brings back the state before a first upload.
    TPublishOutcome Upload(const TUploadServer& server)
    {
        TPublishEngine engine(settings);
        engine.SetRecordFolder(data + QLatin1String(PublishRecordsFolder));
        return UploadSite(engine, project, source, server, TServerTrust::ForUser(data));
    }
};

// Selects the state that BM_Upload prepares, untimed, before each measured upload.
enum class TCase {
    First,
    Unchanged,
    OneChanged
};

// Starts the server for the protocol, stores its identity in the site's data folder, and then
// times one upload per iteration. The server object lives until the function returns, so all
// iterations use the same server.
void BM_Upload(benchmark::State& state, TUploadProtocol protocol, TCase which)
{
    TBenchSite site;
    std::unique_ptr<TLoopbackServer> loopback;
    if (protocol == TUploadProtocol::Sftp) {
        auto sftp = std::make_unique<TSftpServer>();
        loopback = std::move(sftp);
    } else {
        loopback = std::make_unique<TFtpServer>(protocol == TUploadProtocol::Ftps);
    }
    QString error;
    // A server that cannot start ends this benchmark with its error text, and the other benchmarks
    // still run.
    if (!loopback->Start(&error)) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    // Upload makes its own trust object from the same folder, so what is stored here has to reach
    // it through the files in that folder.
    TServerTrust trust = TServerTrust::ForUser(site.data);
    // The host key has to be in place before the first upload, which checks the server against
    // this folder.
    if (auto* sftp = dynamic_cast<TSftpServer*>(loopback.get()))
        Write(site.data + "known_hosts", sftp->KnownHostsLine());
    // TFtpServer serves both plain FTP and FTPS, so the cast alone does not tell them apart. Only
    // FTPS has a certificate to store.
    if (auto* ftp = dynamic_cast<TFtpServer*>(loopback.get()); ftp && protocol == TUploadProtocol::Ftps) {
        TServerIdentity identity;
        identity.Kind = TServerIdentity::Certificate;
        identity.Host = ftp->Host();
        identity.Port = ftp->Port();
        identity.Key = ftp->CertificateDer();
        identity.Fingerprint = CertificateFingerprint(ftp->CertificateDer());
        trust.TrustCertificate(identity, &error);
    }
    TUploadServer server;
    server.Protocol = protocol;
    server.Host = loopback->Host();
    server.Port = loopback->Port();
    server.User = loopback->User();
    server.Password = loopback->Password();
    server.Directory = loopback->RemoteDirectory();

    // Serves two purposes: 0 means that no iteration has run yet, and later values number the
    // content of the changed page.
    int version = 0;
    int sent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Server folder and records are cleared together, because a record left behind would
        // describe files that the server no longer holds.
        if (which == TCase::First) {
            // An empty folder on the server and no record of an earlier upload.
            for (const QString& entry : QDir(loopback->Folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
                QDir(loopback->Folder() + QLatin1Char('/') + entry).removeRecursively();
            QDir(site.data + QLatin1String(PublishRecordsFolder)).removeRecursively();
        } else if (version == 0) {
            // The two republish cases need an earlier upload to compare with. It is made once,
            // untimed, before the first measured one.
            site.Upload(server);
        }
        // The number rises each time, so the page differs from the one last uploaded: the first
        // iteration writes "version 1", the second "version 2". This must follow the initial
        // upload above, or the timed upload would find nothing changed. In the other cases the
        // counter only has to leave 0.
        if (which == TCase::OneChanged)
            Write(site.source + "f0/file0.html", "<p>version " + QByteArray::number(++version) + "</p>\n");
        else ++version;
        state.ResumeTiming();
        const TPublishOutcome outcome = site.Upload(server);
        // A run can complete and still have logged errors for single files, so both are checked
        // before the time counts.
        if (outcome.Result != TPublishResult::Completed || outcome.ErrorLines > 0) {
            state.SkipWithError(("upload failed: " + outcome.Message).toStdString().c_str());
            break;
        }
        sent = outcome.Written;
    }
    state.counters["files_sent"] = sent;
    // Files of the site handled a second (sent or found unchanged).
    state.counters["files_per_s"] =
        benchmark::Counter(double(Files) * double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

// Real time is used because much of an upload is spent waiting for the network and the server
// process, which the CPU time of this process leaves out.
BENCHMARK_CAPTURE(BM_Upload, SftpFirst, TUploadProtocol::Sftp, TCase::First)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_Upload, SftpUnchanged, TUploadProtocol::Sftp, TCase::Unchanged)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Upload, SftpOneChanged, TUploadProtocol::Sftp, TCase::OneChanged)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Upload, FtpFirst, TUploadProtocol::Ftp, TCase::First)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_Upload, FtpUnchanged, TUploadProtocol::Ftp, TCase::Unchanged)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Upload, FtpOneChanged, TUploadProtocol::Ftp, TCase::OneChanged)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
// The FTPS cases use the same server class and the same site as the FTP ones, so the two sets can
// be compared directly to see what encryption costs.
BENCHMARK_CAPTURE(BM_Upload, FtpsFirst, TUploadProtocol::Ftps, TCase::First)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_Upload, FtpsUnchanged, TUploadProtocol::Ftps, TCase::Unchanged)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Upload, FtpsOneChanged, TUploadProtocol::Ftps, TCase::OneChanged)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
