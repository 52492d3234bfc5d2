// Several machines, one record: searches pushed to a real PostgreSQL server that the test starts, read back
// from it, and nothing lost while it is away.

#include "store/SharedStore.h"
#include "store/Trend.h"
#include "tests/cli/CliHarness.h"
#include "tests/support/FakeMarketplace.h"
#include "tests/support/PostgresServer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ResultPages.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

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

} // namespace
