// SPDX-License-Identifier: GPL-3.0-or-later
// shoprank-cli run as a program against the loopback marketplace.

#include "cli/CliCommand.h"
#include "history/HistoryLines.h"
#include "tests/cli/CliHarness.h"
#include "tests/support/FakeMarketplace.h"
#include "tests/support/ResultPages.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace shoprank::test;

using namespace Qt::StringLiterals;

namespace {

// Starts the command-line program as a child process and checks what a user or a script would see:
// exit status, standard output, messages, history file and the requests that reached the fake
// marketplace. The search tests share a fixture that serves three prepared pages and supplies the
// common arguments, and they read the outcome from a CliRun. Bad arguments go through two routes,
// the parser called directly and the whole program, so both must give the same reason. The help
// tests walk the program's own command table, and the last test compares parse results alone.
// Across the tests, status 0 means the seller was found or help was printed, 1 not found, 2
// refused arguments and 3 a failed search.
const CliHarness harness;

// Runs any executable in a given environment, for the test that cannot use the harness's own way
// of starting the program. The wait is checked with EXPECT because gtest's ASSERT macros work only
// in functions returning void; after a timeout the result is therefore still collected.
CliRun run(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    return CliHarness::finished(process);
}

// Every run gets a history file of its own unless the test names one: without it the program would keep
// its history beside itself, in the build tree.
CliRun cli(const QStringList &arguments) {
    const CliHarness own;
    return own.run(arguments);
}

// gtest builds a new fixture for each test, so a test may replace the handler or stop the server
// without touching the others. Member order matters: pages is initialised from seller, and server
// from pages.
class CliTest : public testing::Test {
protected:
    const QString seller = QStringLiteral("小店A");
    // Ranks count on across pages of 40 rows: 5 is on page 1, 47 is the 7th row of page 2 and 118
    // the 38th row of page 3.
    std::vector<std::string> pages = SearchPages(3, {{5, seller}, {47, seller}, {118, seller}});
    FakeMarketplace server{ServePages(pages)};
    // Leaves the keyword out; each test appends its own options and then the keyword.
    QStringList base() const {
        return {u"--host"_s, QString::fromStdString(server.host()), u"--seller"_s, seller};
    }
};

TEST_F(CliTest, ThreePagesAsJson) {
    const CliRun run = cli(base() << u"--format"_s << u"json"_s << QStringLiteral("丁字裤"));
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(run.out).array();
    // Three pages of 40. This has to be an ASSERT, since rows[46] is read below.
    ASSERT_EQ(rows.size(), 120);
    const Item item47 = MakeItem(47, seller);
    // The array counts from 0 and ranks from 1, so index 46 holds rank 47. As that row lies on
    // page 2, it also shows that numbering does not restart with each page.
    const QJsonObject row = rows[46].toObject();
    EXPECT_EQ(row[u"rank"_s].toInt(), 47);
    EXPECT_EQ(row[u"nick"_s].toString(), seller);
    EXPECT_EQ(row[u"title"_s].toString(), item47.title);
    EXPECT_EQ(row[u"price"_s].toString(), QString::fromStdString(item47.price));
    EXPECT_EQ(row[u"link"_s].toString(), QString::fromStdString(item47.link));
    EXPECT_TRUE(run.err.contains(QStringLiteral("pages fetched: 3")));
    EXPECT_TRUE(run.err.contains(QStringLiteral("rows: 120")));
    EXPECT_TRUE(run.err.contains(QStringLiteral("小店A: rank 5, 47, 118")));
    EXPECT_FALSE(run.err.contains(QStringLiteral("page 1 of"))) << "progress only on a terminal";
    // The keyword went out as GBK, escaped.
    EXPECT_EQ(server.requests()[0].query("q"), Gbk(QStringLiteral("丁字裤")));
}

TEST_F(CliTest, ThreePagesAsCsvAndTable) {
    // The second item carries the characters that force quoting in CSV: a comma and a line break
    // in its title and a double quote in its price. This page has 3 rows instead of 40, so the
    // total becomes 3 + 40 + 40 = 83.
    pages[0] =
        ResultPage({MakeItem(1), Item{"http://x/1", QStringLiteral("逗号, 换\n行"), u"n"_s, "1\"00", {}},
                    MakeItem(3, seller)},
                   PageOptions{3, {}, 0});
    // Set before either run, so the CSV and the table are both made from the edited page.
    server.setHandler(ServePages(pages));
    const CliRun csv = cli(base() << u"--format"_s << u"csv"_s << u"kw"_s);
    EXPECT_EQ(csv.status, 0);
    // A real CSV parse is needed, because splitting at line breaks would cut the second item's
    // title in two and give a wrong record count.
    const auto records = ParseCsv(QString::fromUtf8(csv.out));
    ASSERT_EQ(records.size(), 1u + 3 + 40 + 40);
    // The headers in the user's language: English here (the harness's C locale).
    EXPECT_EQ(records[0], QStringList({u"Rank"_s, u"Nick"_s, u"Title"_s, u"Price"_s, u"Link"_s}));
    // Record 0 is the header, so record 2 is rank 2.
    EXPECT_EQ(records[2],
              QStringList({u"2"_s, u"n"_s, QStringLiteral("逗号, 换\n行"), u"1\"00"_s, u"http://x/1"_s}));
    EXPECT_EQ(records[3][1], seller);

    // No --format is given here, which makes the table the default output.
    const CliRun table = cli(base() << u"kw"_s);
    EXPECT_EQ(table.status, 0);
    // Dropping empty parts removes the piece after the final line break, so last() is a row. Its
    // rank, 83, is the number of rows really read, not 40 for each page.
    const QStringList lines = QString::fromUtf8(table.out).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Rank")));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("83 ")));
}

TEST_F(CliTest, PagesLimitsTheSearch) {
    const CliRun run = cli(base() << u"--pages"_s << u"2"_s << u"--format"_s << u"json"_s << u"kw"_s);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(QJsonDocument::fromJson(run.out).array().size(), 80);
    // The request count shows that page 3 was never asked for, rather than fetched and then
    // dropped.
    EXPECT_EQ(server.requestCount(), 2u);
    // The line break right after 47 proves the list ends there; 118 would be on page 3.
    EXPECT_TRUE(run.err.contains(QStringLiteral("rank 5, 47\n")));
}

TEST_F(CliTest, SellerNotFound) {
    // Spelled out instead of using base(), which already names a seller that is on the pages.
    const CliRun run = cli({u"--host"_s, QString::fromStdString(server.host()), u"--seller"_s, u"nobody"_s,
                            u"--popular"_s, u"kw"_s});
    // A search that worked but did not find the seller has a status of its own, apart from the 3
    // of a failed search.
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("nobody: not found")));
    // --popular is visible to the marketplace only as this value of the tab parameter.
    EXPECT_EQ(server.requests()[0].query("tab"), std::optional<std::string>("coefp"));
}

TEST_F(CliTest, NoResultsPageAndServerDown) {
    server.setHandler([](const HttpRequest &) { return HttpReply::ok(NoResultsPage()); });
    const CliRun none = cli(base() << u"kw"_s);
    EXPECT_EQ(none.status, 3);
    EXPECT_TRUE(none.err.contains(QStringLiteral("Keyword error, search stopped!")))
        << none.err.toStdString();
    EXPECT_FALSE(none.err.contains(QStringLiteral("关键词"))) << "no Chinese under a C locale";

    // Stopped only after the first run has its answer. The second run still gets the same address,
    // where nothing listens any more, so the connection is refused.
    server.stop();
    const CliRun down = cli(base() << u"kw"_s);
    EXPECT_EQ(down.status, 3);
    EXPECT_TRUE(down.err.contains(QStringLiteral("page 1 could not be fetched: connection refused")))
        << down.err.toStdString();
}

TEST_F(CliTest, HistoryGetsTheWindowsLines) {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"ranks.txt"_s);
    {
        // The inner scope closes the file, and so flushes it, before the program opens it. The
        // line written here shows that new lines are appended and old ones kept.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier line\r\n");
    }
    const CliRun run = cli(base() << u"--history"_s << file << QStringLiteral("丁字裤"));
    EXPECT_EQ(run.status, 0);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto lines = shoprank::SplitHistoryLines(f.readAll().toStdString());
    // The earlier line plus one for each of the ranks 5, 47 and 118.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "earlier line");
    // rfind with position 0 tests for a prefix. The comparison stops at "Time:" because what
    // follows differs from run to run. History is compared as GBK bytes, not as decoded text.
    EXPECT_EQ(lines[1].rfind(Gbk(QStringLiteral("小店A-普通搜索\"丁字裤\"的排名是[5] 第 1 页|Time:")), 0),
              0u);
    // The page follows from the rank: (118 - 1) / 40 + 1 = 3 in whole numbers.
    EXPECT_NE(lines[3].find(Gbk(QStringLiteral("[118] 第 3 页"))), std::string::npos);
}

TEST_F(CliTest, WithoutHistoryACopyInAFolderOfItsOwnKeepsItBesideItself) {
    const QTemporaryDir folder;
    const QTemporaryDir dataHome;
    const QString copy = folder.filePath(u"shoprank-cli"_s);
    ASSERT_TRUE(QFile::copy(QStringLiteral(SHOPRANK_CLI), copy));
    QProcessEnvironment environment = harness.environment;
    // An empty temporary folder stands in for the user's data folder, so a history written there
    // by mistake is noticed at the end and the real folder stays untouched.
    environment.insert(u"XDG_DATA_HOME"_s, dataHome.path());

    // Uses run() and not cli(), because cli() would supply a history file and hide the default
    // being tested.
    const CliRun found = run(copy, base() << QStringLiteral("丁字裤"), environment);
    EXPECT_EQ(found.status, 0) << found.err.toStdString();
    QFile f(folder.filePath(u"history.txt"_s));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto lines = shoprank::SplitHistoryLines(f.readAll().toStdString());
    // Only the three ranks of this run, as the new folder held no history before.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[2].find(Gbk(QStringLiteral("[118] 第 3 页"))), std::string::npos);
    EXPECT_TRUE(QDir(dataHome.path()).isEmpty()) << "wrote into the user's data folder too";
}

// The name becomes part of the gtest test name, so it must be unique and made of letters and
// digits. The last field is a fragment the message must contain, not the full message.
struct BadCase {
    const char *name;
    QStringList arguments;
    QString says;
};

class CliBadArgumentsTest : public testing::TestWithParam<BadCase> {};

// Checks the parser without starting a process, so a failure here points at parsing rather than at
// how the program reports it.
TEST_P(CliBadArgumentsTest, AreRefusedInProcess) {
    const auto parsed = shoprank::ParseCliArguments(GetParam().arguments);
    ASSERT_FALSE(parsed.ok());
    EXPECT_TRUE(parsed.reason().contains(GetParam().says)) << parsed.reason().toStdString();
}

TEST_P(CliBadArgumentsTest, AreRefusedWithAReason) {
    const CliRun run = cli(GetParam().arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.contains(GetParam().says)) << run.err.toStdString();
    // One line naming the problem, and where to look; not the whole usage.
    EXPECT_EQ(run.err.count(u'\n'), 1);
    EXPECT_TRUE(run.err.contains(u"try --help"_s));
    EXPECT_TRUE(run.out.isEmpty());
}

// Each case runs through both tests above. Apart from the fault it is named for, a case should be
// valid, or another refusal may be reported first: "3/2" asks for shard 3 of 2, while the file
// name beside it is in order.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliBadArgumentsTest,
    testing::Values(
        BadCase{"NoKeyword", {u"--seller"_s, u"s"_s}, u"no keyword"_s},
        BadCase{"EmptySeller", {u"--seller"_s, u""_s, u"kw"_s}, u"seller nick is empty"_s},
        BadCase{"NoSeller", {u"kw"_s}, u"--seller NICK is required"_s},
        BadCase{"KeywordOutsideGbk", {u"--seller"_s, u"s"_s, QStringLiteral("keyword😀")}, u"cannot hold"_s},
        BadCase{
            "UnknownOption", {u"--seller"_s, u"s"_s, u"--colour"_s, u"kw"_s}, u"Unknown option 'colour'"_s},
        BadCase{"ZeroPages", {u"--seller"_s, u"s"_s, u"--pages"_s, u"0"_s, u"kw"_s}, u"--pages"_s},
        BadCase{"UnknownFormat", {u"--seller"_s, u"s"_s, u"--format"_s, u"xml"_s, u"kw"_s}, u"--format"_s},
        BadCase{"HostWithAPath",
                {u"--seller"_s, u"s"_s, u"--host"_s, u"evil.example/x?"_s, u"kw"_s},
                u"--host"_s},
        BadCase{"LineBreakInKeyword", {u"--seller"_s, u"s"_s, u"a\nb"_s}, u"control character"_s},
        BadCase{"TabInSeller", {u"--seller"_s, u"s\tt"_s, u"kw"_s}, u"control character"_s},
        BadCase{"TwoKeywords", {u"--seller"_s, u"s"_s, u"a"_s, u"b"_s}, u"one keyword"_s},
        BadCase{"ShardOutOfRange", {u"batch"_s, u"--shard"_s, u"3/2"_s, u"f"_s}, u"--shard"_s},
        BadCase{"BatchWithTwoFiles", {u"batch"_s, u"a.tsv"_s, u"b.tsv"_s}, u"give one file"_s},
        BadCase{"GroupOfAFile", {u"batch"_s, u"--group"_s, u"g"_s, u"a.tsv"_s}, u"stored list"_s},
        BadCase{"ChecksUnknownAction", {u"checks"_s, u"frob"_s}, u"list, add, remove"_s},
        BadCase{"ChecksAddWithoutSeller", {u"checks"_s, u"add"_s, u"kw"_s}, u"--seller"_s},
        BadCase{"ChecksRemoveNoNumber", {u"checks"_s, u"remove"_s, u"x"_s}, u"number"_s},
        BadCase{"ThresholdZero", {u"batch"_s, u"--threshold"_s, u"0"_s, u"f"_s}, u"--threshold"_s},
        BadCase{"SinceNoDate",
                {u"trend"_s, u"--seller"_s, u"s"_s, u"--since"_s, u"yesterday"_s, u"kw"_s},
                u"--since"_s},
        BadCase{"BatchSellerIsOfTheStoredList",
                {u"batch"_s, u"--seller"_s, u"s"_s, u"f"_s},
                u"pick from the stored list, not from a file"_s}),
    [](const testing::TestParamInfo<BadCase> &info) { return std::string(info.param.name); });

} // namespace

// Each command's --help is made from its declaration: every option it takes is there with what it does, in
// the user's language; and an option shared by the commands is taken before the command as after it.
TEST(CliHelpTest, EveryCommandSaysItsOptionsInTheUsersLanguage) {
    // Reads the program's own table, so a command added there is tested without a change here.
    for (const shoprank::CliCommand *command : shoprank::CliCommands()) {
        const QString name = QString::fromLatin1(command->name);
        CliHarness chinese;
        chinese.environment.insert(u"LANG"_s, u"zh_CN.UTF-8"_s);
        const CliRun run = chinese.run({name, u"--help"_s});
        const QString said = QString::fromUtf8(run.out);
        EXPECT_EQ(run.status, 0) << name.toStdString();
        EXPECT_TRUE(said.startsWith(u"用法：shoprank-cli"_s)) << said.toStdString();
        EXPECT_TRUE(said.contains(u"选项：\n"_s)) << said.toStdString();
        // The space or line break after the name keeps a longer option from passing for a shorter
        // one: "--pages" would not satisfy a search for "--page".
        for (const shoprank::OptionUse &use : command->options)
            EXPECT_TRUE(said.contains(u"--"_s + shoprank::OptionName(use.option) + u' ') ||
                        said.contains(u"--"_s + shoprank::OptionName(use.option) + u'\n'))
                << name.toStdString() << " --" << shoprank::OptionName(use.option).toStdString();
        // No line of it is left in English.
        for (const QString &line : said.split(u'\n'))
            EXPECT_FALSE(line.contains(u" the "_s)) << name.toStdString() << ": " << line.toStdString();
    }
}

TEST(CliHelpTest, ASharedOptionIsTakenBeforeTheCommandAsAfterIt) {
    // Both lists of a pair hold the same arguments, with only the shared option and its value
    // moved. In the first form the parser must take "h.txt" as the value of --history and not as
    // the command.
    const struct {
        QStringList before, after;
    } cases[] = {
        {{u"--history"_s, u"h.txt"_s, u"trend"_s, u"--seller"_s, u"A"_s, u"k"_s},
         {u"trend"_s, u"--seller"_s, u"A"_s, u"k"_s, u"--history"_s, u"h.txt"_s}},
        {{u"--format"_s, u"json"_s, u"checks"_s, u"list"_s},
         {u"checks"_s, u"list"_s, u"--format"_s, u"json"_s}},
        {{u"--host"_s, u"127.0.0.1:9"_s, u"layout"_s, u"update"_s},
         {u"layout"_s, u"update"_s, u"--host"_s, u"127.0.0.1:9"_s}},
        {{u"--layout"_s, u"L.json"_s, u"parse"_s, u"page.html"_s},
         {u"parse"_s, u"page.html"_s, u"--layout"_s, u"L.json"_s}},
    };
    for (const auto &c : cases) {
        const auto before = shoprank::ParseCliArguments(c.before);
        const auto after = shoprank::ParseCliArguments(c.after);
        // Both results are dereferenced below, so a refusal has to end the test here.
        ASSERT_TRUE(before.ok() && after.ok()) << c.before.join(u' ').toStdString();
        // All fields are compared for each pair, so an option must set its own field and leave the
        // others as they are in the other order.
        EXPECT_EQ(before->command, after->command);
        EXPECT_EQ(before->historyFile, after->historyFile);
        EXPECT_EQ(before->format, after->format);
        EXPECT_EQ(before->host, after->host);
        EXPECT_EQ(before->layoutFile, after->layoutFile);
        EXPECT_EQ(before->file, after->file);
    }
}
