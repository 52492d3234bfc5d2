// shoprank-cli run as a program against the loopback marketplace.

#include "FakeMarketplace.h"
#include "HistoryLines.h"
#include "ResultPages.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace shoprank::test;

namespace {

struct CliRun {
    int status = -1;
    QByteArray out;
    QString err;
};

CliRun cli(const QStringList &arguments) {
    QProcess process;
    process.start(QStringLiteral(SHOPRANK_CLI), arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
}

// RFC 4180 read back: quoted fields may hold commas, doubled quotes and line breaks.
std::vector<QStringList> parseCsv(const QString &text) {
    std::vector<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            record << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            record << field;
            records.push_back(record);
            record.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    return records;
}

class CliTest : public testing::Test {
protected:
    const QString seller = QStringLiteral("小店A");
    std::vector<std::string> pages = SearchPages(3, {{5, seller}, {47, seller}, {118, seller}});
    FakeMarketplace server{ServePages(pages)};
    QStringList base() const { return {"--host", QString::fromStdString(server.host()), "--seller", seller}; }
};

TEST_F(CliTest, ThreePagesAsJson) {
    const CliRun run = cli(base() << "--format"
                                  << "json" << QStringLiteral("丁字裤"));
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(run.out).array();
    ASSERT_EQ(rows.size(), 120);
    const Item item47 = MakeItem(47, seller);
    const QJsonObject row = rows[46].toObject();
    EXPECT_EQ(row["rank"].toInt(), 47);
    EXPECT_EQ(row["nick"].toString(), seller);
    EXPECT_EQ(row["title"].toString(), item47.title);
    EXPECT_EQ(row["price"].toString(), QString::fromStdString(item47.price));
    EXPECT_EQ(row["link"].toString(), QString::fromStdString(item47.link));
    EXPECT_TRUE(run.err.contains(QStringLiteral("pages fetched: 3")));
    EXPECT_TRUE(run.err.contains(QStringLiteral("rows: 120")));
    EXPECT_TRUE(run.err.contains(QStringLiteral("小店A: rank 5, 47, 118")));
    EXPECT_FALSE(run.err.contains(QStringLiteral("page 1 of"))) << "progress only on a terminal";
    // The keyword went out as GBK, escaped.
    EXPECT_EQ(server.requests()[0].query("q"), Gbk(QStringLiteral("丁字裤")));
}

TEST_F(CliTest, ThreePagesAsCsvAndTable) {
    pages[0] = ResultPage({MakeItem(1), Item{"http://x/1", QStringLiteral("逗号, 换\n行"), "n", "1\"00", {}},
                           MakeItem(3, seller)},
                          PageOptions{3, {}, 0});
    server.setHandler(ServePages(pages));
    const CliRun csv = cli(base() << "--format"
                                  << "csv"
                                  << "kw");
    EXPECT_EQ(csv.status, 0);
    const auto records = parseCsv(QString::fromUtf8(csv.out));
    ASSERT_EQ(records.size(), 1u + 3 + 40 + 40);
    EXPECT_EQ(records[0], QStringList({"排名", "用户名", "标题", "价格", "链接"}));
    EXPECT_EQ(records[2], QStringList({"2", "n", QStringLiteral("逗号, 换\n行"), "1\"00", "http://x/1"}));
    EXPECT_EQ(records[3][1], seller);

    const CliRun table = cli(base() << "kw");
    EXPECT_EQ(table.status, 0);
    const QStringList lines = QString::fromUtf8(table.out).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("排名")));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("83 ")));
}

TEST_F(CliTest, PagesLimitsTheSearch) {
    const CliRun run = cli(base() << "--pages"
                                  << "2"
                                  << "--format"
                                  << "json"
                                  << "kw");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(QJsonDocument::fromJson(run.out).array().size(), 80);
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_TRUE(run.err.contains(QStringLiteral("rank 5, 47\n")));
}

TEST_F(CliTest, SellerNotFound) {
    const CliRun run =
        cli({"--host", QString::fromStdString(server.host()), "--seller", "nobody", "--popular", "kw"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("nobody: not found")));
    EXPECT_EQ(server.requests()[0].query("tab"), std::optional<std::string>("coefp"));
}

TEST_F(CliTest, NoResultsPageAndServerDown) {
    server.setHandler([](const HttpRequest &) { return HttpReply::ok(NoResultsPage()); });
    const CliRun none = cli(base() << "kw");
    EXPECT_EQ(none.status, 3);
    EXPECT_TRUE(none.err.contains(QStringLiteral("关键词错误，搜索停止！")));

    server.stop();
    const CliRun down = cli(base() << "kw");
    EXPECT_EQ(down.status, 3);
    EXPECT_TRUE(down.err.contains(QStringLiteral("page 1 could not be fetched"))) << down.err.toStdString();
}

TEST_F(CliTest, HistoryGetsTheWindowsLines) {
    QTemporaryDir dir;
    const QString file = dir.filePath("ranks.txt");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier line\r\n");
    }
    const CliRun run = cli(base() << "--history" << file << QStringLiteral("丁字裤"));
    EXPECT_EQ(run.status, 0);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto lines = shoprank::SplitHistoryLines(f.readAll().toStdString());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "earlier line");
    EXPECT_EQ(lines[1].rfind(Gbk(QStringLiteral("小店A-普通搜索\"丁字裤\"的排名是[5] 第 1 页|Time:")), 0),
              0u);
    EXPECT_NE(lines[3].find(Gbk(QStringLiteral("[118] 第 3 页"))), std::string::npos);
}

struct BadCase {
    QStringList arguments;
    QString says;
};

class CliBadArgumentsTest : public testing::TestWithParam<BadCase> {};

TEST_P(CliBadArgumentsTest, AreRefusedWithAReason) {
    const CliRun run = cli(GetParam().arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.contains(GetParam().says)) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliBadArgumentsTest,
    testing::Values(BadCase{{"--seller", "s"}, "no keyword"},
                    BadCase{{"--seller", "", "kw"}, "seller nick is empty"},
                    BadCase{{"kw"}, "--seller NICK is required"},
                    BadCase{{"--seller", "s", QStringLiteral("keyword😀")}, "cannot hold"},
                    BadCase{{"--seller", "s", "--colour", "kw"}, "unknown option --colour"},
                    BadCase{{"--seller", "s", "--pages", "0", "kw"}, "--pages"},
                    BadCase{{"--seller", "s", "--format", "xml", "kw"}, "--format"},
                    BadCase{{"--seller", "s", "--host", "evil.example/x?", "kw"}, "--host"},
                    BadCase{{"--seller", "s", "a", "b"}, "one keyword"}));

} // namespace
