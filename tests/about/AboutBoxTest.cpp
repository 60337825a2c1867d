// The about box opened through actHelpAbout in the main window: its details and pages, the
// feedback address, the links, and the update check against a real HTTP server on loopback.
#include "about/LoopbackHttpServer.h"
#include "core/IniFile.h"
#include "core/SysHelpers.h"
#include "help/AboutDialog.h"
#include "help/AboutFeature.h"
#include "help/AboutInfo.h"
#include "help/LinkLabel.h"
#include "support/MainWindowFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>

// Readable failures: texts and colours as they are.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
// GoogleTest finds PrintTo by argument-dependent lookup, so the overload has to stand in the
// global namespace, where QColor itself is declared. Inside the anonymous namespace below it would
// not be found.
void PrintTo(const QColor& colour, std::ostream* out)
{
    *out << colour.name().toStdString();
}

namespace {

// The macro has to expand to a quoted literal, because QStringLiteral turns its argument into a
// UTF-16 literal at compile time.
const QString Version = QStringLiteral(VELLUMO_VERSION);
const QString WebPage = QStringLiteral("https://vellumo.example/");
const QColor Red(0xFF, 0x00, 0x00);
const QColor Green(0x00, 0x80, 0x00);

// Builds an ini text with CR LF line ends. An empty url or appUrl leaves its key out altogether,
// which is how the tests reach the fallback for a missing key. The notes go in unchanged, so the
// caller supplies the Count line and the numbered lines, each with its own line end.
QByteArray Definition(const QByteArray& version, const QByteArray& url, const QByteArray& appUrl,
                      const QByteArray& notes)
{
    QByteArray text = "[Header]\r\nVersion=" + version + "\r\n";
    if (!url.isEmpty()) text += "URL=" + url + "\r\n";
    if (!appUrl.isEmpty()) text += "AppURL=" + appUrl + "\r\n";
    return text + "[ReleaseNotes]\r\n" + notes;
}

// What the updates page shows.
struct TUpdatesPage {
    // The expected pages further down fill this struct by position, so the order of the fields
    // matters. Swapping two neighbours of convertible types would still compile and compare the
    // wrong widgets.
    QString InternetVersion;
    QColor InternetColour;
    bool GoDownload = false;
    QString DownloadUrl;
    bool DirectDownload = false;
    QString AppUrl;
    bool AppUrlButton = false;
    QString ReleaseNotes;
    bool CheckButton = false;
};

// Copies the values out of the widgets, so the result can still be used after the dialog is gone.
// The object names and widget types have to match those in the dialog, since findChild returns
// null otherwise.
TUpdatesPage ReadUpdatesPage(const TfrmDLGAbout& dialog)
{
    const auto* internet = dialog.findChild<QLineEdit*>(QStringLiteral("txtInternetVersion"));
    TUpdatesPage page;
    page.InternetVersion = internet->text();
    page.InternetColour = internet->palette().color(QPalette::Text);
    // Neither isEnabled() nor the text of a field depends on being visible, so the page can be
    // read while another page of the stack is in front.
    page.GoDownload = dialog.findChild<QPushButton*>(QStringLiteral("btnGoDownload"))->isEnabled();
    page.DownloadUrl = dialog.findChild<QLineEdit*>(QStringLiteral("txtDownloadURL"))->text();
    page.DirectDownload = dialog.findChild<QPushButton*>(QStringLiteral("btnDirectDownload"))->isEnabled();
    page.AppUrl = dialog.findChild<QLineEdit*>(QStringLiteral("txtAppURL"))->text();
    page.AppUrlButton = dialog.findChild<QPushButton*>(QStringLiteral("btnAppURL"))->isEnabled();
    page.ReleaseNotes = dialog.findChild<QPlainTextEdit*>(QStringLiteral("memReleaseNotes"))->toPlainText();
    page.CheckButton = dialog.findChild<QPushButton*>(QStringLiteral("btnCheckUpdate"))->isEnabled();
    return page;
}

class AboutBoxTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Temporary files land in a folder that belongs to this test alone, so LeftInTemp can list
        // exactly what a check leaves behind.
        m_tmpdir = std::make_unique<TScopedEnv>("TMPDIR", m_temp.Path());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to
        // build addresses from a server without a port.
        ASSERT_TRUE(m_server.Listening());
        m_window = MakeWindow();
        m_commands = InstallAboutFeature(m_window->Host());
        TFetchLimits limits;
        // Keeps the case of the silent server short. The value also appears in a warning, where
        // 300 ms reads "within 0.3 seconds", so AFailedDownloadWarnsAndShowsTheDefaults has to
        // change along with it.
        limits.TimeoutMs = 300;
        m_commands->SetFetchLimits(limits);
    }

    // Writes the addresses to the settings file, and has to run before OpenBox. The window already
    // exists by then and the tests change the addresses between openings, so the box must pick
    // them up anew each time it opens. An empty update address means that no check runs.
    void SetAddresses(const QString& update, const QString& web = WebPage, const QString& mail = QString())
    {
        QDir().mkpath(QFileInfo(SettingsFile()).absolutePath());
        TBigIniFile ini(SettingsFile());
        ini.WriteString("Internet", "UpdateURL", update.toUtf8());
        ini.WriteString("Internet", "WebPage", web.toUtf8());
        ini.WriteString("Internet", "FeedbackEMail", mail.toUtf8());
        ini.UpdateFile();
    }

    // Opens the box through its command and runs inspect while it is shown, after the check that
    // runs by itself when an update address is set.
    void OpenBox(const std::function<void(TfrmDLGAbout&)>& inspect)
    {
        // Shows that the command really reached the runner. Without it, a command that opened
        // nothing would skip all of inspect and the test would still pass.
        bool ran = false;
        // The runner refers to ran and inspect on this stack frame but stays installed after
        // OpenBox returns. The next opening therefore has to go through OpenBox again, which
        // replaces it.
        m_commands->SetDialogRunner([&](TfrmDLGAbout& dialog) {
            ran = true;
            dialog.show();
            // Gives queued work a turn first. A check that had not begun yet would satisfy the
            // wait below at once.
            QCoreApplication::processEvents();
            // The 10 seconds are only an upper bound, far above the 300 ms fetch limit. ASSERT
            // returns from the lambda alone, so on a timeout inspect is skipped and the test
            // continues after trigger().
            ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.Checking(); }, 10000));
            inspect(dialog);
            dialog.reject();
        });
        // trigger() calls the connected slots directly, so the runner has finished by the time ran
        // is tested.
        m_window->Action(TCommand::actHelpAbout)->trigger();
        EXPECT_TRUE(ran);
    }

    // Opens the box once and returns a copy of its updates page. The expected count of 1 holds for
    // every opening, also when a test calls this repeatedly, so the count belongs to the dialog
    // and not to the window.
    TUpdatesPage CheckedPage()
    {
        TUpdatesPage page;
        OpenBox([&](TfrmDLGAbout& dialog) {
            EXPECT_EQ(dialog.UpdateChecks(), 1);
            page = ReadUpdatesPage(dialog);
        });
        return page;
    }

    // Without QDir::Hidden, entryList would leave out names that begin with a dot, and such a
    // leftover would go unnoticed.
    QStringList LeftInTemp() const { return QDir(m_temp.Path()).entryList(QDir::Files | QDir::Hidden); }

    // Members are destroyed in reverse order of declaration: the window goes before the server it
    // may talk to, and the TMPDIR setting before the folder it points to.
    TTestDir m_temp;
    std::unique_ptr<TScopedEnv> m_tmpdir;
    TLoopbackHttpServer m_server;
    std::unique_ptr<TfrmMain> m_window;
    TAboutCommands* m_commands = nullptr;
};

TEST_F(AboutBoxTest, TheDetailsAndThePageMenu)
{
    OpenBox([&](TfrmDLGAbout& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About Vellumo ") + Version);
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("txtCurrentVersion"))->text(), Version);

        const auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("vlApp"));
        // The number of rows is asserted first, because item() returns null for a row that does
        // not exist and the lines below use the items directly.
        ASSERT_EQ(grid->rowCount(), 7);
        QStringList keys;
        for (int row = 0; row < grid->rowCount(); ++row) keys.append(grid->item(row, 0)->text());
        EXPECT_EQ(keys, (QStringList{"Version", "Product Version", "Description", "Comments", "Copyright",
                                     "Current Username", "Computer Name"}));
        EXPECT_EQ(grid->item(0, 1)->text(), Version);
        EXPECT_FALSE(grid->item(2, 1)->text().isEmpty());
        EXPECT_EQ(grid->item(5, 1)->text(), GetLoginUserName());
        // The comparison above would also hold if both names were empty, so this rules that out.
        EXPECT_FALSE(grid->item(5, 1)->text().isEmpty());
        EXPECT_EQ(grid->item(6, 1)->text(), GetMachineName());

        // Each node shows its page; the box opens on the first.
        auto* tree = dialog.findChild<QTreeWidget*>(QStringLiteral("tvAbout"));
        auto* pages = dialog.findChild<QStackedWidget*>(QStringLiteral("nbAbout"));
        EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
        EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("pgAbout"));
        // Pairs the text of each tree node with the object name of the page that a click on it
        // must bring up.
        const QList<QPair<QString, QString>> nodes = {{"About Vellumo", "pgAbout"},
                                                      {"Application Details", "pgAppDetails"},
                                                      {"Feedback", "pgFeedback"},
                                                      {"Updates", "pgUpdates"},
                                                      {"Donations", "pgDonations"}};
        for (const auto& [text, page] : nodes) {
            // Without Qt::MatchRecursive only top-level items are searched, so this also requires
            // each node to sit at the top level.
            const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << text.toStdString();
            // visualItemRect is in viewport coordinates, so the click has to go to the viewport
            // and not to the tree itself.
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found[0]).center());
            EXPECT_EQ(pages->currentWidget()->objectName(), page) << text.toStdString();
        }
        // The position in the stack is not the row in the tree: Updates is the fourth node but has
        // index 5. Code that took the row of a node as its page index would show the wrong page.
        EXPECT_EQ(pages->indexOf(dialog.findChild<QWidget*>(QStringLiteral("pgUpdates"))), 5);
        EXPECT_EQ(pages->indexOf(dialog.findChild<QWidget*>(QStringLiteral("pgFeedback"))), 3);
        EXPECT_EQ(pages->indexOf(dialog.findChild<QWidget*>(QStringLiteral("pgDonations"))), 9);
    });
}

TEST_F(AboutBoxTest, FeedbackComposesTheMailAddress)
{
    // Expected is the address in percent-encoded form. The subject "a b&c" follows the fixed
    // prefix and becomes a%20b%26c; a bare & would end the subject and begin another mail field.
    struct TCase {
        QString Recipient, Subject, Message;
        QByteArray Expected;
    };
    const QList<TCase> cases = {
        // Line breaks travel as CR LF, an empty line too.
        {"feedback@localhost", "a b&c", "Line 1\nTab\there\n\nend",
         "mailto:feedback@localhost?subject=Vellumo%20Feedback_a%20b%26c&body=Line%201%0D%0ATab%09here%0D%0A%0D%0Aend"},
        // Without a configured address the user fills in the recipient.
        {"", "", "", "mailto:?subject=Vellumo%20Feedback_&body="},
    };
    for (const TCase& c : cases) {
        // The empty update address keeps the check from running, so the launcher is the only thing
        // this case exercises.
        SetAddresses(QString(), WebPage, c.Recipient);
        // The launcher records across all openings of the test, so the list is emptied to make the
        // count of 1 below hold for each case.
        m_launcher->Opened.clear();
        OpenBox([&](TfrmDLGAbout& dialog) {
            dialog.ShowPage(TfrmDLGAbout::PageFeedback);
            dialog.findChild<QLineEdit*>(QStringLiteral("txtFeedbackSubject"))->setText(c.Subject);
            dialog.findChild<QPlainTextEdit*>(QStringLiteral("memMessage"))->setPlainText(c.Message);
            dialog.findChild<QPushButton*>(QStringLiteral("btnSendFeedback"))->click();
            // Sending must leave the box open. OpenBox closes it only after this lambda has
            // returned.
            EXPECT_TRUE(dialog.isVisible());
        });
        ASSERT_EQ(m_launcher->Opened.size(), 1);
        EXPECT_EQ(m_launcher->Opened[0].toEncoded(), c.Expected);
    }
    // A text that already has CR LF or CR breaks gets one CR LF for each, never a doubled CR.
    EXPECT_EQ(FeedbackMailTo(QStringLiteral("a@b"), QString(), QStringLiteral("1\r\n2\r3")),
              "mailto:a@b?subject=Vellumo%20Feedback_&body=1%0D%0A2%0D%0A3");
}

TEST_F(AboutBoxTest, LinksAndUpdateButtonsOpenOnlyWebAddresses)
{
    // The offered version differs from the running one, which keeps btnGoDownload enabled; click()
    // on a disabled button does nothing. The URL is deliberately no web address, while AppURL is
    // one.
    m_server.Serve("/def", Definition("0.0.1.0", "file:///bin/sh", "https://vellumo.example/download", ""));
    SetAddresses(m_server.Url("/def"));
    OpenBox([&](TfrmDLGAbout& dialog) {
        dialog.ShowPage(TfrmDLGAbout::PageAbout);
        auto* link = dialog.findChild<TLinkLabel*>(QStringLiteral("lblWebPage"));
        // The hover events are sent straight to the label, so the test does not depend on where
        // the real pointer is. sendEvent returns after the event was handled, so the font can be
        // checked on the next line.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(link, &enter);
        EXPECT_TRUE(link->font().bold() && link->font().italic());
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(link, &leave);
        EXPECT_FALSE(link->font().bold() || link->font().italic());
        QTest::mouseClick(link, Qt::LeftButton);

        dialog.ShowPage(TfrmDLGAbout::PageUpdates);
        // This button opens the AppURL value, whereas btnDirectDownload below opens the URL value,
        // here the file address.
        dialog.findChild<QPushButton*>(QStringLiteral("btnGoDownload"))->click();
        // A download address that is not a web address is not handed to the desktop.
        dialog.findChild<QPushButton*>(QStringLiteral("btnDirectDownload"))->click();
    });
    // The addresses appear in the order of the clicks, and the file address is missing from the
    // list. It turns up only in the message, which is also the single prompt of the whole run.
    EXPECT_EQ(m_launcher->Opened, (QList<QUrl>{QUrl(WebPage), QUrl("https://vellumo.example/download")}));
    EXPECT_EQ(m_prompter->Calls,
              QStringList{QStringLiteral("Message: Only web addresses (http or https) are opened: file:///bin/sh")});
}

TEST_F(AboutBoxTest, TheCheckComparesTheVersionsAndShowsTheDefinition)
{
    // WebSetting is the WebPage setting of the case. It stands in for the AppURL when the
    // definition has none.
    struct TCase {
        const char* Name;
        QByteArray Body;
        QString WebSetting;
        TUpdatesPage Expected;
    };
    // Count tells how many numbered lines follow. They are joined by a line feed with none at the
    // end, and the two spaces after "2=" have to survive reading, which a trimming reader would
    // lose.
    const QByteArray notes = "Count=2\r\n1=Faster publishing\r\n2=  Indented line\r\n";
    const QList<TCase> cases = {
        {"same version",
         Definition(Version.toLatin1(), "https://vellumo.example/v.tar.gz", "https://vellumo.example/app", notes),
         WebPage,
         {Version, Green, false, "https://vellumo.example/v.tar.gz", true, "https://vellumo.example/app", true,
          "Faster publishing\n  Indented line", true}},
        {"older version on the web",
         Definition("0.0.9.0", "https://vellumo.example/v.tar.gz", "", ""),
         WebPage,
         {"0.0.9.0", Red, true, "https://vellumo.example/v.tar.gz", true, WebPage, true, "", true}},
        {"no download address",
         Definition("2.0.0.0", "", "", notes),
         WebPage,
         {"2.0.0.0", Red, true, "", false, WebPage, true, "Faster publishing\n  Indented line", true}},
        {"no web page either",
         Definition("2.0.0.0", "", "", ""),
         QString(),
         {"2.0.0.0", Red, true, "", false, "", false, "", true}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Serving the same path again replaces the answer of the previous case.
        m_server.Serve("/Vellumo.KestrowUDF", c.Body);
        SetAddresses(m_server.Url("/Vellumo.KestrowUDF"), c.WebSetting);
        const TUpdatesPage page = CheckedPage();
        // The fields are compared one by one, so a failure names the field that is off.
        EXPECT_EQ(page.InternetVersion, c.Expected.InternetVersion);
        EXPECT_EQ(page.InternetColour, c.Expected.InternetColour);
        EXPECT_EQ(page.GoDownload, c.Expected.GoDownload);
        EXPECT_EQ(page.DownloadUrl, c.Expected.DownloadUrl);
        EXPECT_EQ(page.DirectDownload, c.Expected.DirectDownload);
        EXPECT_EQ(page.AppUrl, c.Expected.AppUrl);
        EXPECT_EQ(page.AppUrlButton, c.Expected.AppUrlButton);
        EXPECT_EQ(page.ReleaseNotes, c.Expected.ReleaseNotes);
        EXPECT_EQ(page.CheckButton, c.Expected.CheckButton);
    }
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join('\n').toStdString();
    // The request list grows over the whole loop, so this total means one request for each case,
    // without retries.
    EXPECT_EQ(m_server.Requests.size(), cases.size());
    EXPECT_TRUE(LeftInTemp().isEmpty()) << LeftInTemp().join(' ').toStdString();
}

TEST_F(AboutBoxTest, EachOpeningChecksOnceFollowingRedirectsIntoAPrivateTempFile)
{
    // The address in the settings only redirects, so each check takes two requests: /latest first
    // and then the file it points to.
    m_server.Redirect("/latest", m_server.Url("/files/Vellumo.KestrowUDF"));
    m_server.Serve("/files/Vellumo.KestrowUDF", Definition(Version.toLatin1(), "", "", ""));
    SetAddresses(m_server.Url("/latest"));
    QStringList seen;
    // The hook runs after a request has arrived and before it is answered, while the download is
    // still under way. Afterwards the temporary file is gone and its permissions could no longer
    // be seen.
    m_server.OnRequest = [&](const QString&) {
        // Qt keeps permissions as one hex digit each for owner, user, group and other. The mask
        // 0x0777 drops the owner digit, so a file that only its user may read and write gives
        // 0x0400 + 0x0200 = 0x0600 and prints as 600, just like the familiar octal mode.
        for (const QFileInfo& file : QDir(m_temp.Path()).entryInfoList(QDir::Files))
            seen.append(file.fileName() + QStringLiteral(" %1").arg(int(file.permissions() & 0x0777), 0, 16));
    };

    for (int opening = 0; opening < 2; ++opening) EXPECT_EQ(CheckedPage().InternetColour, Green);

    EXPECT_EQ(m_server.Requests,
              (QStringList{"/latest", "/files/Vellumo.KestrowUDF", "/latest", "/files/Vellumo.KestrowUDF"}));
    // Four requests with one file present at each give 4 entries. A file left over from the first
    // opening would be listed again during the second and make it 1 + 1 + 2 + 2 = 6.
    ASSERT_EQ(seen.size(), 4);
    static const QRegularExpression privateFile(QStringLiteral("^\\d+\\.KestrowUDF 600$"));
    for (const QString& file : seen) EXPECT_TRUE(privateFile.match(file).hasMatch()) << file.toStdString();
    EXPECT_TRUE(LeftInTemp().isEmpty());
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join('\n').toStdString();
}

TEST_F(AboutBoxTest, AFailedDownloadWarnsAndShowsTheDefaults)
{
    // Each body would be a valid definition of a newer version: none of it may reach the page.
    const QByteArray newer = Definition("9.9.9.9", "https://vellumo.example/v.tar.gz", "", "Count=1\r\n1=Never\r\n");
    // Padded with ini comment lines of 1 + 99 + 2 = 102 bytes until the size just exceeds 65536,
    // so the definition stays valid and only its size can be the reason to refuse it.
    QByteArray oversized = newer;
    while (oversized.size() <= 64 * 1024) oversized += ";" + QByteArray(99, 'x') + "\r\n";
    struct TCase {
        const char* Name;
        // Called inside the loop, so that each case sets up /def anew in place of the one before.
        std::function<void()> Serve;
        QString Warning;  // a part of the warning's text
    };
    // The first case sends the valid body along with status 404, so the status must win over the
    // content. The last case sends no Content-Length, so the excess can be noticed only by
    // counting the bytes as they arrive.
    const QList<TCase> cases = {
        {"missing file", [&] { m_server.Serve("/def", newer, 404); }, "Not Found"},
        {"endless redirects", [&] { m_server.Redirect("/def", m_server.Url("/def")); }, "redirect"},
        {"no answer", [&] { m_server.Silent("/def"); }, "within 0.3 seconds"},
        {"too large, said in advance", [&] { m_server.Serve("/def", oversized); }, "larger than 65536 bytes"},
        {"too large, found while reading", [&] { m_server.Serve("/def", oversized, 200, false); },
         "larger than 65536 bytes"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Serve();
        SetAddresses(m_server.Url("/def"));
        // Leaves only the prompts of this case, so that exactly one warning can be required.
        m_prompter->Calls.clear();
        const TUpdatesPage page = CheckedPage();
        ASSERT_EQ(m_prompter->Calls.size(), 1);
        EXPECT_TRUE(m_prompter->Calls[0].startsWith(QStringLiteral("Warning: Download Error! | ")));
        EXPECT_TRUE(m_prompter->Calls[0].contains(c.Warning)) << m_prompter->Calls[0].toStdString();
        EXPECT_EQ(page.InternetVersion, QStringLiteral("1.0.0.0"));
        EXPECT_EQ(page.InternetColour, Red);
        EXPECT_TRUE(page.GoDownload);
        EXPECT_EQ(page.DownloadUrl, QString());
        EXPECT_FALSE(page.DirectDownload);
        EXPECT_EQ(page.AppUrl, WebPage);
        EXPECT_EQ(page.ReleaseNotes, QString());
        // The temporary file has to be removed on the failure paths too, also when part of the
        // body had already been received.
        EXPECT_TRUE(LeftInTemp().isEmpty());
    }
}

TEST_F(AboutBoxTest, WithoutAnUpdateAddressNothingIsFetched)
{
    SetAddresses(QString());
    OpenBox([&](TfrmDLGAbout& dialog) {
        // Gives a check that might still be queued another chance to start before the page is
        // read.
        QCoreApplication::processEvents();
        const TUpdatesPage page = ReadUpdatesPage(dialog);
        EXPECT_FALSE(page.CheckButton);
        // The release notes field carries the hint that no address is set, since there are no
        // notes to show.
        EXPECT_TRUE(page.ReleaseNotes.startsWith(QString::fromLatin1(AboutTexts::NoUpdateAddress)));
        EXPECT_EQ(page.InternetVersion, QStringLiteral("1.0.0.0"));
        // Calling the check directly bypasses the disabled button. It still must not count as a
        // check, raise a prompt or send a request.
        dialog.CheckForUpdates();
        EXPECT_EQ(dialog.UpdateChecks(), 0);
    });
    EXPECT_TRUE(m_prompter->Calls.isEmpty());
    EXPECT_TRUE(m_server.Requests.isEmpty());
}

TEST_F(AboutBoxTest, AnAddressThatIsNotHttpIsRefused)
{
    for (const QString& address : {QStringLiteral("file:///etc/hostname"), QStringLiteral("ftp://127.0.0.1/def")}) {
        m_prompter->Calls.clear();
        SetAddresses(address);
        // CheckedPage also expects a count of 1, so a refused address counts as a check that ran
        // and failed, unlike an empty one.
        EXPECT_EQ(CheckedPage().InternetVersion, QStringLiteral("1.0.0.0"));
        ASSERT_EQ(m_prompter->Calls.size(), 1);
        EXPECT_EQ(m_prompter->Calls[0],
                  QStringLiteral("Warning: Download Error! | Only http and https addresses can be downloaded: \"") +
                      address + QLatin1Char('"'));
    }
    EXPECT_TRUE(m_server.Requests.isEmpty());
}

}  // namespace
