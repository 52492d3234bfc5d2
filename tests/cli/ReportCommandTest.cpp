// SPDX-License-Identifier: GPL-3.0-or-later
// shoprank-cli report and notes: the workbook of searches made by the program itself, read back by
// openpyxl; notes added, listed and removed from a terminal.

#include "tests/cli/CliHarness.h"
#include "tests/support/FakeMarketplace.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ResultPages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace shoprank::test;
using namespace Qt::StringLiterals;

namespace {

// Lets the program make its own searches, write them into a workbook, and has a Python script turn
// that workbook into JSON, so the file is judged by a reader other than the one that wrote it. The
// fixture's two checks, searched twice each, are the shared ground for the reports that succeed
// and for a table of refused ones. The notes commands are tested apart, in a folder without
// searches. If the script fails, the failure is recorded and the result is an empty object, in
// which no cell is found.
QJsonObject ReadWorkbook(const QString &path) {
    QProcess python;
    python.start(u"/usr/bin/python3"_s, {QStringLiteral(READ_WORKBOOK), path});
    python.waitForFinished(60000);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// A cell is an array with its value at index 1. A missing sheet or cell gives an undefined value
// and no crash, which the tests use to show that a row is not there.
QJsonValue Cell(const QJsonObject &book, const QString &sheet, const QString &cell) {
    return book[u"worksheets"_s][sheet][u"cells"_s][cell][1];
}

// Two checks in the list, one of them in a group, each searched twice by the program against the loopback
// marketplace.
class ReportCommandTest : public testing::Test {
protected:
    void SetUp() override {
        // The order fixes the numbers the checks are called by: 连衣裙 is 1 and 丁字裤 is 2.
        for (const QStringList &add :
             {QStringList{u"--group"_s, u"女装"_s, u"连衣裙"_s}, QStringList{u"丁字裤"_s}})
            ASSERT_EQ(cli.run(QStringList{u"checks"_s, u"add"_s, u"--seller"_s, u"小店A"_s} + add).status, 0);
        const QStringList batch{u"batch"_s, u"--host"_s, QString::fromStdString(marketplace.host())};
        // Two runs give each check an earlier search to be compared with: four searches in all.
        ASSERT_EQ(cli.run(batch).status, 0);
        ASSERT_EQ(cli.run(batch).status, 0);
    }

    // The same answer to both runs, so the seller stays at 7 and the change is 0.
    FakeMarketplace marketplace{ServePages(SearchPages(2, {{7, u"小店A"_s}, {15, u"对手"_s}}))};
    CliHarness cli;
};

TEST_F(ReportCommandTest, TheListsWorkbookHoldsEverySearchAndAChartPerCheck) {
    const QString path = cli.folder.filePath(u"报告.xlsx"_s);
    const CliRun run = cli.run({u"report"_s, u"-o"_s, path});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(u"2 checks, 4 searches, 0 notes"_s)) << run.err.toStdString();
    const QJsonObject book = ReadWorkbook(path);
    // The order is part of what is checked: the fixed sheets first, then a chart sheet per check
    // in the order of the list.
    EXPECT_EQ(
        book[u"sheets"_s].toArray(),
        (QJsonArray{u"Overview"_s, u"Searches"_s, u"Notes"_s, u"Competition"_s, u"Items"_s, u"Visibility"_s,
                    u"Visibility chart"_s, u"Chart data"_s, u"连衣裙"_s, u"丁字裤"_s}));
    EXPECT_EQ(Cell(book, u"Overview"_s, u"A2"_s), u"连衣裙"_s);
    EXPECT_EQ(Cell(book, u"Overview"_s, u"D2"_s), u"女装"_s);
    EXPECT_EQ(Cell(book, u"Overview"_s, u"E2"_s), 7);
    EXPECT_EQ(Cell(book, u"Overview"_s, u"F2"_s), 0) << "the same rank as the time before";
    // Row 1 is the header, so the four searches fill rows 2 to 5. G5 belongs to the last of them
    // and A6 must be empty.
    EXPECT_EQ(Cell(book, u"Searches"_s, u"G5"_s), 2) << "pages read";
    EXPECT_TRUE(Cell(book, u"Searches"_s, u"A6"_s).isUndefined());

    // A group, and checks by their numbers: the other one only.
    const CliRun group = cli.run({u"report"_s, u"--group"_s, u"女装"_s, u"-o"_s, path});
    ASSERT_EQ(group.status, 0) << group.err.toStdString();
    EXPECT_TRUE(group.err.contains(u"1 checks, 2 searches"_s)) << group.err.toStdString();
    // With check 2 alone in the report, it moves up to row 2 of the overview.
    const CliRun numbered = cli.run({u"report"_s, u"-o"_s, path, u"2"_s});
    ASSERT_EQ(numbered.status, 0) << numbered.err.toStdString();
    EXPECT_EQ(Cell(ReadWorkbook(path), u"Overview"_s, u"A2"_s), u"丁字裤"_s);
}

TEST_F(ReportCommandTest, ACheckOfAKeywordAndSellerNeedNotBeListed) {
    const QString path = cli.folder.filePath(u"one.xlsx"_s);
    // The seller and the keyword pick the check here, in place of a number or a group.
    const CliRun run = cli.run({u"report"_s, u"--output"_s, path, u"--seller"_s, u"小店A"_s, u"丁字裤"_s});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonObject book = ReadWorkbook(path);
    EXPECT_EQ(Cell(book, u"Overview"_s, u"A2"_s), u"丁字裤"_s);
    EXPECT_TRUE(Cell(book, u"Overview"_s, u"A3"_s).isUndefined());
}

struct BadReport {
    const char *name;
    // FOLDER stands for the temporary folder, whose path is not known until the test runs.
    QStringList arguments;
    int status;
    QString said;
};

// Keeps the fixture's two checks, so the number 9 and the group 童装 are truly absent from a list
// that is not empty.
class BadReportTest : public ReportCommandTest, public testing::WithParamInterface<BadReport> {};

TEST_P(BadReportTest, IsRefusedWithItsReason) {
    // Made for every case, though one alone writes to it, so that the check on the pipe below
    // holds for all rows.
    ASSERT_EQ(::mkfifo(QFile::encodeName(cli.folder.filePath(u"pipe"_s)).constData(), 0600), 0);
    QStringList arguments = GetParam().arguments;
    arguments.replaceInStrings(u"FOLDER"_s, cli.folder.path());
    const CliRun run = cli.run(QStringList{u"report"_s} + arguments);
    EXPECT_EQ(run.status, GetParam().status) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(GetParam().said)) << run.err.toStdString();
    // Rows that name r.xlsx must be refused before the file is made.
    EXPECT_FALSE(QFile::exists(cli.folder.filePath(u"r.xlsx"_s)));
    // A writer that puts a finished file in the place of its target would turn the device into a
    // plain file. Asking for the type with stat shows that it did not.
    struct stat device {};
    ASSERT_EQ(::stat("/dev/null", &device), 0);
    EXPECT_TRUE(S_ISCHR(device.st_mode));
    struct stat pipe {};
    // stat looks at the pipe without opening it; opening a pipe with nobody at the other end would
    // wait.
    ASSERT_EQ(::stat(QFile::encodeName(cli.folder.filePath(u"pipe"_s)).constData(), &pipe), 0);
    EXPECT_TRUE(S_ISFIFO(pipe.st_mode));
    // Nothing left behind.
    EXPECT_TRUE(QDir(cli.folder.path()).entryList({u"*.part"_s}, QDir::Files | QDir::Hidden).isEmpty());
}

// A link is written through, as editors do; standard output takes the workbook for a pipe, not for a
// terminal.
TEST_F(ReportCommandTest, ALinkIsWrittenThroughAndStandardOutputTakesTheWorkbook) {
    const QString real = cli.folder.filePath(u"real.xlsx"_s);
    const QString link = cli.folder.filePath(u"link.xlsx"_s);
    // The link is made before its target exists, so the report has to create real.xlsx through it.
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_EQ(cli.run({u"report"_s, u"-o"_s, link}).status, 0);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Cell(ReadWorkbook(real), u"Overview"_s, u"A2"_s), u"连衣裙"_s);

    const CliRun piped = cli.run({u"report"_s, u"-o"_s, u"-"_s});
    ASSERT_EQ(piped.status, 0) << piped.err.toStdString();
    EXPECT_TRUE(piped.out.startsWith("PK\x03\x04")) << "a zip file: the workbook";
    // The script reads from a path, so the bytes from standard output are put in a file first, and
    // closed so that they are all there.
    QFile copy(cli.folder.filePath(u"piped.xlsx"_s));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(piped.out);
    copy.close();
    EXPECT_EQ(Cell(ReadWorkbook(copy.fileName()), u"Overview"_s, u"A3"_s), u"丁字裤"_s);

    // script(1) gives the program a terminal.
    QProcess script;
    script.setProcessEnvironment(cli.environment);
    // The option -e makes script return the status of the command it ran, without which the 2
    // below would be lost; -c gives that command, and /dev/null takes the recording.
    script.start(u"script"_s, {u"-qec"_s,
                               QStringLiteral("'%1' report --history '%2' -o -")
                                   .arg(QStringLiteral(SHOPRANK_CLI), cli.historyPath()),
                               u"/dev/null"_s});
    ASSERT_TRUE(script.waitForFinished(30000));
    EXPECT_EQ(script.exitCode(), 2);
    // On a terminal the program's errors and output arrive together, so its message is found in
    // script's standard output.
    const QByteArray said = script.readAllStandardOutput();
    EXPECT_TRUE(said.contains("not written to a terminal")) << said.toStdString();
}

// Status 2 is for a command line that makes no sense, status 3 for a target that cannot be
// written.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadReportTest,
    testing::Values(
        BadReport{"NoOutput", {u"2"_s}, 2, u"-o FILE is required"_s},
        BadReport{"NotANumber", {u"-o"_s, u"FOLDER/r.xlsx"_s, u"丁字裤"_s}, 2, u"--seller NICK KEYWORD"_s},
        BadReport{"NoSuchNumber", {u"-o"_s, u"FOLDER/r.xlsx"_s, u"9"_s}, 2, u"no check 9 in the list"_s},
        BadReport{"NoSuchGroup", {u"-o"_s, u"FOLDER/r.xlsx"_s, u"--group"_s, u"童装"_s}, 2, u"童装"_s},
        BadReport{"NoSuchFolder", {u"-o"_s, u"FOLDER/none/r.xlsx"_s}, 3, u"Could not write"_s},
        // Only a file is written: a device, a pipe or a folder of that name is left as it is.
        BadReport{"Device", {u"-o"_s, u"/dev/null"_s}, 3, u"/dev/null is no plain file"_s},
        BadReport{"Pipe", {u"-o"_s, u"FOLDER/pipe"_s}, 3, u"pipe is no plain file"_s},
        BadReport{"Folder", {u"-o"_s, u"FOLDER"_s}, 3, u"is no plain file"_s}),
    [](const testing::TestParamInfo<BadReport> &info) { return std::string(info.param.name); });

// Starts from an empty folder: a note on a keyword and seller needs no such check in the list.
TEST(NotesCommandTest, NotesAreAddedListedAndRemoved) {
    CliHarness cli;
    const CliRun check = cli.run({u"notes"_s, u"add"_s, u"--at"_s, u"2026-12-02T09:30"_s, u"--seller"_s,
                                  u"小店A"_s, u"丁字裤"_s, u"换主图"_s});
    ASSERT_EQ(check.status, 0) << check.err.toStdString();
    const QString id = QString::fromUtf8(check.out).trimmed();
    // A UUID without braces: 32 digits and 4 hyphens.
    EXPECT_EQ(id.size(), 36) << "the note's id on standard output";
    ASSERT_EQ(
        cli.run({u"notes"_s, u"add"_s, u"--group"_s, u"女装"_s, u"--at"_s, u"2026-12-03"_s, u"开直通车"_s})
            .status,
        0);
    ASSERT_EQ(cli.run({u"notes"_s, u"add"_s, u"降价"_s, u"10"_s, u"元"_s}).status, 0)
        << "the rest of the line";

    // The list prints one JSON object to a line. Joined by commas inside brackets, they make one
    // array; trimming first keeps the last newline from becoming a stray comma.
    const QJsonDocument json = QJsonDocument::fromJson(
        "[" + cli.run({u"notes"_s, u"list"_s, u"--format"_s, u"json"_s}).out.trimmed().replace('\n', ',') +
        "]");
    const QJsonArray notes = json.array();
    ASSERT_EQ(notes.size(), 3);
    EXPECT_EQ(notes[0][u"id"_s], id);
    EXPECT_EQ(notes[0][u"scope"_s], u"check"_s);
    EXPECT_EQ(notes[0][u"keyword"_s], u"丁字裤"_s);
    // The time given to --at is local and is listed in UTC. The expected text is converted the
    // same way, so the test holds in any time zone.
    EXPECT_EQ(notes[0][u"time"_s], QDateTime(QDate(2026, 12, 2), QTime(9, 30)).toUTC().toString(Qt::ISODate));
    EXPECT_EQ(notes[1][u"group"_s], u"女装"_s);
    EXPECT_EQ(notes[2][u"scope"_s], u"all"_s);
    EXPECT_EQ(notes[2][u"text"_s], u"降价 10 元"_s);
    // The day itself is included: the note of 3 December stays and the one of 2 December goes.
    const CliRun since = cli.run({u"notes"_s, u"list"_s, u"--since"_s, u"2026-12-03"_s});
    EXPECT_FALSE(since.out.contains("换主图"));
    EXPECT_TRUE(since.out.contains("开直通车"));

    // Removed by the start of its id, as the table shows it.
    const CliRun removed = cli.run({u"notes"_s, u"remove"_s, id.left(8)});
    EXPECT_EQ(removed.status, 0) << removed.err.toStdString();
    EXPECT_FALSE(cli.run({u"notes"_s, u"list"_s}).out.contains("换主图"));
    // An id that matches nothing gives 1, apart from the 2 of a malformed command below.
    EXPECT_EQ(cli.run({u"notes"_s, u"remove"_s, id}).status, 1) << "gone already";

    // Each row is a command refused with status 2, and a piece of the reason it must give.
    const struct {
        QStringList arguments;
        QString said;
    } bad[] = {
        {{u"notes"_s, u"add"_s, u"--all"_s, u"--group"_s, u"女装"_s, u"x"_s}, u"give one"_s},
        {{u"notes"_s, u"add"_s, u"--at"_s, u"12/02"_s, u"x"_s}, u"--at takes"_s},
        {{u"notes"_s, u"add"_s, u"--seller"_s, u"小店A"_s, u"只有关键字"_s}, u"then the note's text"_s},
        {{u"notes"_s, u"add"_s, u"  "_s}, u"empty"_s},
        // A note is a line, not a pasted page: refused where it is entered, not cut later.
        {{u"notes"_s, u"add"_s, QString(501, u'备')}, u"longer than 500 characters (501)"_s},
        {{u"notes"_s, u"forget"_s}, u"add, list or remove"_s},
    };
    for (const auto &[arguments, said] : bad) {
        const CliRun run = cli.run(arguments);
        EXPECT_EQ(run.status, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(said)) << run.err.toStdString();
    }
}

} // namespace
