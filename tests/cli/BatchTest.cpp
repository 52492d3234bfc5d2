// SPDX-License-Identifier: GPL-3.0-or-later
// shoprank-cli batch: many checks from a file, their summary lines, the shards, and only what moved.

#include "core/CheckFile.h"
#include "history/HistoryLines.h"
#include "tests/cli/CliHarness.h"
#include "tests/support/FakeMarketplace.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ResultPages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <atomic>

using namespace shoprank::test;
using namespace Qt::StringLiterals;

namespace {

// One row of the table that drives ReadChecksTest. An accepted file is judged by its count of
// checks alone; a refused one by a piece of the message, so the rest of the wording may change
// freely.
struct ReadCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and made of letters
    // and digits that GoogleTest accepts.
    const char *name;
    QByteArray file;
    int checks;      // read, or -1 when the file is refused
    QString refusal; // part of the message
};

class ReadChecksTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadChecksTest, ReadsALineACheckOrRefusesTheFileWithTheLineNumber) {
    const auto read = shoprank::ReadCheckFile(GetParam().file);
    if (GetParam().checks < 0) {
        // ASSERT rather than EXPECT: it leaves the test here, so the reason is not asked of a
        // result that holds checks. The other branch guards the use of read-> in the same way.
        ASSERT_FALSE(read.ok());
        EXPECT_TRUE(read.reason().contains(GetParam().refusal)) << read.reason().toStdString();
    } else {
        ASSERT_TRUE(read.ok()) << read.reason().toStdString();
        EXPECT_EQ(read->size(), std::size_t(GetParam().checks));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadChecksTest,
    testing::Values(
        ReadCase{"CommentsAndBlankLines", "# mine\n\n丁字裤\t小店A\n  \n连衣裙\t小店A\tpopular\n", 2, {}},
        ReadCase{"ByteOrderMarkAndCrLf", "\xEF\xBB\xBF丁字裤\t小店A\r\n连衣裙\t小店A\r\n", 2, {}},
        ReadCase{"Gbk",
                 "\xB6\xA1\xD7\xD6\xBF\xE3\t\xD0\xA1\xB5\xEA"
                 "A\n",
                 1,
                 {}},
        ReadCase{"OneField", "丁字裤\t小店A\n连衣裙 小店A\n", -1, u"line 2"_s},
        ReadCase{"FourFields", "a\tb\tpopular\tx\n", -1, u"line 1"_s},
        ReadCase{"ThirdFieldNotPopular", "# x\na\tb\thot\n", -1, u"line 2: a field after the nick"_s},
        ReadCase{"PhoneInEitherOrder", "a\tb\tphone\na\tb\tpopular\tphone\na\tb\tphone\tpopular\n", 3, {}},
        ReadCase{"PhoneTwice", "a\tb\tphone\tphone\n", -1, u"line 1: a field after the nick"_s},
        ReadCase{"EmptyNick", "a\t \n", -1, u"seller nick is empty"_s},
        ReadCase{"NotGbk", "a😀\tb\n", -1, u"GBK cannot hold: 😀"_s},
        ReadCase{"KeywordTooLong", "a\tb\n" + QString(101, u'词').toUtf8() + "\tb\n", -1,
                 u"line 2: the keyword is longer than 100 characters (101)"_s},
        ReadCase{"NickTooLong", "a\t" + QString(101, u'店').toUtf8() + "\n", -1,
                 u"line 1: the seller nick is longer than 100 characters (101)"_s}),
    [](const testing::TestParamInfo<ReadCase> &info) { return std::string(info.param.name); });

// Shard k of n, with k counted from 1, and the elements expected in it.
struct ShardCase {
    int k;
    int n;
    std::vector<int> lines;
};

class ShardTest : public testing::TestWithParam<ShardCase> {};

TEST_P(ShardTest, TakesEveryNthCheck) {
    // The checks stand for themselves by their line numbers.
    const std::vector<int> lines{1, 2, 3, 4, 5, 6, 7};
    // The choice goes by position alone: shard 2 of 3 takes the 2nd and 5th of seven elements.
    // Across the three shards of 3 each element appears once, and shard 8 of 8 is empty because
    // there are only seven, which is a valid result and no error.
    EXPECT_EQ(shoprank::ShardOf(lines, GetParam().k, GetParam().n), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShardTest,
                         testing::Values(ShardCase{1, 3, {1, 4, 7}}, ShardCase{2, 3, {2, 5}},
                                         ShardCase{3, 3, {3, 6}}, ShardCase{1, 1, {1, 2, 3, 4, 5, 6, 7}},
                                         ShardCase{8, 8, {}}),
                         [](const testing::TestParamInfo<ShardCase> &info) {
                             // The name is built from k and n, such as Shard2Of3, so the same pair
                             // may not be listed twice.
                             return "Shard" + std::to_string(info.param.k) + "Of" +
                                    std::to_string(info.param.n);
                         });

// A marketplace where 丁字裤 finds the shop at rank `rank`, 连衣裙 never does, and 登录 gets a login page.
class BatchTest : public testing::Test {
protected:
    CliHarness cli;
    // Declared before the server, whose handler reads it, so it exists before the handler and
    // outlives it. Tests change it between runs to move the shop; being atomic, it may be read
    // from whichever thread serves the request.
    std::atomic<int> rank{5};
    FakeMarketplace server{[this](const HttpRequest &r) {
        const std::string keyword = r.query("q").value_or("");
        // The keyword arrives in the query as GBK bytes, so it is compared with GBK and not with
        // the UTF-8 of this source.
        if (keyword == Gbk(u"登录"_s))
            return HttpReply::ok(LoginPage());
        std::map<int, QString> sellerAt;
        // For any other keyword the map stays empty, and the same two pages are served without the
        // shop on them.
        if (keyword == Gbk(u"丁字裤"_s))
            sellerAt[rank] = u"小店A"_s;
        return ServePages(SearchPages(2, sellerAt))(r);
    }};
    QString listFile;

    // Writes three checks among a comment and a blank line. The file is closed when the local
    // QFile goes out of scope, so its content is on disk before a test starts the program.
    void SetUp() override {
        listFile = cli.folder.filePath(u"checks.tsv"_s);
        QFile list(listFile);
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("# every morning\n丁字裤\t小店A\n连衣裙\t小店A\tpopular\n\n登录\t小店A\n");
    }
    // Runs batch against the fake server. The extra options go before the file name: + binds
    // tighter than <<, so listFile is appended to the whole joined list.
    CliRun batch(const QStringList &more = {}) {
        return cli.run(QStringList{u"batch"_s, u"--host"_s, QString::fromStdString(server.host())} + more
                       << listFile);
    }
};

// What comes from a file is quoted in messages without a byte that could drive the terminal: an escape
// sequence in a field, or a binary file.
TEST_F(BatchTest, NoControlByteOfAFileReachesTheTerminal) {
    const QByteArray hostile = "a\tb\t\x1b]0;PWNED\x07\x1b[2J\x04\x7f\n";
    // Every byte value from 0 to 255, written twice below. Value 10 is a newline, so the first
    // line ends after the ten bytes 0 to 9.
    QByteArray binary;
    for (int b = 0; b < 256; ++b)
        binary += char(b);
    for (const QByteArray &content : {hostile, binary + binary}) {
        QFile list(listFile);
        ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
        list.write(content);
        // The program reads the file while this object is still in scope, so it has to be closed,
        // and thereby flushed, first.
        list.close();
        for (const QStringList &command :
             {QStringList{u"checks"_s, u"import"_s, listFile}, QStringList{u"batch"_s, listFile}}) {
            const CliRun run = cli.run(command);
            EXPECT_EQ(run.status, 2) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(u"line 1"_s)) << run.err.toStdString();
            // Looks at decoded characters, not bytes. Besides the C0 controls and DEL, the range
            // 0x80 to 0x9f is refused, since some terminals take those as controls too: 0x9b alone
            // can stand for escape and "[".
            for (const QChar c : run.err)
                EXPECT_TRUE(c == u'\n' || c == u'\t' ||
                            (c.unicode() >= 0x20 && c.unicode() != 0x7f &&
                             (c.unicode() < 0x80 || c.unicode() > 0x9f)))
                    << "U+" << std::hex << int(c.unicode()) << " in " << run.err.toStdString();
        }
    }
}

TEST_F(BatchTest, EveryCheckGetsASummaryLineAndItsHistoryAndAFailureDoesNotStopTheOthers) {
    const CliRun run = batch();
    // The failed third check decides the status, although the first found its shop and the second
    // merely did not.
    EXPECT_EQ(run.status, 3) << "some check failed";
    const QStringList lines = QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts);
    // The heading and three checks; the lines are indexed below, so a wrong count must end the
    // test here.
    ASSERT_EQ(lines.size(), 4) << run.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(u"keyword"_s));
    // The spaces around the 5 tie it to a column of its own, so a 5 inside another number does not
    // match.
    EXPECT_TRUE(lines[1].contains(u"丁字裤"_s) && lines[1].contains(u"小店A"_s) &&
                lines[1].contains(u"  5  "_s));
    EXPECT_TRUE(lines[1].contains(u"first"_s));
    EXPECT_TRUE(lines[2].contains(u"popular"_s) && lines[2].contains(u"not found"_s));
    // A check the marketplace answered with its sign-in page says so in its status column, with what to do.
    EXPECT_TRUE(lines[3].contains(u" sign-in needed "_s) && lines[3].contains(u"session signin"_s))
        << lines[3].toStdString();
    // Only the found check wrote a history line; the login page was kept for a report.
    QFile history(cli.historyPath());
    ASSERT_TRUE(history.open(QIODevice::ReadOnly));
    const auto historyLines = shoprank::SplitHistoryLines(history.readAll().toStdString());
    ASSERT_EQ(historyLines.size(), 1u);
    // The history file is in GBK, so the expected text is converted before the bytes are searched.
    EXPECT_NE(historyLines[0].find(Gbk(u"\"丁字裤\"的排名是[5] 第 1 页"_s)), std::string::npos);
    EXPECT_EQ(QDir(cli.folder.filePath(u"pages"_s)).entryList(QDir::Files).size(), 1);

    EXPECT_EQ(server.requestCount(), 5u); // two pages, two pages, one login page
}

TEST_F(BatchTest, CsvAndJsonLinesCarryTheChangeAndThePreviousBest) {
    // This run fills the history with rank 5, which the next run is compared with.
    ASSERT_EQ(batch().status, 3);
    rank = 2;
    const CliRun csv = batch({u"--format"_s, u"csv"_s});
    const auto records = ParseCsv(QString::fromUtf8(csv.out));
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0], (QStringList{u"keyword"_s, u"mode"_s, u"seller"_s, u"status"_s, u"ranks"_s,
                                       u"pages_read"_s, u"previous_best"_s, u"change"_s, u"reason"_s}));
    // The change is the previous best less the new one, so a climb is positive: 5 - 2 = 3. The
    // reason column is left out of the comparison.
    EXPECT_EQ(records[1].mid(0, 8), (QStringList{u"丁字裤"_s, u"normal"_s, u"小店A"_s, u"found"_s, u"2"_s,
                                                 u"2"_s, u"5"_s, u"3"_s}));
    EXPECT_EQ(records[2][3], u"not_found"_s);
    EXPECT_EQ(records[2][7], u"0"_s) << "not found either time";
    EXPECT_EQ(records[3][3], u"signed_out"_s);

    rank = 9;
    const CliRun json = batch({u"--format"_s, u"json"_s, u"--rows"_s});
    const QList<QByteArray> lines = json.out.split('\n');
    const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
    // Compared with the run just before, not with the first: the previous best is 2, and 2 - 9 =
    // -7.
    EXPECT_EQ(first[u"previous_best"_s].toInt(), 2);
    EXPECT_EQ(first[u"change"_s].toInt(), -7);
    EXPECT_EQ(first[u"ranks"_s].toArray(), QJsonArray({9}));
    // Two pages of 40 items each.
    EXPECT_EQ(first[u"rows"_s].toArray().size(), 80);
    // JSON lines have no heading, so the third check is at index 2 here and at index 3 in the CSV.
    const QJsonObject failed = QJsonDocument::fromJson(lines[2]).object();
    EXPECT_EQ(failed[u"status"_s].toString(), u"signed_out"_s);
    // A failed check has no change to tell, unlike the 0 of a shop not found twice. The key must
    // be present with null: a missing key gives an undefined value, for which isNull() is false.
    EXPECT_TRUE(failed[u"change"_s].isNull());
}

TEST_F(BatchTest, ChangesOnlyPrintsNothingWhenNothingMovedAndOneLineWhenOneDid) {
    QFile list(listFile);
    ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The sign-in keyword is left out, because its failure would make the status 3 and hide the 1
    // expected below.
    list.write("丁字裤\t小店A\n连衣裙\t小店A\n");
    list.close();
    ASSERT_EQ(batch().status, 1);
    const CliRun quiet = batch({u"--changes-only"_s});
    EXPECT_EQ(quiet.status, 1) << "the status still says found and not found";
    EXPECT_TRUE(quiet.out.isEmpty()) << quiet.out.toStdString();

    // From 5 to 3 is a move of 2, below the threshold.
    rank = 3;
    EXPECT_TRUE(batch({u"--changes-only"_s, u"--threshold"_s, u"3"_s}).out.isEmpty())
        << "2 places are no move of 3";
    rank = 9;
    const CliRun moved = batch({u"--changes-only"_s, u"--threshold"_s, u"3"_s, u"--format"_s, u"csv"_s});
    const auto records = ParseCsv(QString::fromUtf8(moved.out));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1][0], u"丁字裤"_s);
    // 3 - 9 = -6, which shows that the run that printed nothing still recorded its rank 3;
    // measured from the 5 before it, the change would be -4.
    EXPECT_EQ(records[1][7], u"-6"_s);
}

TEST_F(BatchTest, AMalformedLineStopsTheRunBeforeAnyCheck) {
    QFile list(listFile);
    ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
    list.write("丁字裤\t小店A\n\n连衣裙 小店A\n");
    list.close();
    const CliRun run = batch();
    EXPECT_EQ(run.status, 2);
    // The blank second line is counted, so the number is the one an editor shows.
    EXPECT_TRUE(run.err.contains(u"line 3"_s)) << run.err.toStdString();
    // The first line is a good check, yet nothing was asked for it: the whole file is read before
    // the first request.
    EXPECT_EQ(server.requestCount(), 0u);

    // Standard input works as a file.
    const CliRun fromInput =
        cli.run({u"batch"_s, u"--host"_s, QString::fromStdString(server.host()), u"-"_s}, "丁字裤\t小店A\n");
    // The one check given finds its shop, hence 0.
    EXPECT_EQ(fromInput.status, 0) << fromInput.err.toStdString();
}

TEST_F(BatchTest, NothingFromAPageBecomesAFormulaOrATerminalCommand) {
    // The nick carries a terminal sequence; the title below also begins with "=", which a
    // spreadsheet would take for a formula.
    Item hostile = MakeItem(1, u"\x1b]0;owned\x07店"_s);
    hostile.title = u"=HYPERLINK(1)\x1b[2J"_s;
    std::vector<Item> items{hostile};
    for (int n = 2; n <= 40; ++n)
        items.push_back(MakeItem(n));
    const std::string page = ResultPage(items);
    // The handler holds the page by reference, so requests may come only while this test body is
    // running.
    server.setHandler([&](const HttpRequest &) { return HttpReply::ok(page); });
    for (const QString &format : {u"csv"_s, u"table"_s}) {
        const CliRun run = cli.run({u"--host"_s, QString::fromStdString(server.host()), u"--seller"_s, u"s"_s,
                                    u"--format"_s, format, u"kw"_s});
        EXPECT_FALSE(run.out.contains('\x1b')) << format.toStdString();
        EXPECT_FALSE(run.out.contains('\x07')) << format.toStdString();
        if (format == u"csv"_s) {
            const auto records = ParseCsv(QString::fromUtf8(run.out));
            // The apostrophe in front makes a spreadsheet read the cell as text. The escape
            // character becomes U+FFFD, and the "[2J" left behind is plain text.
            EXPECT_EQ(records[1][2], u"'=HYPERLINK(1)\uFFFD[2J"_s);
        }
    }
}

// Page 2 of a check cannot be fetched after page 1 found the seller: the check failed, and says so in
// every format, with what it found before kept in its own fields; --changes-only always tells it.
TEST_F(BatchTest, ACheckThatFailedHalfWayIsAFailureInEveryFormat) {
    server.setHandler([](const HttpRequest &r) {
        // A failure for good, at once: a redirect to no web page (a passing one is retried for seconds).
        if (r.query("s") == std::optional<std::string>("40")) {
            HttpReply away;
            away.status = 302;
            away.headers = {{"Location", "file:///etc/passwd"}};
            return away;
        }
        // Announces three pages with the shop at rank 5 on the first, so the check has a finding
        // in hand when page 2 fails.
        return ServePages(SearchPages(3, {{5, u"小店A"_s}}))(r);
    });
    QFile list(listFile);
    ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
    list.write("丁字裤\t小店A\n");
    list.close();
    const QStringList quick{u"--host"_s, QString::fromStdString(server.host())};

    const CliRun table = cli.run(QStringList{u"batch"_s} + quick + QStringList{listFile});
    EXPECT_EQ(table.status, 3);
    const QStringList lines = QString::fromUtf8(table.out).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << table.out.toStdString();
    EXPECT_TRUE(lines[0].contains(u"status"_s));
    EXPECT_TRUE(lines[1].contains(u" failed "_s) && lines[1].contains(u"page 2 could not be fetched"_s))
        << lines[1].toStdString();

    const CliRun json =
        cli.run(QStringList{u"batch"_s, u"--format"_s, u"json"_s} + quick + QStringList{listFile});
    const QJsonObject line = QJsonDocument::fromJson(json.out.split('\n').front()).object();
    EXPECT_EQ(line[u"status"_s].toString(), u"failed"_s);
    // The ranks survive the failure, but the status and the null change keep them from passing as
    // a complete result.
    EXPECT_EQ(line[u"ranks"_s].toArray(), QJsonArray({5})) << "what was found before the failure";
    EXPECT_TRUE(line[u"change"_s].isNull());
    EXPECT_TRUE(line[u"reason"_s].toString().contains(u"page 2"_s));

    const CliRun csv = cli.run(QStringList{u"batch"_s, u"--format"_s, u"csv"_s, u"--changes-only"_s} + quick +
                               QStringList{listFile});
    const auto records = ParseCsv(QString::fromUtf8(csv.out));
    // The heading and the failed check.
    ASSERT_EQ(records.size(), 2u) << "a failed check is always told";
    EXPECT_EQ(records[1][3], u"failed"_s);
}

// The stored list: filled from an existing batch file as it stands, run by batch without a file, and
// kept in step by add, remove and export.
TEST_F(BatchTest, TheStoredListIsImportedRunAndKept) {
    const CliRun imported = cli.run({u"checks"_s, u"import"_s, u"--group"_s, u"店铺一"_s, listFile});
    ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    // The comment and the blank line of the file are not counted as checks.
    EXPECT_TRUE(imported.err.contains(u"3 checks read, 3 new"_s)) << imported.err.toStdString();
    ASSERT_EQ(
        cli.run({u"checks"_s, u"add"_s, u"--seller"_s, u"小店B"_s, u"--group"_s, u"店铺二"_s, u"丁字裤"_s})
            .status,
        0);
    // Given without a group this time, the three checks still match those stored under 店铺一, so the
    // group does not make a check a new one.
    EXPECT_TRUE(cli.run({u"checks"_s, u"import"_s, listFile}).err.contains(u"0 new"_s)) << "nothing twice";

    const auto listed =
        ParseCsv(QString::fromUtf8(cli.run({u"checks"_s, u"list"_s, u"--format"_s, u"csv"_s}).out));
    // The heading, three imported checks and the one added.
    ASSERT_EQ(listed.size(), 5u);
    EXPECT_EQ(listed[0], (QStringList{u"number"_s, u"keyword"_s, u"mode"_s, u"seller"_s, u"group"_s}));
    EXPECT_EQ(listed[2].mid(1), (QStringList{u"连衣裙"_s, u"popular"_s, u"小店A"_s, u"店铺一"_s}));

    // Group 店铺二 alone: one check of two pages.
    const CliRun run =
        cli.run({u"batch"_s, u"--host"_s, QString::fromStdString(server.host()), u"--group"_s, u"店铺二"_s});
    EXPECT_EQ(run.status, 1) << run.err.toStdString(); // 小店B is not on the pages
    // The count covers the whole test so far, so it also shows that importing, adding and listing
    // asked the marketplace nothing.
    EXPECT_EQ(server.requestCount(), 2u);

    // Removes by the number that the list printed, here 丁字裤 for 小店A; the next call names seller
    // and keyword instead.
    ASSERT_EQ(cli.run({u"checks"_s, u"remove"_s, listed[1][0]}).status, 0);
    ASSERT_EQ(cli.run({u"checks"_s, u"remove"_s, u"--seller"_s, u"小店A"_s, u"登录"_s}).status, 0);
    // The check is already gone, and removing nothing is told by status 1.
    EXPECT_EQ(cli.run({u"checks"_s, u"remove"_s, u"--seller"_s, u"小店A"_s, u"登录"_s}).status, 1);
    const CliRun exported = cli.run({u"checks"_s, u"export"_s});
    // 丁字裤 for 小店B stays although the same keyword for 小店A was removed. The groups are not written,
    // so the lines have the format of a batch file.
    EXPECT_EQ(QString::fromUtf8(exported.out), u"连衣裙\t小店A\tpopular\n丁字裤\t小店B\n"_s);
    // What export writes, import reads.
    QFile again(cli.folder.filePath(u"again.tsv"_s));
    ASSERT_TRUE(again.open(QIODevice::WriteOnly));
    again.write(exported.out);
    again.close();
    EXPECT_TRUE(
        cli.run({u"checks"_s, u"import"_s, again.fileName()}).err.contains(u"2 checks read, 0 new"_s));
}

TEST_F(BatchTest, AStoredListRunElsewhereIsSkippedWithAWord) {
    ASSERT_EQ(cli.run({u"checks"_s, u"import"_s, listFile}).status, 0);
    // Another run of the list holds its lock: a real process.
    QProcess holder;
    holder.start(QStringLiteral(RUN_LOCK_HOLDER), {cli.folder.path()});
    // Waits until the other process reports the lock as held; without this, batch could start
    // first and take the lock itself.
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readLine().trimmed(), "held");
    // No file is named, so this runs the stored list, which is what the lock covers.
    const CliRun run = cli.run({u"batch"_s, u"--host"_s, QString::fromStdString(server.host())});
    // The holder sees the end of its input, and is waited for before the results are judged.
    holder.closeWriteChannel();
    holder.waitForFinished();
    EXPECT_EQ(run.status, 3);
    // The message names the program that holds the lock and says that this run skips.
    EXPECT_TRUE(run.err.contains(u"run_lock_holder"_s) && run.err.contains(u"skips"_s))
        << run.err.toStdString();
    EXPECT_EQ(server.requestCount(), 0u);
}

} // namespace
