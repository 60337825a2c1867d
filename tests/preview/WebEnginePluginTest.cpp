// The browser engine's plugin as the program meets it: loaded through TPreviewEngineLoader from the
// build tree's plugins/ folder, showing pages that a resolver serves from memory.
#include "preview/PreviewEngine.h"
#include "preview/PreviewEngineLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include <csignal>
#include <unistd.h>

namespace {

constexpr int Timeout = 30000;

TPreviewEngine* Engine()
{
    static TPreviewEngineLoader loader(DefaultPreviewPluginFolders(QCoreApplication::applicationDirPath()));
    TPreviewEngine* engine = loader.Engine();
    EXPECT_TRUE(engine) << loader.Problem().toStdString();
    return engine;
}

QUrl SiteUrl(const QString& path)
{
    return QUrl(QStringLiteral("vellumo-preview://site/") + path);
}

// A site in memory and one view showing it, with what the view reported.
struct TPreviewFixture {
    QHash<QString, QByteArray> Files;  // path below the root -> bytes
    QStringList Asked;                 // the paths the view asked for, in order
    QList<QUrl> Links;
    int Loads = 0;
    bool LastLoadOk = false;
    QString Failure;
    bool EngineDown = false;
    std::unique_ptr<QWidget> Window = std::make_unique<QWidget>();
    TPreviewView* View = nullptr;

    TPreviewFixture()
    {
        TPreviewEvents events;
        events.Resolve = [this](const QUrl& url) {
            const QString path = url.path().mid(1);
            Asked << path;
            TPreviewReply reply;
            if (!Files.contains(path)) return reply;
            reply.Found = true;
            reply.MimeType = path.endsWith(QLatin1String(".css")) ? "text/css" : "text/html; charset=utf-8";
            reply.Body = Files.value(path);
            return reply;
        };
        events.LinkClicked = [this](const QUrl& url) { Links << url; };
        events.Loaded = [this](bool ok) {
            ++Loads;
            LastLoadOk = ok;
        };
        events.Failed = [this](const QString& reason, bool engineDown) {
            Failure = reason;
            EngineDown = engineDown;
        };
        TPreviewEngine* engine = Engine();
        if (!engine) return;
        View = engine->CreateView(std::move(events), Window.get());
        View->Widget()->setGeometry(0, 0, 800, 600);
        Window->resize(800, 600);
        Window->show();
    }

    // Shows path and waits for its load to finish.
    bool ShowAndWait(const QString& path)
    {
        const int before = Loads;
        View->Show(SiteUrl(path));
        return QTest::qWaitFor([&] { return Loads > before; }, Timeout) && LastLoadOk;
    }

    QColor PixelAt(int x, int y) const { return View->Widget()->grab().toImage().pixelColor(x, y); }
    // Polls the painted view until the pixel has colour (a grab right after loading is often blank).
    bool WaitForPixel(int x, int y, const QColor& colour)
    {
        return QTest::qWaitFor([&] { return PixelAt(x, y) == colour; }, Timeout);
    }
};

TEST(WebEnginePlugin, GridFromLinkedStyleSheetLaysOutColumnsSideBySideDespiteMissingResources)
{
    TPreviewFixture f;
    ASSERT_TRUE(f.View);
    f.Files[QStringLiteral("css/site.css")] = "body { margin: 0 }\n"
                                              ".cards { display: grid; grid-template-columns: 1fr 1fr; }\n"
                                              ".cards div { height: 300px }\n"
                                              ".one { background: #ff0000 } .two { background: #0000ff }\n";
    f.Files[QStringLiteral("index.html")] =
        "<!DOCTYPE html><html><head><link rel=stylesheet href=\"css/site.css\">"
        "<link rel=stylesheet href=\"css/gone.css\"><script src=\"gone.js\"></script>"
        "</head><body><div class=cards><div class=one></div><div class=two></div>"
        "</div><img src=\"images/gone.png\"></body></html>";
    ASSERT_TRUE(f.ShowAndWait(QStringLiteral("index.html")));
    // Stacked (no grid) the second card would lie below the first, full width.
    EXPECT_TRUE(f.WaitForPixel(200, 150, Qt::red));
    EXPECT_TRUE(f.WaitForPixel(600, 150, Qt::blue));
    EXPECT_EQ(f.View->Url(), SiteUrl(QStringLiteral("index.html")));
    for (const char* missing : {"css/gone.css", "gone.js", "images/gone.png"})
        EXPECT_TRUE(f.Asked.contains(QLatin1String(missing))) << missing;
    EXPECT_TRUE(f.Failure.isEmpty());
}

TEST(WebEnginePlugin, RefreshOfTheSamePageShowsNewContentAndKeepsTheScrollPosition)
{
    TPreviewFixture f;
    ASSERT_TRUE(f.View);
    // The first version scrolls itself down; the second does not, so only the view can keep it.
    // A strip at the top of the viewport takes its colour from the style sheet, the rest from the
    // page: both must be asked for again.
    const QString page = QStringLiteral(
        "<!DOCTYPE html><html><head><link rel=stylesheet href=\"long.css\"></head><body style=\"margin:0\">"
        "<div style=\"height:1000px\"></div><div style=\"height:3000px; background:%1\"><div class=strip></div>"
        "</div>%2</body></html>");
    const QString sheet = QStringLiteral(".strip { height: 100px; background: %1 }");
    f.Files[QStringLiteral("long.html")] =
        page.arg(QStringLiteral("#00ff00"), QStringLiteral("<script>scrollTo(0, 1000)</script>")).toUtf8();
    f.Files[QStringLiteral("long.css")] = sheet.arg(QStringLiteral("#ffff00")).toUtf8();
    ASSERT_TRUE(f.ShowAndWait(QStringLiteral("long.html")));
    ASSERT_TRUE(f.WaitForPixel(400, 300, Qt::green));
    ASSERT_TRUE(f.WaitForPixel(400, 50, Qt::yellow));
    // The position is reported a moment after the page painted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.View->ScrollPosition().y() == 1000; }, Timeout));

    f.Files[QStringLiteral("long.html")] = page.arg(QStringLiteral("#0000ff"), QString()).toUtf8();
    f.Files[QStringLiteral("long.css")] = sheet.arg(QStringLiteral("#ff00ff")).toUtf8();
    ASSERT_TRUE(f.ShowAndWait(QStringLiteral("long.html")));
    // At the top of the page the viewport would be white.
    EXPECT_TRUE(f.WaitForPixel(400, 300, Qt::blue));
    EXPECT_TRUE(f.WaitForPixel(400, 50, Qt::magenta)) << "asked: " << f.Asked.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.View->ScrollPosition().y() == 1000; }, Timeout))
        << f.View->ScrollPosition().y();
    EXPECT_EQ(f.View->Url(), SiteUrl(QStringLiteral("long.html")));
}

TEST(WebEnginePlugin, LinkClicksAreReportedAndTheViewStaysExceptForAPlaceInThePage)
{
    TPreviewFixture f;
    ASSERT_TRUE(f.View);
    f.Files[QStringLiteral("links.html")] =
        "<!DOCTYPE html><html><head><style>body { margin: 0 } a { display: block; height: 100px }</style></head><body>"
        "<a href=\"about.html\">page of the site</a>"
        "<a href=\"https://example.org/\">other site</a>"
        "<a href=\"about.html\" target=\"_blank\">new window</a>"
        "<a href=\"#end\">place in the page</a>"
        "<div style=\"height:3000px\"></div><p id=end>end</p></body></html>";
    f.Files[QStringLiteral("about.html")] = "<p>about</p>";
    ASSERT_TRUE(f.ShowAndWait(QStringLiteral("links.html")));
    const QUrl shown = SiteUrl(QStringLiteral("links.html"));

    const struct {
        int Y;
        QUrl Reported;
    } links[] = {
        {50, SiteUrl(QStringLiteral("about.html"))},
        {150, QUrl(QStringLiteral("https://example.org/"))},
        {250, SiteUrl(QStringLiteral("about.html"))},
    };
    QWidget* surface = f.View->Widget()->focusProxy();
    ASSERT_TRUE(surface);
    for (const auto& link : links) {
        f.Links.clear();
        // The page paints once it is ready for input; a click before that is lost.
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.PixelAt(10, 10) != QColor(Qt::transparent); }, Timeout));
        QTest::mouseMove(surface, QPoint(20, link.Y));
        QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(20, link.Y));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !f.Links.isEmpty(); }, Timeout)) << link.Y;
        EXPECT_EQ(f.Links.value(0).toString(), link.Reported.toString());
        EXPECT_EQ(f.View->Url(), shown);
    }
    EXPECT_FALSE(f.Asked.contains(QStringLiteral("about.html")));

    f.Links.clear();
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(20, 350));
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.View->ScrollPosition().y() > 0; }, Timeout));
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.Links.isEmpty());
    EXPECT_EQ(f.Asked.count(QStringLiteral("links.html")), 1);
}

TEST(WebEnginePlugin, ThePagesOwnNavigationsAndWindowsAreRefusedWithoutAReport)
{
    // A redirect stub and scripts that go elsewhere on load would otherwise open a tab or start
    // the web browser at every refresh, with nobody clicking anything.
    TPreviewFixture f;
    ASSERT_TRUE(f.View);
    f.Files[QStringLiteral("other.html")] = "<body>other</body>";
    f.Files[QStringLiteral("index.html")] =
        "<!DOCTYPE html><html><head><meta http-equiv=\"refresh\" content=\"0; url=other.html\"></head><body>"
        "<script>window.open('https://example.org/popup');"
        "setTimeout(function () { location.href = 'https://example.org/away';"
        "  setTimeout(function () { var l = document.createElement('link'); l.rel = 'stylesheet';"
        "    l.href = 'done.css'; document.head.appendChild(l); }, 100); }, 0);</script></body></html>";
    for (int refresh = 1; refresh <= 2; ++refresh) {
        ASSERT_TRUE(f.ShowAndWait(QStringLiteral("index.html")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.Asked.count(QStringLiteral("done.css")) == refresh; }, Timeout));
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.Links.isEmpty()) << f.Links.value(0).toString().toStdString();
    EXPECT_FALSE(f.Asked.contains(QStringLiteral("other.html")));
    EXPECT_EQ(f.View->Url(), SiteUrl(QStringLiteral("index.html")));
}

TEST(WebEnginePlugin, FirstPageNotFoundIsNoFailureOfTheEngine)
{
    TPreviewFixture f;
    ASSERT_TRUE(f.View);
    f.View->Show(SiteUrl(QStringLiteral("gone.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.Loads > 0; }, Timeout));
    EXPECT_FALSE(f.LastLoadOk);
    f.Files[QStringLiteral("index.html")] = "<body style=\"margin:0; background:#ff0000\">";
    EXPECT_TRUE(f.ShowAndWait(QStringLiteral("index.html")));
    EXPECT_TRUE(f.WaitForPixel(100, 100, Qt::red));
    EXPECT_TRUE(f.Failure.isEmpty()) << f.Failure.toStdString();
}

// The render processes of this test program: the engine forks them from its zygote, a child of
// the program, so they are its grandchildren.
QList<qint64> RenderProcesses()
{
    const auto parentOf = [](qint64 pid) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) return qint64(0);
        const QByteArray text = stat.readAll();
        return text.mid(text.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
    };
    QList<qint64> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const qint64 pid = entry.toLongLong();
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (pid <= 0 || !cmdline.open(QIODevice::ReadOnly) || !cmdline.readAll().contains("QtWebEngineProcess"))
            continue;
        if (parentOf(parentOf(pid)) == QCoreApplication::applicationPid()) found << pid;
    }
    return found;
}

TEST(WebEnginePlugin, PageComesBackAfterItsRenderProcessIsKilledOnce)
{
    TPreviewFixture f;
    ASSERT_TRUE(f.View);
    f.Files[QStringLiteral("index.html")] = "<body style=\"margin:0; background:#ff0000\">";
    ASSERT_TRUE(f.ShowAndWait(QStringLiteral("index.html")));
    ASSERT_TRUE(f.WaitForPixel(100, 100, Qt::red));
    const QList<qint64> renderers = RenderProcesses();
    ASSERT_FALSE(renderers.isEmpty());

    const int loads = f.Loads;
    f.Files[QStringLiteral("index.html")] = "<body style=\"margin:0; background:#0000ff\">";
    for (const qint64 pid : renderers) ::kill(pid_t(pid), SIGKILL);
    // The view loads the page again in a new render process by itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.Loads > loads && f.LastLoadOk; }, Timeout));
    EXPECT_TRUE(f.WaitForPixel(100, 100, Qt::blue));
    EXPECT_TRUE(f.Failure.isEmpty()) << f.Failure.toStdString();
}

// Runs body with the environment variable name unset, and restores it afterwards.
template <typename Body>
void WithoutVariable(const char* name, Body body)
{
    const bool wasSet = qEnvironmentVariableIsSet(name);
    const QByteArray value = qgetenv(name);
    qunsetenv(name);
    body();
    if (wasSet) qputenv(name, value);
}

TEST(PreviewEngineLoader, SaysWhatToInstallWhenThePluginIsMissingOrBroken)
{
    QTemporaryDir empty, broken;
    QFile fake(broken.filePath(QStringLiteral("lib%1.so").arg(QLatin1String(PreviewPluginName))));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("not a library");
    fake.close();

    const struct {
        QStringList Folders;
        const char* Sentence;
    } cases[] = {
        {{empty.path(), empty.filePath(QStringLiteral("none"))}, "needs the package vellumo-webpreview"},
        {{broken.path()}, "could not be loaded"},
    };
    for (const auto& c : cases) {
        TPreviewEngineLoader loader(c.Folders);
        EXPECT_EQ(loader.Engine(), nullptr);
        EXPECT_TRUE(loader.Problem().contains(QLatin1String(c.Sentence))) << loader.Problem().toStdString();
        EXPECT_TRUE(loader.Problem().contains(QLatin1String("vellumo-webpreview"))) << loader.Problem().toStdString();
    }
}

TEST(PreviewEngineLoader, RefusesTheEngineAsRootWithItsSandboxOn)
{
    WithoutVariable("QTWEBENGINE_DISABLE_SANDBOX", [] {
        WithoutVariable("QTWEBENGINE_CHROMIUM_FLAGS", [] {
            TPreviewEngineLoader loader(DefaultPreviewPluginFolders(QCoreApplication::applicationDirPath()));
            TPreviewEngine* engine = loader.Engine();
            // Only root is refused; CI runs as root, so the case is checked there.
            if (geteuid() != 0) return;
            EXPECT_EQ(engine, nullptr);
            EXPECT_EQ(loader.Problem(),
                      QStringLiteral("The live preview cannot run as the root user: the browser engine refuses to "
                                     "start without its sandbox."));
        });
    });
}

TEST(PreviewEngineLoader, FindsThePluginBesideTheProgramAndInTheInstalledLibraryFolder)
{
    const QStringList folders = DefaultPreviewPluginFolders(QStringLiteral("/opt/x/bin"));
    ASSERT_EQ(folders.size(), 2);
    EXPECT_EQ(folders[0], QStringLiteral("/opt/x/bin/plugins"));
    EXPECT_TRUE(folders[1].startsWith(QStringLiteral("/opt/x/lib"))) << folders[1].toStdString();
    EXPECT_TRUE(folders[1].endsWith(QStringLiteral("/vellumo"))) << folders[1].toStdString();
}

}  // namespace
