// SPDX-License-Identifier: GPL-3.0-or-later
// shoprank-cli as a Unix tool: Ctrl-C and SIGTERM, a failing standard output, the locale's encoding and
// language, progress on a terminal.

#include "history/HistoryLines.h"
#include "tests/cli/CliHarness.h"
#include "tests/support/FakeMarketplace.h"
#include "tests/support/ResultPages.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <tuple>

using namespace shoprank::test;
using namespace Qt::StringLiterals;

namespace {

// Five pages; the third is held back until the test lets it go, as from a slow marketplace.
class SlowMarketplaceTest : public testing::Test {
protected:
    CliHarness cli;
    std::atomic<bool> release{false};
    const std::vector<std::string> pages =
        SearchPages(5, {{5, u"小店A"_s}, {47, u"小店A"_s}, {130, u"小店A"_s}});
    FakeMarketplace server{[this](const HttpRequest &r) {
        if (r.query("s") == std::optional<std::string>("80"))
            while (!release)
                QThread::msleep(5);
        return ServePages(pages)(r);
    }};
    ~SlowMarketplaceTest() override {
        release = true;
        server.stop();
    }
};

struct SignalCase {
    const char *name;
    int signal;
    int status;
};

class InterruptTest : public SlowMarketplaceTest, public testing::WithParamInterface<SignalCase> {};

TEST_P(InterruptTest, StopsTheSearchPrintsWhatWasReadAndKeepsTheHistoryWhole) {
    QProcess process;
    cli.start(process, {u"--host"_s, QString::fromStdString(server.host()), u"--seller"_s, u"小店A"_s,
                        u"--format"_s, u"json"_s, u"丁字裤"_s});
    QTRY_COMPARE_WITH_TIMEOUT(server.requestCount(), 3u, 20000); // pages 1 and 2 are in
    ::kill(pid_t(process.processId()), GetParam().signal);
    ASSERT_TRUE(process.waitForFinished(10000)) << "stopped at once, not after the slow page";
    const CliRun run = CliHarness::finished(process);
    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_EQ(QJsonDocument::fromJson(run.out).array().size(), 80) << "the rows of the pages read";
    EXPECT_TRUE(run.err.contains(u"小店A: rank 5, 47"_s)) << run.err.toStdString();
    QFile history(cli.historyPath());
    ASSERT_TRUE(history.open(QIODevice::ReadOnly));
    const QByteArray bytes = history.readAll();
    EXPECT_EQ(shoprank::SplitHistoryLines(bytes.toStdString()).size(), 2u);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Cases, InterruptTest,
                         testing::Values(SignalCase{"CtrlC", SIGINT, 130},
                                         SignalCase{"Terminate", SIGTERM, 143}),
                         [](const testing::TestParamInfo<SignalCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(CliOutputTest, AFullDiskOrAClosedPipeIsAFailureWithAMessage) {
    FakeMarketplace server(ServePages(SearchPages(2)));
    CliHarness cli;
    const QStringList arguments{u"--host"_s, QString::fromStdString(server.host()), u"--seller"_s, u"s"_s,
                                u"kw"_s};

    QProcess full;
    full.setStandardOutputFile(u"/dev/full"_s);
    cli.start(full, arguments);
    ASSERT_TRUE(full.waitForFinished(30000));
    EXPECT_EQ(full.exitCode(), 3);
    EXPECT_TRUE(
        QString::fromUtf8(full.readAllStandardError()).contains(u"standard output could not be written"_s));

    // A reader that has gone away: the rows are larger than a pipe holds.
    QProcess reader;
    QProcess writer;
    writer.setStandardOutputProcess(&reader);
    reader.start(u"sh"_s, {u"-c"_s, u"exec 0<&-"_s});
    cli.start(writer, arguments);
    ASSERT_TRUE(writer.waitForFinished(30000));
    EXPECT_EQ(writer.exitCode(), 3);
    EXPECT_TRUE(QString::fromUtf8(writer.readAllStandardError()).contains(u"Broken pipe"_s))
        << writer.readAllStandardError().toStdString();
}

TEST(CliLocaleTest, AGbkTerminalIsReadAndWrittenInGbkAndAChineseOneGetsChineseMessages) {
    // The locale is made here, from the system's sources, so no machine needs it installed.
    QTemporaryDir locales;
    const int made = QProcess::execute(
        u"localedef"_s, {u"-i"_s, u"zh_CN"_s, u"-f"_s, u"GBK"_s, locales.filePath(u"zh_CN.GBK"_s)});
    ASSERT_EQ(made, 0) << "localedef (Debian package locales) must be installed";
    FakeMarketplace server(ServePages(SearchPages(1, {{3, u"小店A"_s}})));
    CliHarness cli;
    cli.environment.insert(u"LOCPATH"_s, locales.path());
    cli.environment.insert(u"LANG"_s, u"zh_CN.GBK"_s);
    // The arguments as a GBK terminal hands them over: the nick 小店A and the keyword 丁字裤 in GBK bytes.
    const QByteArray script =
        "exec \"$0\" --history \"$1\" --host \"$2\" --seller \"$(printf '\\320\\241\\265\\352A')\" "
        "\"$(printf '\\266\\241\\327\\326\\277\\343')\"";
    QProcess shell;
    shell.setProcessEnvironment(cli.environment);
    shell.start(u"sh"_s, {u"-c"_s, QString::fromLatin1(script), QStringLiteral(SHOPRANK_CLI),
                          cli.historyPath(), QString::fromStdString(server.host())});
    ASSERT_TRUE(shell.waitForFinished(30000));
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    EXPECT_EQ(server.requests().back().query("q"), Gbk(u"丁字裤"_s));
    // Written back in GBK, messages in Chinese.
    EXPECT_TRUE(shell.readAllStandardError().contains(shoprank::test::Gbk(u"小店A：排名 3"_s).c_str()));

    cli.environment.insert(u"LANG"_s, u"zh_CN.UTF-8"_s);
    const CliRun chinese = cli.run({u"--seller"_s, u"s"_s});
    EXPECT_EQ(chinese.status, 2);
    EXPECT_TRUE(chinese.err.contains(u"没有给出关键字"_s)) << chinese.err.toStdString();

    // A language set in shoprank.conf is spoken whatever the terminal's.
    for (const auto &[setting, lang, said] :
         {std::tuple{"language=en\n", u"zh_CN.UTF-8"_s, u"小店A: rank 3"_s},
          std::tuple{"language=zh_CN\n", u"C.UTF-8"_s, u"小店A：排名 3"_s}}) {
        QFile conf(cli.folder.filePath(u"shoprank.conf"_s));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        conf.write(setting);
        conf.close();
        cli.environment.insert(u"LANG"_s, lang);
        const CliRun run = cli.run(
            {u"--host"_s, QString::fromStdString(server.host()), u"--seller"_s, u"小店A"_s, u"丁字裤"_s});
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(said)) << run.err.toStdString();
    }
}

TEST(CliTerminalTest, ProgressShowsOnATerminalFromTheFirstPage) {
    FakeMarketplace server(ServePages(SearchPages(2)));
    CliHarness cli;
    QProcess script;
    script.setProcessEnvironment(cli.environment);
    // script(1) gives the program a terminal; its output lands in the file.
    const QString typescript = cli.folder.filePath(u"typescript"_s);
    script.start(u"script"_s, {u"-qec"_s,
                               QStringLiteral("'%1' --history '%2' --host %3 --seller s kw >/dev/null")
                                   .arg(QStringLiteral(SHOPRANK_CLI), cli.historyPath(),
                                        QString::fromStdString(server.host())),
                               typescript});
    ASSERT_TRUE(script.waitForFinished(30000));
    QFile file(typescript);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray seen = file.readAll();
    EXPECT_TRUE(seen.contains("page 1 of ?")) << seen.toStdString();
    EXPECT_TRUE(seen.contains("page 2 of 2"));
}

// A file that never ends is refused after a bounded read, with one line, as any bad argument is.
struct EndlessCase {
    const char *name;
    QStringList arguments;
};

class EndlessInputTest : public testing::TestWithParam<EndlessCase> {};

TEST_P(EndlessInputTest, IsRefusedAfterABoundedRead) {
    CliHarness cli;
    const CliRun run = cli.run(GetParam().arguments);
    EXPECT_EQ(run.status, 2) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(u"larger than"_s)) << run.err.toStdString();
    EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, EndlessInputTest,
                         testing::Values(EndlessCase{"PageFile", {u"parse"_s, u"/dev/zero"_s}},
                                         EndlessCase{"ListFile", {u"batch"_s, u"/dev/zero"_s}}),
                         [](const testing::TestParamInfo<EndlessCase> &info) {
                             return std::string(info.param.name);
                         });

// Every command writes in the terminal's own encoding and language: a GBK terminal gets GBK bytes from the
// commands that read the database and pages too, and a C locale gets no Chinese word of the program's.
struct TerminalCase {
    const char *name;
    const char *lang;
    QString command;             // run by sh -c, with $CLI the program and $PAGES the page corpus
    std::string expectedBytes;   // on standard output or error, as the terminal's encoding has them
    std::string unexpectedBytes; // never
};

class TerminalEncodingTest : public testing::TestWithParam<TerminalCase> {
protected:
    static inline std::unique_ptr<QTemporaryDir> locales;
    static inline std::unique_ptr<CliHarness> cli;
    static void SetUpTestSuite() {
        locales = std::make_unique<QTemporaryDir>();
        ASSERT_EQ(QProcess::execute(u"localedef"_s, {u"-i"_s, u"zh_CN"_s, u"-f"_s, u"GBK"_s,
                                                     locales->filePath(u"zh_CN.GBK"_s)}),
                  0);
        // One search kept: 丁字裤 for 小店A, found at 3.
        cli = std::make_unique<CliHarness>();
        FakeMarketplace server(ServePages(SearchPages(1, {{3, u"小店A"_s}})));
        ASSERT_EQ(cli->run({u"--host"_s, QString::fromStdString(server.host()), u"--seller"_s, u"小店A"_s,
                            u"丁字裤"_s})
                      .status,
                  0);
    }
    static void TearDownTestSuite() {
        cli.reset();
        locales.reset();
    }
};

TEST_P(TerminalEncodingTest, WritesInTheTerminalsEncodingAndLanguage) {
    QProcessEnvironment environment = cli->environment;
    environment.insert(u"LOCPATH"_s, locales->path());
    environment.insert(u"LANG"_s, QString::fromLatin1(GetParam().lang));
    environment.insert(u"CLI"_s, QStringLiteral(SHOPRANK_CLI));
    environment.insert(u"HISTORY"_s, cli->historyPath());
    environment.insert(u"PAGES"_s, QStringLiteral(SHOPRANK_PAGES));
    QProcess shell;
    shell.setProcessEnvironment(environment);
    shell.start(u"sh"_s, {u"-c"_s, GetParam().command});
    ASSERT_TRUE(shell.waitForFinished(30000));
    const QByteArray all = shell.readAllStandardOutput() + shell.readAllStandardError();
    EXPECT_NE(all.indexOf(GetParam().expectedBytes.c_str()), -1) << all.toStdString();
    if (!GetParam().unexpectedBytes.empty()) {
        EXPECT_EQ(all.indexOf(GetParam().unexpectedBytes.c_str()), -1) << all.toStdString();
    }
}

// The seller 小店A and the keyword 丁字裤 as a GBK terminal types them.
const QString kGbkArguments = u"--seller \"$(printf '\\320\\241\\265\\352A')\" "
                              u"\"$(printf '\\266\\241\\327\\326\\277\\343')\""_s;

INSTANTIATE_TEST_SUITE_P(
    Cases, TerminalEncodingTest,
    testing::Values(
        TerminalCase{"GbkTrend", "zh_CN.GBK", u"\"$CLI\" trend --history \"$HISTORY\" "_s + kGbkArguments,
                     Gbk(u"完成"_s), "\xE5\xAE\x8C"},
        TerminalCase{"GbkChanges", "zh_CN.GBK", u"\"$CLI\" changes --history \"$HISTORY\""_s, Gbk(u"首次"_s),
                     "\xE9\xA6\x96"},
        TerminalCase{
            "GbkParse", "zh_CN.GBK",
            u"\"$CLI\" parse --seller \"$(printf '\\320\\241\\265\\352A')\" \"$PAGES/result-page.html\""_s,
            Gbk(u"排名"_s), "\xE6\x8E\x92"},
        TerminalCase{"CLocaleHasNoChineseWordOfItsOwn", "C.UTF-8",
                     u"\"$CLI\" changes --history \"$HISTORY\""_s, "first", "\xE9\xA6\x96"}),
    [](const testing::TestParamInfo<TerminalCase> &info) { return std::string(info.param.name); });

} // namespace
