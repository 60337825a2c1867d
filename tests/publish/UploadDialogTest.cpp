// Publishing to the project's server from the publish dialog: the choice between the folder and
// the server, the password (stored, or asked for and kept nowhere), the decision on a server not
// trusted yet, and the upload itself against a real SFTP server on loopback. The dialog is driven
// through the main window's publish command, by the names of its controls.
#include "project/ProjectWindowFixture.h"

#include "core/IniFile.h"
#include "core/SysHelpers.h"
#include "project/ProjectFile.h"
#include "publish/FolderEdit.h"
#include "publish/PasswordProtection.h"
#include "publish/PublishCommands.h"
#include "publish/PublishDialog.h"
#include "publish/PublishFeature.h"
#include "publish/ServerPrompts.h"
#include "publish/ServerTrust.h"
#include "support/LoopbackServers.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

// Failures show the texts.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '{' << texts.join(QStringLiteral(", ")).toStdString() << '}';
}

namespace {

const QString Secret = QStringLiteral("pa55-Wörd");
const QString NoServerText =
    QStringLiteral("No server is set: enter it on the FTP Site page of the project's properties.");

bool Settled(const TfrmDLGPublish& dialog)
{
    return QTest::qWaitFor([&] { return !dialog.Running() && !dialog.Planning(); }, 60000);
}

// Every text the dialog shows: labels and their tips, fields, the log.
QStringList ShownTexts(const TfrmDLGPublish& dialog)
{
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text() << label->toolTip();
    for (const QLineEdit* edit : dialog.findChildren<QLineEdit*>()) texts << edit->text();
    texts << dialog.LogLines();
    return texts;
}

}  // namespace

class UploadDialogTest : public ProjectWindowTest {
protected:
    void SetUp() override
    {
        ProjectWindowTest::SetUp();
        // The user's own ~/.ssh/known_hosts stays out of it.
        m_home = std::make_unique<TScopedEnv>("HOME", m_dir.File(QStringLiteral("home")));
        m_keys.KeyFile = m_dir.File(QStringLiteral("keys/password.key"));
        m_keys.UseKeychain = false;
        WriteBytes(m_dir.File(QStringLiteral("site/index.html")), "<p>index</p>\n");
    }

    // A project with one page, the [FTP] lines given and, when destRoot, a destination folder.
    void WriteProject(const QByteArray& ftp, bool destRoot, const QString& password = QString())
    {
        QFile::remove(m_project);
        TBigIniFile project(m_project);
        project.WriteNumberedList("Files", {"site/index.html"});
        project.WriteString("Options", "SaveOnPublish", "0");
        project.WriteString("Publishing", "SourceRoot", PathBytes(m_dir.File(QStringLiteral("site/"))));
        project.WriteString("Publishing", "DestRoot", destRoot ? PathBytes(m_dir.File(QStringLiteral("out/"))) : "");
        project.UpdateFile();
        QByteArray section = ftp;
        if (!password.isEmpty()) section += "Password=" + ProtectPassword(password, m_keys) + "\r\n";
        QByteArray bytes = ReadBytes(m_project);
        WriteBytes(m_project, bytes + "[FTP]\r\n" + section);
    }

    // The window with the project open; runner drives the dialog once its opening plan is done.
    std::unique_ptr<TfrmMain> OpenWindow(std::function<void(TfrmDLGPublish&)> runner)
    {
        auto window = MakeProjectWindow();
        TPublishCommands* commands = InstallPublishFeature(window->Host());
        commands->SetPasswordKeyPlace(m_keys);
        commands->SetDialogRunner([runner](TfrmDLGPublish& dialog) {
            ASSERT_TRUE(Settled(dialog));
            runner(dialog);
            EXPECT_TRUE(Settled(dialog));
        });
        Commands->OpenProject(m_project);
        m_prompter->Calls.clear();
        return window;
    }

    // Waits for what a run or a dry run leaves to be decided after its end.
    void Decided() { QTest::qWait(0); }

    TTestDir m_dir;
    std::unique_ptr<TScopedEnv> m_home;
    QString m_project = m_dir.File(QStringLiteral("site.Vellumo"));
    TPasswordKeyPlace m_keys;
};

// "Publish to" follows the project: no host leaves only the folder; a host shows its address (never
// the password) and is chosen when no destination folder is stored. With the server chosen the
// folder field is off, and the warning shows for plain FTP only.
TEST_F(UploadDialogTest, PublishToFollowsTheProjectsServer)
{
    const struct {
        const char* Name;
        QByteArray Ftp;
        bool DestRoot;
        bool ServerEnabled, ServerChosen;
        QString Address;
        // After rbToServer is clicked (when it can be): the warning, and the folder field's state.
        bool Warning, FolderEnabled;
    } cases[] = {
        {"no host", "Username=ann\r\n", true, false, false, NoServerText, false, true},
        {"no host, no folder", "", false, false, false, NoServerText, false, true},
        {"sftp, no folder", "Protocol=sftp\r\nHost=127.0.0.1\r\nPort=1\r\nUsername=ann\r\nDirectory=/www\r\n", false,
         true, true, "sftp://ann@127.0.0.1:1/www/", false, false},
        {"ftp, a folder", "Host=127.0.0.1\r\nPort=1\r\nUsername=ann\r\nDirectory=www\r\n", true, true, false,
         "ftp://ann@127.0.0.1:1/www/", true, false},
        {"ftps, no folder", "Protocol=ftps\r\nHost=127.0.0.1\r\nPort=1\r\n", false, true, true, "ftps://127.0.0.1:1/",
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteProject(c.Ftp, c.DestRoot, Secret);
        struct {
            bool ServerEnabled = false, ServerChosen = false, FolderChosen = false, Warning = false,
                 FolderEnabled = false;
            QString Address;
            QStringList Texts;
        } seen;
        auto window = OpenWindow([&](TfrmDLGPublish& d) {
            seen.ServerEnabled = d.rbToServer()->isEnabled();
            seen.ServerChosen = d.rbToServer()->isChecked();
            seen.FolderChosen = d.rbToFolder()->isChecked();
            seen.Address = d.lblServer()->text();
            if (d.rbToServer()->isEnabled()) d.rbToServer()->click();
            EXPECT_TRUE(Settled(d));
            seen.Warning = !d.lblPlainWarning()->isHidden();
            seen.FolderEnabled = d.deProj_DestRoot()->isEnabled();
            seen.Texts = ShownTexts(d);
        });
        TriggerCommand(window.get(), TCommand::actProjPublish);
        Decided();
        EXPECT_EQ(seen.ServerEnabled, c.ServerEnabled);
        EXPECT_EQ(seen.ServerChosen, c.ServerChosen);
        EXPECT_EQ(seen.FolderChosen, !c.ServerChosen);
        EXPECT_EQ(seen.Address, c.Address);
        EXPECT_EQ(seen.Warning, c.Warning);
        EXPECT_EQ(seen.FolderEnabled, c.FolderEnabled);
        EXPECT_TRUE(seen.Texts.filter(Secret).isEmpty()) << seen.Texts.join(QLatin1Char('|')).toStdString();
        // A plan on opening asks nothing.
        EXPECT_TRUE(m_prompter->Calls.filter(QStringLiteral("Password:")).isEmpty());
    }
}

// The password of a run to the server: the stored one, else asked for each time it is needed until a
// run gets through, and kept nowhere; cancelling the question runs nothing. A server that cannot be
// reached is an error and a log line; the password is in neither, nor in any text the dialog shows,
// nor in the main window's log, nor in the project file in clear.
TEST_F(UploadDialogTest, TheStoredPasswordIsUsedOrOneIsAskedForAndShownNowhere)
{
    const QByteArray ftp = "Protocol=sftp\r\nHost=127.0.0.1\r\nPort=1\r\nUsername=ann\r\n";
    const QString address = QStringLiteral("sftp://ann@127.0.0.1:1/");
    const QString question =
        QStringLiteral("Password: Server Password | Password for ") + address + QStringLiteral(" (it is not stored):");
    const struct {
        const char* Name;
        QString Stored;
        bool Preview;  // else Publish
        QStringList Answers;
        int Questions;
        bool Ran;
    } cases[] = {
        {"stored", Secret, false, {}, 0, true},
        {"asked", QString(), false, {Secret}, 1, true},
        {"asked, cancelled", QString(), false, {}, 1, false},
        {"preview, asked", QString(), true, {Secret}, 1, true},
        {"preview, cancelled", QString(), true, {}, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteProject(ftp, false, c.Stored);
        m_prompter->Inputs = c.Answers;
        QString planOnOpening, planAfter;
        QStringList texts, log;
        auto window = OpenWindow([&](TfrmDLGPublish& d) {
            planOnOpening = d.lblPlanCounts()->text();
            EXPECT_TRUE(m_prompter->Calls.isEmpty());
            (c.Preview ? d.btnPreview() : d.btnPublish())->click();
            EXPECT_TRUE(Settled(d));
            Decided();
            planAfter = d.lblPlanCounts()->text();
            texts = ShownTexts(d);
            log = d.LogLines();
        });
        TriggerCommand(window.get(), TCommand::actProjPublish);

        if (c.Stored.isEmpty())
            EXPECT_EQ(planOnOpening,
                      QStringLiteral("Press Preview to connect to the server and see what publishing would upload."));
        EXPECT_EQ(m_prompter->Calls.filter(QStringLiteral("Password:")), QStringList(c.Questions, question));
        const QStringList errors = m_prompter->Calls.filter(QStringLiteral("Error: Not connected to ") + address);
        EXPECT_EQ(errors.size(), c.Ran ? 1 : 0) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
        // A run's failure is logged; a dry run logs nothing.
        EXPECT_EQ(log.filter(QStringLiteral("Not connected to ") + address).size(), c.Ran && !c.Preview ? 1 : 0)
            << log.join(QLatin1Char('\n')).toStdString();
        if (!c.Ran && c.Preview)
            EXPECT_EQ(planAfter, QStringLiteral("No password was given: the server was not asked."));
        const QStringList everywhere = texts + m_prompter->Calls + LogTexts(window.get());
        EXPECT_TRUE(everywhere.filter(Secret).isEmpty()) << everywhere.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(ReadBytes(m_project).contains(Secret.toUtf8()));
        if (c.Stored.isEmpty()) EXPECT_FALSE(ReadBytes(m_project).contains("Password="));
        m_prompter->Calls.clear();
    }
}

// What the user is asked or told about a server that was not reached, and what a Yes keeps: a new
// host key or certificate is shown with what identifies it and trusted only on Yes; a changed key
// is refused without a question; any other failure is an error with the server's answer.
TEST_F(UploadDialogTest, AServerNotReachedIsAskedAboutOrReported)
{
    const QByteArray blob =
        QByteArray::fromBase64("AAAAC3NzaC1lZDI1NTE5AAAAIHVsb29wYmFjay1rZXktb2YtdGhlLXRlc3Qtc2VydmVy");
    const QByteArray der = QByteArrayLiteral("0\x82\x01\x0a certificate bytes");
    const auto hostKey = [&](bool changed) {
        TServerIdentity id;
        id.Kind = TServerIdentity::HostKey;
        id.Host = QStringLiteral("127.0.0.1");
        id.Port = 2222;
        id.KeyType = "ssh-ed25519";
        id.Key = blob;
        id.Fingerprint = HostKeyFingerprint(blob);
        id.Changed = changed;
        return id;
    };
    TServerIdentity certificate;
    certificate.Kind = TServerIdentity::Certificate;
    certificate.Host = QStringLiteral("localhost");
    certificate.Port = 2121;
    certificate.Key = der;
    certificate.Fingerprint = CertificateFingerprint(der);
    certificate.Subject = QStringLiteral("CN=localhost, issued by CN=Throwaway CA");

    const struct {
        const char* Name;
        TServerIdentity Identity;
        QString Message;
        TModalResult Answer;
        QStringList Shown;  // what the question or the error must show
        bool Asked, Error, Again, Trusted, Logged;
    } cases[] = {
        {"new key, no",
         hostKey(false),
         QString(),
         TModalResult::No,
         {"127.0.0.1", "2222", "ssh-ed25519", hostKey(false).Fingerprint, "Trust this server and go on?"},
         true,
         false,
         false,
         false,
         false},
        {"new key, yes",
         hostKey(false),
         QString(),
         TModalResult::Yes,
         {hostKey(false).Fingerprint},
         true,
         false,
         true,
         true,
         false},
        {"certificate, yes",
         certificate,
         QString(),
         TModalResult::Yes,
         {"localhost", "2121", certificate.Subject, certificate.Fingerprint, "Trust this server and go on?"},
         true,
         false,
         true,
         true,
         false},
        {"changed key",
         hostKey(true),
         QString(),
         TModalResult::Yes,
         {"127.0.0.1", "changed", hostKey(true).Fingerprint, "Nothing was sent"},
         false,
         true,
         false,
         false,
         true},
        {"refused login",
         TServerIdentity(),
         QStringLiteral("530 Login incorrect."),
         TModalResult::Yes,
         {"sftp://ann@127.0.0.1:2222/", "530 Login incorrect."},
         false,
         true,
         false,
         false,
         true},
    };
    TUploadServer server;
    server.Protocol = TUploadProtocol::Sftp;
    server.Host = QStringLiteral("127.0.0.1");
    server.Port = 2222;
    server.User = QStringLiteral("ann");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTestDir data;
        const TServerTrust trust(data.File(QStringLiteral("known_hosts")),
                                 data.File(QStringLiteral("user_known_hosts")),
                                 data.File(QStringLiteral("trusted_certificates")));
        TScriptedPrompter prompter;
        prompter.Answers = {c.Answer};
        TPublishOutcome outcome;
        outcome.Result = TPublishResult::NotConnected;
        outcome.Message = c.Message;
        outcome.Untrusted = c.Identity;
        QStringList log;
        const bool again =
            DecideOnNotConnected(prompter, trust, server, outcome, [&](const QString& line) { log << line; });

        ASSERT_EQ(prompter.Calls.size(), 1) << prompter.Calls.join(QLatin1Char('\n')).toStdString();
        const QString call = prompter.Calls[0];
        EXPECT_EQ(call.startsWith(QStringLiteral("Question: ")), c.Asked) << call.toStdString();
        EXPECT_EQ(call.startsWith(QStringLiteral("Error: ")), c.Error) << call.toStdString();
        for (const QString& text : c.Shown) EXPECT_TRUE(call.contains(text)) << text.toStdString();
        EXPECT_EQ(again, c.Again);
        const bool trusted =
            c.Identity.Kind == TServerIdentity::Certificate
                ? trust.IsCertificateTrusted(certificate.Host, certificate.Port, certificate.Fingerprint)
                : trust.CheckHostKey(server.Host, server.Port, "ssh-ed25519", blob) == THostKeyStatus::Known;
        EXPECT_EQ(trusted, c.Trusted);
        EXPECT_EQ(log.size(), c.Logged ? 1 : 0) << log.join(QLatin1Char('\n')).toStdString();
    }
}

// A first upload to an SFTP server from the dialog, as a new user makes it: the plan on opening
// waits for the user's decision on the unknown host key, Publish asks it with the key's fingerprint,
// Yes keeps the key and uploads every file; a second Publish sends nothing, and a third after one
// page changed sends that page only. A host key that changes after that is refused: nothing is sent.
TEST_F(UploadDialogTest, FirstUploadToAnSftpServerAsksForItsKeyThenSendsOnlyWhatChanged)
{
    TSftpServer server;
    QString error;
    ASSERT_TRUE(server.Start(&error)) << qPrintable(error);
    // A picture large enough to be sent in several pieces.
    QByteArray picture(300 * 1000, '\0');
    for (int i = 0; i < picture.size(); ++i) picture[i] = char(i * 7 % 251);
    WriteBytes(m_dir.File(QStringLiteral("site/img/photo.jpg")), picture);
    WriteProject("Protocol=sftp\r\nHost=" + server.Host().toUtf8() + "\r\nPort=" + QByteArray::number(server.Port()) +
                     "\r\nUsername=" + server.User().toUtf8() + "\r\nDirectory=" + server.RemoteDirectory().toUtf8() +
                     "\r\n",
                 false, server.Password());
    {
        TBigIniFile project(m_project);
        project.WriteNumberedList("Files", {"site/index.html", "site/img/photo.jpg"});
        project.UpdateFile();
    }
    const QString uploaded = server.Folder();
    const QString fingerprint = server.HostKeyFingerprint();
    const QByteArray knownHostsLine = server.KnownHostsLine();
    m_prompter->Answers = {TModalResult::Yes};

    struct {
        QString PlanOnOpening, FileLine, PlanAfterRun;
        QByteArray FirstIndex;
        QStringList FirstRun, SecondRun, ThirdRun, Texts;
        int FileBar = -1;
        QMap<QString, QByteArray> AfterFirst, AfterSecond;
    } seen;
    auto window = OpenWindow([&](TfrmDLGPublish& d) {
        seen.PlanOnOpening = d.lblPlanCounts()->text();
        ASSERT_TRUE(d.rbToServer()->isChecked());
        d.btnPublish()->click();
        // The question comes once the refused connection has ended; Yes starts the run again.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_prompter->Calls.isEmpty(); }, 60000));
        ASSERT_TRUE(Settled(d));
        seen.FirstRun = d.LogLines();
        seen.FileLine = d.lblFile()->text();
        seen.FileBar = d.pbarFile()->value();
        seen.PlanAfterRun = d.lblPlanCounts()->text();
        seen.AfterFirst = Snapshot(uploaded);
        seen.FirstIndex = ReadBytes(uploaded + QStringLiteral("/index.html"));

        const int before = d.LogLines().size();
        d.btnPublish()->click();
        ASSERT_TRUE(Settled(d));
        seen.SecondRun = d.LogLines().mid(before);
        seen.AfterSecond = Snapshot(uploaded);

        WriteBytes(m_dir.File(QStringLiteral("site/index.html")), "<p>changed</p>\n");
        const int beforeThird = d.LogLines().size();
        d.btnPublish()->click();
        ASSERT_TRUE(Settled(d));
        seen.ThirdRun = d.LogLines().mid(beforeThird);

        // The server comes back with another host key: refused without a question, nothing sent.
        QString keyError;
        ASSERT_TRUE(server.ReplaceHostKey(&keyError)) << qPrintable(keyError);
        WriteBytes(m_dir.File(QStringLiteral("site/index.html")), "<p>not sent</p>\n");
        m_prompter->Answers = {TModalResult::Yes};
        d.btnPublish()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_prompter->Calls.size() > 1; }, 60000));
        ASSERT_TRUE(Settled(d));
        seen.Texts = ShownTexts(d);
    });
    TriggerCommand(window.get(), TCommand::actProjPublish);

    EXPECT_EQ(
        seen.PlanOnOpening,
        QStringLiteral("The server's identity is not trusted yet: press Preview or Publish to see it and decide."));
    ASSERT_EQ(m_prompter->Calls.size(), 2) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
    const QString question = m_prompter->Calls[0];
    for (const QString& shown :
         {QStringLiteral("Question: "), server.Host(), QString::number(server.Port()), QStringLiteral("ssh-ed25519"),
          fingerprint, QStringLiteral("Trust this server and go on?")})
        EXPECT_TRUE(question.contains(shown)) << shown.toStdString() << " in " << question.toStdString();
    EXPECT_TRUE(ReadBytes(m_data.Path() + QStringLiteral("Vellumo/known_hosts")).contains(knownHostsLine));

    EXPECT_EQ(seen.FirstIndex, "<p>index</p>\r\n");
    EXPECT_EQ(ReadBytes(uploaded + QStringLiteral("/img/photo.jpg")), picture);
    EXPECT_TRUE(seen.FirstRun.contains(QStringLiteral("2 - Files Processed")))
        << seen.FirstRun.join(QLatin1Char('\n')).toStdString();
    // The second line followed the files to the end of the last one.
    EXPECT_TRUE(seen.FileLine.contains(QStringLiteral(" of "))) << seen.FileLine.toStdString();
    EXPECT_EQ(seen.FileBar, 100);
    EXPECT_EQ(seen.PlanAfterRun, QStringLiteral("0 to write, 2 unchanged, 0 no longer listed"));

    EXPECT_TRUE(seen.SecondRun.contains(QStringLiteral("0 written / 2 unchanged / 0 removed")))
        << seen.SecondRun.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(seen.AfterSecond, seen.AfterFirst);
    EXPECT_TRUE(seen.ThirdRun.contains(QStringLiteral("1 written / 1 unchanged / 0 removed")))
        << seen.ThirdRun.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ReadBytes(uploaded + QStringLiteral("/index.html")), "<p>changed</p>\r\n");
    const QString refusal = m_prompter->Calls[1];
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("Error: The host key of ")) &&
                refusal.contains(server.HostKeyFingerprint()) && refusal.contains(QStringLiteral("Nothing was sent")))
        << refusal.toStdString();

    const QStringList everywhere = seen.Texts + m_prompter->Calls + LogTexts(window.get());
    EXPECT_TRUE(everywhere.filter(server.Password()).isEmpty()) << everywhere.join(QLatin1Char('\n')).toStdString();
}
