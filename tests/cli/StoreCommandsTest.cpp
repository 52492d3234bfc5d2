// SPDX-License-Identifier: GPL-3.0-or-later
// The rank database from the terminal: a search killed half-way, the trend and the changes of the checks.

#include "store/RankStore.h"
#include "store/Trend.h"
#include "tests/cli/CliHarness.h"
#include "tests/support/FakeMarketplace.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ResultPages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>

using namespace shoprank::test;
using namespace Qt::StringLiterals;

namespace {

QVariant scalar(const QString &file, const QString &sql) {
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"peek"_s);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                value = q.value(0);
        }
    }
    QSqlDatabase::removeDatabase(u"peek"_s);
    return value;
}

TEST(KilledSearchTest, KeepsItsPagesAndReadsAsInterrupted) {
    std::atomic<bool> release{false};
    const auto pages = SearchPages(5, {{5, u"小店A"_s}, {47, u"小店A"_s}});
    FakeMarketplace server([&](const HttpRequest &r) {
        if (r.query("s") == std::optional<std::string>("80"))
            while (!release)
                QThread::msleep(5);
        return ServePages(pages)(r);
    });
    CliHarness cli;
    QProcess process;
    cli.start(process,
              {u"--host"_s, QString::fromStdString(server.host()), u"--seller"_s, u"小店A"_s, u"丁字裤"_s});
    QTRY_COMPARE_WITH_TIMEOUT(server.requestCount(), 3u, 20000);
    ::kill(pid_t(process.processId()), SIGKILL);
    ASSERT_TRUE(process.waitForFinished(10000));
    release = true;

    EXPECT_EQ(scalar(cli.databasePath(), u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
    EXPECT_EQ(scalar(cli.databasePath(), u"SELECT pages_read FROM searches"_s).toInt(), 2);
    EXPECT_EQ(scalar(cli.databasePath(), u"SELECT COUNT(*) FROM ranks"_s).toInt(), 80);
    EXPECT_EQ(scalar(cli.databasePath(), u"SELECT MAX(page) FROM ranks"_s).toInt(), 2);
    auto store = shoprank::RankStore::openSqlite(cli.databasePath());
    ASSERT_TRUE(store.ok());
    const auto trend = store->series().trend(shoprank::Check(
        shoprank::Keyword(u"丁字裤"_s), shoprank::Seller(u"小店A"_s), shoprank::Mode::Normal));
    ASSERT_EQ(trend->searches.size(), 1u);
    EXPECT_EQ(shoprank::SearchEndText(trend->searches[0].end), u"interrupted"_s);
    EXPECT_EQ(trend->searches[0].ranks, (std::vector<int>{5, 47}));
}

class StoredSearchesTest : public testing::Test {
protected:
    CliHarness cli;
    std::atomic<int> rank{5};
    FakeMarketplace server{[this](const HttpRequest &r) {
        return ServePages(SearchPages(2, {{int(rank), u"小店A"_s}}))(r);
    }};
    void search() {
        ASSERT_EQ(cli.run({u"--host"_s, QString::fromStdString(server.host()), u"--seller"_s, u"小店A"_s,
                           u"丁字裤"_s})
                      .status,
                  0);
    }
};

TEST_F(StoredSearchesTest, TrendPrintsOneLinePerSearchInEachFormat) {
    search();
    rank = 3;
    search();
    const QStringList trend{u"trend"_s, u"--seller"_s, u"小店A"_s, u"丁字裤"_s};

    const CliRun json = cli.run(trend + QStringList{u"--format"_s, u"json"_s});
    EXPECT_EQ(json.status, 0) << json.err.toStdString();
    const QJsonArray lines = QJsonDocument::fromJson(json.out).array();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0][u"best_rank"_s].toInt(), 5);
    EXPECT_EQ(lines[1][u"best_rank"_s].toInt(), 3);
    EXPECT_EQ(lines[1][u"pages_read"_s].toInt(), 2);
    EXPECT_EQ(lines[1][u"ended"_s].toString(), u"complete"_s);
    EXPECT_FALSE(lines[1][u"uncertain"_s].toBool());

    const auto csv = ParseCsv(QString::fromUtf8(cli.run(trend + QStringList{u"--format"_s, u"csv"_s}).out));
    ASSERT_EQ(csv.size(), 3u);
    EXPECT_EQ(csv[0].mid(0, 4), (QStringList{u"time"_s, u"best_rank"_s, u"ranks"_s, u"pages_read"_s}));
    EXPECT_EQ(csv[2][1], u"3"_s);

    const QString table = QString::fromUtf8(cli.run(trend).out);
    EXPECT_EQ(table.count(u'\n'), 3);
    EXPECT_TRUE(table.contains(u"complete"_s));

    // Nothing of another keyword or mode, and nothing before --since.
    EXPECT_EQ(QJsonDocument::fromJson(cli.run({u"trend"_s, u"--seller"_s, u"小店A"_s, u"--popular"_s,
                                               u"--format"_s, u"json"_s, u"丁字裤"_s})
                                          .out)
                  .array()
                  .size(),
              0);
    EXPECT_EQ(QJsonDocument::fromJson(
                  cli.run(trend + QStringList{u"--since"_s, u"2999-01-01"_s, u"--format"_s, u"json"_s}).out)
                  .array()
                  .size(),
              0);
}

TEST_F(StoredSearchesTest, ChangesTellTheMorningReportWithoutFetching) {
    search();
    rank = 12;
    search();
    const std::size_t requests = server.requestCount();
    const CliRun changes = cli.run({u"changes"_s, u"--format"_s, u"json"_s});
    EXPECT_EQ(changes.status, 0);
    const QJsonObject line = QJsonDocument::fromJson(changes.out.split('\n').front()).object();
    EXPECT_EQ(line[u"keyword"_s].toString(), u"丁字裤"_s);
    EXPECT_EQ(line[u"best_rank"_s].toInt(), 12);
    EXPECT_EQ(line[u"previous_best"_s].toInt(), 5);
    EXPECT_EQ(line[u"change"_s].toInt(), -7);
    EXPECT_EQ(server.requestCount(), requests);
    EXPECT_TRUE(QString::fromUtf8(cli.run({u"changes"_s}).out).contains(u"↓7"_s));

    // The single run's summary says it too.
    rank = 2;
    const CliRun third =
        cli.run({u"--host"_s, QString::fromStdString(server.host()), u"--seller"_s, u"小店A"_s, u"丁字裤"_s});
    EXPECT_TRUE(third.err.contains(u"change: ↑10 (best before: 12)"_s)) << third.err.toStdString();
}

} // namespace

namespace {

// A folder with a history file and nothing else, as an older ShopRank left it.
TEST(ReadOnlyCommandsTest, ReadingMakesNoDatabaseAndTheHistoryIsTakenOverByTheFirstSearch) {
    CliHarness cli;
    QFile history(cli.historyPath());
    ASSERT_TRUE(history.open(QIODevice::WriteOnly));
    history.write(Gbk(u"小店A-普通搜索\"丁字裤\"的排名是[7] 第 1 页|Time:2026/12/10 08:00:05\r\n"_s).c_str());
    history.close();
    for (const QStringList &command :
         {QStringList{u"trend"_s, u"--seller"_s, u"小店A"_s, u"丁字裤"_s}, QStringList{u"changes"_s}}) {
        const CliRun read = cli.run(command);
        EXPECT_EQ(read.status, 3) << read.err.toStdString();
        EXPECT_TRUE(read.err.contains(u"no rank database"_s)) << read.err.toStdString();
        EXPECT_FALSE(QFile::exists(cli.databasePath())) << command.join(u' ').toStdString();
    }
    FakeMarketplace server(ServePages(SearchPages(1, {{4, u"小店A"_s}})));
    ASSERT_EQ(
        cli.run({u"--host"_s, QString::fromStdString(server.host()), u"--seller"_s, u"小店A"_s, u"丁字裤"_s})
            .status,
        0);
    const QJsonArray trend =
        QJsonDocument::fromJson(
            cli.run({u"trend"_s, u"--seller"_s, u"小店A"_s, u"--format"_s, u"json"_s, u"丁字裤"_s}).out)
            .array();
    ASSERT_EQ(trend.size(), 2) << "the history's search, then the new one";
    EXPECT_EQ(trend[0][u"ended"_s].toString(), u"imported"_s);
    EXPECT_EQ(trend[1][u"best_rank"_s].toInt(), 4);
}

// A search that ended on a page without results: the page that ended it was read too, and every report
// says the same.
TEST(PagesReadTest, ThePageThatEndedTheSearchCountsEverywhere) {
    CliHarness cli;
    std::vector<std::string> pages = SearchPages(3, {{5, u"小店A"_s}});
    pages[1] = NoResultsPage();
    FakeMarketplace server(ServePages(pages));
    const CliRun run =
        cli.run({u"--host"_s, QString::fromStdString(server.host()), u"--seller"_s, u"小店A"_s, u"丁字裤"_s});
    EXPECT_TRUE(run.err.contains(u"pages fetched: 2"_s)) << run.err.toStdString();
    const QJsonArray trend =
        QJsonDocument::fromJson(
            cli.run({u"trend"_s, u"--seller"_s, u"小店A"_s, u"--format"_s, u"json"_s, u"丁字裤"_s}).out)
            .array();
    ASSERT_EQ(trend.size(), 1);
    EXPECT_EQ(trend[0][u"pages_read"_s].toInt(), 2);
    EXPECT_EQ(trend[0][u"ended"_s].toString(), u"no_results"_s);
}

// --history into a folder that is not there yet: it is made, and nothing claims what did not happen.
TEST(HistoryFolderTest, AMissingFolderIsMadeForTheHistory) {
    CliHarness cli;
    FakeMarketplace server(ServePages(SearchPages(1, {{4, u"小店A"_s}})));
    const QString history = cli.folder.filePath(u"no folder/deeper/history.txt"_s);
    const CliRun run = cli.run({u"--history"_s, history, u"--host"_s, QString::fromStdString(server.host()),
                                u"--seller"_s, u"小店A"_s, u"丁字裤"_s});
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(run.err.contains(u"could not"_s)) << run.err.toStdString();
    QFile file(history);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains(Gbk(u"\"丁字裤\"的排名是[4]"_s).c_str()));
}

} // namespace

// Options before the command are the command's too, as with git.
TEST(GlobalOptionsTest, MayStandBeforeTheCommand) {
    CliHarness cli;
    const CliRun added = cli.run(
        {u"--history"_s, cli.historyPath(), u"checks"_s, u"add"_s, u"--seller"_s, u"小店A"_s, u"丁字裤"_s});
    ASSERT_EQ(added.status, 0) << added.err.toStdString();
    const CliRun listed = cli.run({u"--history"_s, cli.historyPath(), u"--format"_s, u"csv"_s, u"checks"_s});
    ASSERT_EQ(listed.status, 0) << listed.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(listed.out).contains(u"丁字裤"_s)) << listed.out.toStdString();
}

// A keyword is listed for the computer and for the phone apart; every output says which, and the list file
// carries it.
TEST(DeviceTest, AKeywordIsListedForEachDeviceAndEveryOutputSaysWhich) {
    CliHarness cli;
    for (const QString &device : {u"computer"_s, u"phone"_s}) {
        const CliRun added =
            cli.run({u"checks"_s, u"add"_s, u"--seller"_s, u"小店A"_s, u"--device"_s, device, u"丁字裤"_s});
        ASSERT_EQ(added.status, 0) << added.err.toStdString();
    }
    const CliRun json = cli.run({u"checks"_s, u"--format"_s, u"json"_s});
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    const QList<QByteArray> lines = json.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(QJsonDocument::fromJson(lines[0]).object().value(u"device"_s).toString(), u"computer"_s);
    EXPECT_EQ(QJsonDocument::fromJson(lines[1]).object().value(u"device"_s).toString(), u"phone"_s);
    const CliRun exported = cli.run({u"checks"_s, u"export"_s});
    EXPECT_EQ(QString::fromUtf8(exported.out), u"丁字裤\t小店A\n丁字裤\t小店A\tphone\n"_s);
    const CliRun table = cli.run({u"checks"_s});
    EXPECT_TRUE(QString::fromUtf8(table.out).contains(u"phone"_s)) << table.out.toStdString();
    const CliRun wrong =
        cli.run({u"checks"_s, u"add"_s, u"--seller"_s, u"小店A"_s, u"--device"_s, u"tablet"_s, u"丁字裤"_s});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_TRUE(wrong.err.contains(u"--device is computer or phone"_s)) << wrong.err.toStdString();
}
