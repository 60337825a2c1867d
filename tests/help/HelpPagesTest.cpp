// The help pages the program ships in data/Help: every link leads somewhere the viewer can go and
// every picture is there, and the keyboard page lists the main window's keys as they really are.

#include "core/SysHelpers.h"
#include "support/MainWindowFixture.h"
#include "workbench/ActionTable.h"

#include <QAction>
#include <QDir>
#include <QKeySequence>
#include <QRegularExpression>

namespace {

const QString HelpSource = QStringLiteral(VELLUMO_HELP_SOURCE) + QLatin1Char('/');

QString PageSource(const QString& name)
{
    return QString::fromUtf8(ReadBytes(HelpSource + name));
}

QString PlainText(QString html)
{
    html.replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral(" "));
    return html.replace(QStringLiteral("&amp;"), QStringLiteral("&")).simplified();
}

// The rows of the table of class "keys": the key of each (from its <kbd>) and the row's text.
struct TKeyRow {
    QKeySequence Key;
    QString Text;
};

QList<TKeyRow> KeyRows(const QString& html)
{
    QList<TKeyRow> rows;
    const QRegularExpression table(QStringLiteral("<table[^>]*class=\"keys\"[^>]*>(.*?)</table>"),
                                   QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression row(QStringLiteral("<tr>(.*?)</tr>"), QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression key(QStringLiteral("<kbd>(.*?)</kbd>"));
    for (auto tables = table.globalMatch(html); tables.hasNext();) {
        const QString body = tables.next().captured(1);
        for (auto rowMatches = row.globalMatch(body); rowMatches.hasNext();) {
            const QString cells = rowMatches.next().captured(1);
            const QRegularExpressionMatch keyMatch = key.match(cells);
            if (!keyMatch.hasMatch()) continue;
            rows.append({QKeySequence(keyMatch.captured(1), QKeySequence::PortableText), PlainText(cells)});
        }
    }
    return rows;
}

}  // namespace

TEST_F(MainWindowTest, ShortcutsPageListsEveryKeyOfTheMainWindowWithItsCommand)
{
    const QList<TKeyRow> rows = KeyRows(PageSource(QStringLiteral("shortcuts.html")));
    ASSERT_FALSE(rows.isEmpty());
    auto window = MakeWindow();
    // The commands a key really runs: bound in the command table, and shown.
    QList<QAction*> keyed;
    for (const TActionEntry& entry : MainActionTable()) {
        QAction* action = window->Action(entry.Id);
        if (!action->shortcut().isEmpty() && action->isVisible()) keyed.append(action);
    }
    ASSERT_GT(keyed.size(), 20);
    const auto listed = [&](const QAction* action) {
        const QString caption = action->text().remove(QLatin1Char('&'));
        for (const TKeyRow& row : rows)
            if (row.Key == action->shortcut() && row.Text.contains(caption)) return true;
        return false;
    };
    for (const QAction* action : std::as_const(keyed))
        EXPECT_TRUE(listed(action)) << action->objectName().toStdString() << " "
                                    << action->shortcut().toString().toStdString();
    // And no row names a key that runs nothing or runs another command.
    for (const TKeyRow& row : rows) {
        bool known = false;
        for (const QAction* action : std::as_const(keyed))
            known =
                known || (row.Key == action->shortcut() && row.Text.contains(action->text().remove(QLatin1Char('&'))));
        EXPECT_TRUE(known) << row.Text.toStdString();
    }
}

TEST(HelpPages, LinksLeadToHelpPagesOrActionsAndEveryPictureIsThere)
{
    const QStringList pages = QDir(HelpSource).entryList({QStringLiteral("*.html")}, QDir::Files);
    ASSERT_TRUE(pages.contains(QStringLiteral("welcome.html")));
    ASSERT_TRUE(pages.contains(QStringLiteral("index.html")));
    const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    const QRegularExpression src(QStringLiteral("src=\"([^\"]*)\""));
    const QStringList actions = {QStringLiteral("NEW"), QStringLiteral("MRU"), QStringLiteral("OPEN"),
                                 QStringLiteral("LASTFILE")};
    QStringList linked;
    for (const QString& page : pages) {
        SCOPED_TRACE(page.toStdString());
        const QString html = PageSource(page);
        for (auto links = href.globalMatch(html); links.hasNext();) {
            const QString link = links.next().captured(1);
            const QString scheme = UrlScheme(link).toUpper();
            if (scheme == QLatin1String("ACTION:")) {
                EXPECT_TRUE(actions.contains(UrlHost(link).toUpper())) << link.toStdString();
            } else if (scheme == QLatin1String("HTTPS:")) {
                continue;
            } else {
                // The viewer takes a page by the last part of the link's path, from the help folder.
                EXPECT_TRUE(scheme.isEmpty()) << link.toStdString();
                const QString path = SplitUrl(link).Path;
                const QString name = path.isEmpty() ? link : path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
                EXPECT_TRUE(pages.contains(name)) << link.toStdString();
                linked << name;
            }
        }
        for (auto pictures = src.globalMatch(html); pictures.hasNext();) {
            const QString picture = pictures.next().captured(1);
            EXPECT_TRUE(QFileInfo(HelpSource + picture).isFile()) << picture.toStdString();
        }
    }
    // Every page can be reached from another.
    for (const QString& page : pages)
        if (page != QLatin1String("welcome.html")) EXPECT_TRUE(linked.contains(page)) << page.toStdString();
}

TEST(HelpPages, DescribeTheProgramAsItIs)
{
    // Claims the pages made that the program does not do, and what they say instead.
    struct TClaim {
        const char* Page;
        const char* Gone;  // a false claim, in the page's plain text, or null
        const char* Said;  // what the program really does
    };
    const TClaim claims[] = {
        // The find windows' options are shown disabled: a search always runs down and ignores case.
        {"editing.html", "choose Match whole word only", "cannot be chosen yet"},
        {"editing.html", nullptr, "ignores letter case"},
        // Closing a project closes it; no wizard appears.
        {"projects.html", "starts the wizard", "then closes the project"},
        {"shortcuts.html", "then the new-project wizard", "then close the project"},
        // An empty publish dialog logs nothing, and the log's lines carry their own times.
        {"publishing.html", "under a line naming the project and the time,", "without publishing adds nothing"},
    };
    for (const TClaim& claim : claims) {
        SCOPED_TRACE(claim.Page);
        const QString text = PlainText(PageSource(QLatin1String(claim.Page)));
        if (claim.Gone) EXPECT_FALSE(text.contains(QLatin1String(claim.Gone))) << claim.Gone;
        EXPECT_TRUE(text.contains(QLatin1String(claim.Said))) << claim.Said;
    }
}
