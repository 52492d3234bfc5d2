// SPDX-License-Identifier: GPL-3.0-or-later
// Several machines, one record: searches pushed to a real PostgreSQL server that the test starts, read back
// from it, and nothing lost while it is away.

#include "store/SharedStore.h"
#include "store/Trend.h"
#include "tests/cli/CliHarness.h"
#include "tests/support/FakeMarketplace.h"
#include "tests/support/PostgresServer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ResultPages.h"
#include "tests/support/SilentProxy.h"

#include "store/RankStore.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

using namespace shoprank::test;
using namespace Qt::StringLiterals;

namespace {

class SharedStoreTest : public testing::Test {
protected:
    static inline std::unique_ptr<PostgresServer> server;

    static void SetUpTestSuite() { server = std::make_unique<PostgresServer>(); }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        if (!server->problem().isEmpty())
            GTEST_SKIP() << server->problem().toStdString();
        qputenv("PGPASSFILE", server->passFile().toLocal8Bit());
    }

    static shoprank::SharedAddress address() { return *shoprank::ParseSharedAddress(server->url()); }
    static int sharedCount(const QString &sql) {
        // Opening it makes the schema of an empty database, as every machine's first sending does.
        (void)shoprank::OpenSharedStore(address());
        const QVariant value = server->scalar(sql);
        return value.isValid() ? value.toInt() : -1;
    }
    // A machine of its own: its folder, history and database, the password where libpq finds it.
    static std::unique_ptr<CliHarness> machine() {
        auto cli = std::make_unique<CliHarness>();
        cli->environment.insert(u"PGPASSFILE"_s, server->passFile());
        return cli;
    }
};

TEST_F(SharedStoreTest, AnEmptyDatabaseGetsTheSchemaAndTheWrongPasswordIsSaidInOneLine) {
    const auto shared = shoprank::OpenSharedStore(address());
    ASSERT_TRUE(shared.ok()) << shared.reason().toStdString();
    EXPECT_EQ(shared->engine(), shoprank::Engine::PostgreSQL);
    EXPECT_EQ(sharedCount(u"SELECT MAX(version) FROM schema_version"_s), shoprank::RankStore::kSchemaVersion);
    EXPECT_EQ(sharedCount(u"SELECT COUNT(*) FROM searches"_s), 0);

    QTemporaryDir dir;
    const QString wrong = dir.filePath(u"pgpass"_s);
    QFile file(wrong);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.write(QStringLiteral("127.0.0.1:%1:*:shoprank:not-the-password\n").arg(server->port()).toUtf8());
    file.close();
    auto cli = machine();
    cli->environment.insert(u"PGPASSFILE"_s, wrong);
    const CliRun sync = cli->run({u"sync"_s, u"--central"_s, server->url()});
    EXPECT_EQ(sync.status, 3);
    EXPECT_TRUE(sync.err.contains(u"password authentication failed"_s)) << sync.err.toStdString();
    EXPECT_EQ(sync.err.count(u'\n'), 1) << sync.err.toStdString();
    EXPECT_FALSE(sync.err.contains(QString::fromLatin1(PostgresServer::kPassword)));

    const CliRun inUrl =
        cli->run({u"sync"_s, u"--central"_s, u"postgresql://shoprank:pw@127.0.0.1/shoprank"_s});
    EXPECT_EQ(inUrl.status, 2);
    EXPECT_TRUE(inUrl.err.contains(u"~/.pgpass"_s)) << inUrl.err.toStdString();
}

TEST_F(SharedStoreTest, TwoShardsAtOnceFeedOneTrend) {
    const QString seller = u"小店A"_s;
    FakeMarketplace marketplace(ServePages(SearchPages(2, {{9, seller}})));
    QTemporaryDir lists;
    const QString list = lists.filePath(u"checks.tsv"_s);
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("丁字裤\t小店A\n连衣裙\t小店A\n丁字裤\t小店A\tpopular\n连衣裙\t小店A\tpopular\n");
    file.close();

    auto one = machine();
    auto two = machine();
    std::vector<std::pair<CliHarness *, QString>> shards{{one.get(), u"1/2"_s}, {two.get(), u"2/2"_s}};
    std::vector<std::unique_ptr<QProcess>> runs;
    for (const auto &[cli, shard] : shards) {
        runs.push_back(std::make_unique<QProcess>());
        cli->start(*runs.back(), {u"batch"_s, u"--host"_s, QString::fromStdString(marketplace.host()),
                                  u"--shard"_s, shard, u"--central"_s, server->url(), list});
    }
    for (auto &run : runs) {
        ASSERT_TRUE(run->waitForFinished(60000));
        EXPECT_EQ(run->exitCode(), 0) << run->readAllStandardError().toStdString();
    }
    EXPECT_EQ(sharedCount(u"SELECT COUNT(*) FROM searches"_s), 4);

    // Each keyword and mode, read from the shared store, is what one machine or the other has.
    for (const auto &[keyword, popular] : {std::pair{u"丁字裤"_s, false}, std::pair{u"连衣裙"_s, false},
                                           std::pair{u"丁字裤"_s, true}, std::pair{u"连衣裙"_s, true}}) {
        QStringList trend{u"trend"_s, u"--seller"_s, seller, u"--format"_s, u"json"_s, keyword};
        if (popular)
            trend << u"--popular"_s;
        const QJsonArray shared =
            QJsonDocument::fromJson(one->run(trend + QStringList{u"--central"_s, server->url()}).out).array();
        const QJsonArray first = QJsonDocument::fromJson(one->run(trend).out).array();
        const QJsonArray second = QJsonDocument::fromJson(two->run(trend).out).array();
        ASSERT_EQ(shared.size(), 1);
        EXPECT_EQ(shared, first.isEmpty() ? second : first);
        EXPECT_EQ(shared[0][u"best_rank"_s].toInt(), 9);
        EXPECT_FALSE(shared[0][u"machine"_s].toString().isEmpty());
    }
}

TEST_F(SharedStoreTest, NothingIsLostWhileTheServerIsAwayAndNothingIsSentTwice) {
    FakeMarketplace marketplace(ServePages(SearchPages(2, {{4, u"小店A"_s}})));
    auto cli = machine();
    // The shared store comes from shoprank.conf beside the history, as the window reads it too.
    QFile conf(cli->folder.filePath(u"shoprank.conf"_s));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write((u"# the agency's server\ncentral = "_s + server->url() + u"\n"_s).toUtf8());
    conf.close();
    const int before = sharedCount(u"SELECT COUNT(*) FROM searches"_s);

    server->stop();
    const CliRun away = cli->run(
        {u"--host"_s, QString::fromStdString(marketplace.host()), u"--seller"_s, u"小店A"_s, u"红裙"_s});
    EXPECT_EQ(away.status, 0) << "the search itself went well";
    EXPECT_TRUE(away.err.contains(u"the shared store "_s + server->url() + u" was not reached"_s))
        << away.err.toStdString();
    EXPECT_TRUE(away.err.contains(u"1 searches wait"_s));

    ASSERT_TRUE(server->start());
    const CliRun sync = cli->run({u"sync"_s});
    EXPECT_EQ(sync.status, 0) << sync.err.toStdString();
    EXPECT_TRUE(sync.err.contains(u"1 searches sent"_s));
    EXPECT_EQ(sharedCount(u"SELECT COUNT(*) FROM searches"_s), before + 1);
    const int rows = sharedCount(u"SELECT COUNT(*) FROM ranks"_s);

    // Once more: nothing left to send. And a search sent again (its mark lost to a crash) is stored once.
    EXPECT_TRUE(cli->run({u"sync"_s}).err.contains(u"0 searches sent"_s));
    {
        QSqlDatabase local = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"local"_s);
        local.setDatabaseName(cli->databasePath());
        ASSERT_TRUE(local.open());
        ASSERT_TRUE(QSqlQuery(local).exec(u"UPDATE searches SET sent = 0"_s));
    }
    QSqlDatabase::removeDatabase(u"local"_s);
    EXPECT_TRUE(cli->run({u"sync"_s}).err.contains(u"1 searches sent"_s));
    EXPECT_EQ(sharedCount(u"SELECT COUNT(*) FROM searches"_s), before + 1);
    EXPECT_EQ(sharedCount(u"SELECT COUNT(*) FROM ranks"_s), rows);
}

TEST_F(SharedStoreTest, NotesGoToTheSharedStoreLikeSearchesAndEveryMachineSeesThem) {
    FakeMarketplace marketplace(ServePages(SearchPages(1, {{6, u"小店A"_s}})));
    const QString keyword = u"备注测试裙"_s;
    auto one = machine();
    auto two = machine();
    const QStringList central{u"--central"_s, server->url()};
    ASSERT_EQ(one->run(QStringList{u"--host"_s, QString::fromStdString(marketplace.host()), u"--seller"_s,
                                   u"小店A"_s, keyword} +
                       central)
                  .status,
              0);
    const CliRun added = one->run(
        QStringList{u"notes"_s, u"add"_s, u"--seller"_s, u"小店A"_s, keyword, u"换主图"_s} + central);
    ASSERT_EQ(added.status, 0) << added.err.toStdString();
    const QString id = QString::fromUtf8(added.out).trimmed();
    const QString kept = u"SELECT COUNT(*) FROM notes WHERE id = '%1' AND removed = %2"_s;
    EXPECT_EQ(sharedCount(kept.arg(id).arg(0)), 1) << "sent at once";

    // Another machine lists it, and finds it in the workbook of the check.
    EXPECT_TRUE(two->run(QStringList{u"notes"_s, u"list"_s, u"--format"_s, u"csv"_s} + central)
                    .out.contains(id.toUtf8()));
    QTemporaryDir out;
    const QString path = out.filePath(u"shared.xlsx"_s);
    const CliRun report =
        two->run(QStringList{u"report"_s, u"-o"_s, path, u"--seller"_s, u"小店A"_s, keyword} + central);
    ASSERT_EQ(report.status, 0) << report.err.toStdString();
    EXPECT_TRUE(report.err.contains(u"1 checks, 1 searches, 1 notes"_s)) << report.err.toStdString();

    // Removed by the other machine: removed in the shared store, where it is.
    const CliRun removed = two->run(QStringList{u"notes"_s, u"remove"_s, id} + central);
    EXPECT_EQ(removed.status, 0) << removed.err.toStdString();
    EXPECT_EQ(sharedCount(kept.arg(id).arg(1)), 1);
    EXPECT_FALSE(one->run(QStringList{u"notes"_s, u"list"_s} + central).out.contains("换主图"));

    // Made while the server is away: kept here, sent with the next sync, and its removal after it.
    server->stop();
    const CliRun away = one->run(QStringList{u"notes"_s, u"add"_s, u"--all"_s, u"降价 10 元"_s} + central);
    EXPECT_EQ(away.status, 0) << away.err.toStdString();
    EXPECT_TRUE(away.err.contains(u"was not reached"_s)) << away.err.toStdString();
    const QString later = QString::fromUtf8(away.out).trimmed();
    ASSERT_TRUE(server->start());
    const CliRun sync = one->run(QStringList{u"sync"_s} + central);
    EXPECT_EQ(sync.status, 0) << sync.err.toStdString();
    EXPECT_TRUE(sync.err.contains(u"1 notes sent"_s)) << sync.err.toStdString();
    EXPECT_EQ(sharedCount(kept.arg(later).arg(0)), 1);
    EXPECT_EQ(one->run(QStringList{u"notes"_s, u"remove"_s, later} + central).status, 0);
    EXPECT_EQ(sharedCount(kept.arg(later).arg(1)), 1);
    EXPECT_TRUE(one->run(QStringList{u"sync"_s} + central).err.contains(u"0 searches sent"_s))
        << "nothing twice";
}

// Searches waiting in a machine's own database, made here: `count` of them, one page each.
void keepSearches(const QString &database, int count) {
    auto store = shoprank::RankStore::openSqlite(database);
    ASSERT_TRUE(store.ok());
    const shoprank::Check check(shoprank::Keyword(u"丁字裤"_s), shoprank::Seller(u"小店A"_s),
                                shoprank::Mode::Normal);
    const QDateTime start(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);
    for (int i = 0; i < count; ++i) {
        const auto id = store->searchLog().beginSearch(check, start.addSecs(i * 60LL));
        ASSERT_TRUE(id.ok());
        shoprank::RankedPage page;
        page.page = 1;
        page.pageCount = 1;
        page.rows.push_back({3, true,
                             QStringLiteral("\xD0\xA1\xB5\xEA"
                                            "A"),
                             QStringLiteral("t"), QStringLiteral("1"), QStringLiteral("l")});
        ASSERT_TRUE(store->searchLog().recordPage(*id, page));
        ASSERT_TRUE(
            store->searchLog().endSearch(*id, shoprank::SearchEnd::LastPage, 1, start.addSecs(i * 60LL + 5)));
    }
}

void writeSettings(const CliHarness &cli, const QString &text) {
    QFile conf(cli.folder.filePath(u"shoprank.conf"_s));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write(text.toUtf8());
}

TEST_F(SharedStoreTest, AServerThatGoesSilentAfterTheLogInHoldsNoRun) {
    SilentProxy proxy(server->port());
    auto cli = machine();
    // The password for the proxy's port too.
    const QString passFile = cli->folder.filePath(u"pgpass"_s);
    QFile pass(passFile);
    ASSERT_TRUE(pass.open(QIODevice::WriteOnly));
    pass.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    pass.write(
        QStringLiteral("127.0.0.1:*:*:%1:%2\n")
            .arg(QString::fromLatin1(PostgresServer::kUser), QString::fromLatin1(PostgresServer::kPassword))
            .toUtf8());
    pass.close();
    cli->environment.insert(u"PGPASSFILE"_s, passFile);
    keepSearches(cli->databasePath(), 1);
    writeSettings(*cli, u"central_timeout=2\n"_s);
    const QString silent = QStringLiteral("postgresql://shoprank@127.0.0.1:%1/shoprank").arg(proxy.port());
    const CliRun sync = cli->run({u"sync"_s, u"--central"_s, silent});
    EXPECT_EQ(proxy.silenced(), 1) << "the log-in went through";
    EXPECT_EQ(sync.status, 3) << sync.err.toStdString();
    EXPECT_TRUE(sync.err.contains(u"was not reached"_s) && sync.err.contains(u"no answer within 2 s"_s))
        << sync.err.toStdString();
    EXPECT_EQ(sync.err.count(u'\n'), 1) << "[" << sync.err.toStdString() << "]";
    // Kept, and sent once the store answers.
    EXPECT_TRUE(cli->run({u"sync"_s, u"--central"_s, server->url()}).err.contains(u"1 searches sent"_s));
}

TEST_F(SharedStoreTest, ATableLockedByAnotherSessionIsWaitedForOnlySoLong) {
    ASSERT_GE(sharedCount(u"SELECT COUNT(*) FROM searches"_s), 0);
    auto cli = machine();
    keepSearches(cli->databasePath(), 1);
    writeSettings(*cli, u"central_timeout=2\n"_s);
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(u"QPSQL"_s, u"locker"_s);
        other.setHostName(u"127.0.0.1"_s);
        other.setPort(server->port());
        other.setDatabaseName(u"shoprank"_s);
        other.setUserName(QString::fromLatin1(PostgresServer::kUser));
        other.setPassword(QString::fromLatin1(PostgresServer::kPassword));
        ASSERT_TRUE(other.open());
        QSqlQuery lock(other);
        ASSERT_TRUE(lock.exec(u"BEGIN"_s));
        ASSERT_TRUE(lock.exec(u"LOCK TABLE searches IN ACCESS EXCLUSIVE MODE"_s));
        const CliRun sync = cli->run({u"sync"_s, u"--central"_s, server->url()});
        EXPECT_EQ(sync.status, 3);
        EXPECT_TRUE(sync.err.contains(u"lock timeout"_s)) << sync.err.toStdString();
        EXPECT_TRUE(sync.err.contains(u"1 searches wait"_s)) << sync.err.toStdString();
        lock.exec(u"ROLLBACK"_s);
        other.close();
    }
    QSqlDatabase::removeDatabase(u"locker"_s);
}

TEST_F(SharedStoreTest, CtrlCWhileSendingStopsBetweenTwoSearchesAndLosesNone) {
    const int before = sharedCount(u"SELECT COUNT(*) FROM searches"_s);
    auto cli = machine();
    constexpr int kWaiting = 2000;
    keepSearches(cli->databasePath(), kWaiting);
    QProcess sync;
    cli->start(sync, {u"sync"_s, u"--central"_s, server->url()});
    ASSERT_TRUE(sync.waitForStarted());
    // Once the sending is under way.
    for (QDeadlineTimer deadline(30000); sharedCount(u"SELECT COUNT(*) FROM searches"_s) <= before;) {
        ASSERT_FALSE(deadline.hasExpired()) << "nothing was sent";
        QTest::qWait(20);
    }
    ::kill(pid_t(sync.processId()), SIGINT);
    ASSERT_TRUE(sync.waitForFinished(30000));
    const CliRun stopped = CliHarness::finished(sync);
    EXPECT_EQ(stopped.status, 130) << stopped.err.toStdString();
    EXPECT_TRUE(stopped.err.contains(u"stopped"_s)) << stopped.err.toStdString();
    const int sent = sharedCount(u"SELECT COUNT(*) FROM searches"_s) - before;
    EXPECT_LT(sent, kWaiting);

    // The rest go the next time, none twice.
    const CliRun rest = cli->run({u"sync"_s, u"--central"_s, server->url()});
    EXPECT_EQ(rest.status, 0) << rest.err.toStdString();
    EXPECT_EQ(sharedCount(u"SELECT COUNT(*) FROM searches"_s) - before, kWaiting);
}

// An address with a secret in it, however it is given and however else it is wrong, is refused without
// a word of what stands before the "@".
struct SecretAddressCase {
    const char *name;
    QString address;
    bool inSettings;
};

class SecretAddressTest : public testing::TestWithParam<SecretAddressCase> {};

TEST_P(SecretAddressTest, IsRefusedWithoutShowingIt) {
    CliHarness cli;
    CliRun run;
    if (GetParam().inSettings) {
        writeSettings(cli, u"central="_s + GetParam().address + u"\n"_s);
        run = cli.run({u"sync"_s});
    } else {
        run = cli.run({u"sync"_s, u"--central"_s, GetParam().address});
    }
    EXPECT_EQ(run.status, 2);
    EXPECT_FALSE(run.err.isEmpty());
    EXPECT_FALSE(run.err.contains(u"S3CRET"_s)) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(u"ranker"_s)) << run.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SecretAddressTest,
    testing::Values(
        SecretAddressCase{"Password", u"postgresql://ranker:S3CRET@127.0.0.1:99999/shoprank"_s, false},
        SecretAddressCase{"PasswordInSettings", u"postgresql://ranker:S3CRET@127.0.0.1/shoprank"_s, true},
        SecretAddressCase{"SpaceInThePath", u"postgresql://ranker:S3CRET@127.0.0.1/shop rank"_s, false},
        SecretAddressCase{"MisspeltScheme", u"postgersql://ranker:S3CRET@127.0.0.1/shoprank"_s, false},
        SecretAddressCase{"NoSchemeAtAll", u"ranker:S3CRET@127.0.0.1/shoprank"_s, true},
        SecretAddressCase{"UserOnlyButMalformed", u"postgresql://ranker@127.0.0.1:x/shoprank"_s, false}),
    [](const testing::TestParamInfo<SecretAddressCase> &info) { return std::string(info.param.name); });

} // namespace

namespace {

// A search of `check` at hour `hour`: the seller (or item) at `best`, a tracked rival at `rival`.
void Record(shoprank::RankStore &store, const shoprank::Check &check, int hour, std::optional<int> best,
            std::optional<int> rival, shoprank::SearchEnd end = shoprank::SearchEnd::LastPage) {
    const QDateTime at = QDateTime(QDate(2026, 12, 1), QTime(0, 0), Qt::UTC).addSecs(hour * 3600LL);
    const auto id = store.searchLog().beginSearch(check, at);
    ASSERT_TRUE(id.ok()) << id.reason().toStdString();
    shoprank::RankedPage page;
    page.page = 1;
    page.pageCount = 1;
    for (int rank = 1; rank <= 40; ++rank) {
        const bool sellers = best && rank == *best;
        const QString nick = sellers ? u"小店A"_s : rival && rank == *rival ? u"对手"_s : u"别家"_s;
        page.rows.push_back({rank, sellers, nick, u"标题%1"_s.arg(hour), u"1"_s, u"l"_s});
    }
    ASSERT_TRUE(store.searchLog().recordPage(*id, page));
    ASSERT_TRUE(store.searchLog().endSearch(*id, end, 1, at.addSecs(5)));
}

} // namespace

// The overview is read in a fixed number of statements on either engine, and both read the same: the move
// against a comparable search further back than the searches shown, an item's title, the tracked shops.
TEST_F(SharedStoreTest, TheOverviewReadsTheSameOnBothEngines) {
    QTemporaryDir dir;
    auto local = shoprank::RankStore::openSqlite(dir.filePath(u"shoprank.sqlite"_s));
    auto shared = shoprank::OpenSharedStore(address());
    ASSERT_TRUE(local.ok() && shared.ok());
    using shoprank::Check;
    const Check thong(shoprank::Keyword(u"丁字裤"_s), shoprank::Seller(u"小店A"_s), shoprank::Mode::Normal);
    const Check item(shoprank::Keyword(u"连衣裙"_s), Check::ItemSeller(u"12345"_s), shoprank::Mode::Normal);
    const Check other(shoprank::Keyword(u"短裙"_s), shoprank::Seller(u"小店A"_s), shoprank::Mode::Normal);
    std::vector<shoprank::CheckOverview> read[2];
    int at = 0;
    for (shoprank::RankStore *store : {&*local, &*shared}) {
        for (const Check &check : {thong, item, other, thong.on(shoprank::Device::Phone)})
            ASSERT_TRUE(store->checkList().addCheck(check));
        ASSERT_TRUE(store->checkList().track(u"对手"_s));
        // 丁字裤: the only comparable search before the last two is the first one.
        Record(*store, thong, 1, 9, 3);
        Record(*store, thong, 2, 4, std::nullopt, shoprank::SearchEnd::Stopped);
        Record(*store, thong, 3, 5, 2);
        Record(*store, item, 4, 6, 7);
        Record(*store, other, 5, std::nullopt, 8);
        // The phone's search of 丁字裤 is its own check.
        Record(*store, thong.on(shoprank::Device::Phone), 6, 1, std::nullopt);
        auto overview = store->overviews().read(2);
        ASSERT_TRUE(overview.ok()) << overview.reason().toStdString();
        read[at++] = std::move(*overview);
    }
    for (const auto &overview : read) {
        ASSERT_EQ(overview.size(), 4u);
        EXPECT_EQ(overview[3].latest->bestRank(), 1);
        EXPECT_EQ(overview[3].change.kind, shoprank::Change::First);
        EXPECT_EQ(overview[0].change.kind, shoprank::Change::Up) << "5 against 9, two searches back";
        EXPECT_EQ(overview[0].change.places, 4);
        ASSERT_EQ(overview[0].tracked.size(), 1u);
        EXPECT_EQ(overview[0].tracked[0].best, (std::vector<std::optional<int>>{std::nullopt, 2}));
        EXPECT_EQ(overview[1].latestTitle, u"标题4"_s);
        ASSERT_EQ(overview[1].tracked.size(), 1u);
        EXPECT_EQ(overview[1].tracked[0].best, (std::vector<std::optional<int>>{7}));
        EXPECT_EQ(overview[2].tracked[0].best, (std::vector<std::optional<int>>{8}));
        EXPECT_EQ(overview[2].change.kind, shoprank::Change::First);
    }
}
