// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryList.h"
#include "base/FileLock.h"
#include "history/HistoryLines.h"
#include "history/PageArchive.h"
#include "tests/support/CaseName.h"
#include "tests/support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::string_literals;
using shoprank::HistoryList;
using shoprank::SplitHistoryLines;
using shoprank::test::FileSizeLimit;

using namespace Qt::StringLiterals;

namespace {

// Checks how history bytes are split into lines, how the list and its file stay in step, and how
// fetched pages are archived. Most tests work on a history file in a temporary folder and compare
// its raw bytes with the list's lines after each load, add or clear. The tests of shared use start
// the helper program, which holds the lock file or adds lines from a real second process. Others
// plant stale locks or make a save fail, to show what the list and the file keep afterwards.
struct SplitCase {
    std::string bytes;
    std::vector<std::string> lines;
};

class SplitHistoryLinesTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitHistoryLinesTest, LinesEndAtAnyLineBreak) {
    EXPECT_EQ(SplitHistoryLines(GetParam().bytes), GetParam().lines);
}

// The case with a NUL needs the s suffix: a plain literal would be cut at the NUL while the string
// is built, and the splitter would not get to see the bytes after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitHistoryLinesTest,
    testing::Values(SplitCase{"a\r\nb\r\n", {"a", "b"}}, SplitCase{"a\rb", {"a", "b"}},
                    SplitCase{"a\nb\n", {"a", "b"}},
                    SplitCase{"a\n\rb", {"a", "", "b"}},      // LF then CR: an empty line between
                    SplitCase{"a\r\n\r\nb", {"a", "", "b"}},  // empty lines in the middle stay
                    SplitCase{"a\r\n\r\n", {"a", ""}},        // only the final break makes no line
                    SplitCase{"a\r\nb\0c\r\nd"s, {"a", "b"}}, // the text ends at its first NUL
                    SplitCase{"", {}}, SplitCase{"\r\n", {""}}, SplitCase{"\xB5\xDA\r", {"\xB5\xDA"}}),
    [](const testing::TestParamInfo<SplitCase> &info) {
        // The inputs hold line breaks and raw GBK bytes, which are not allowed in a test name, so
        // a readable form is made from them. Names must also differ within the suite.
        return shoprank::test::ReadableName(info.param.bytes);
    });

// Each test gets a new fixture and so its own folder, which is removed with everything in it when
// the fixture goes.
class HistoryFileTest : public testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("history.txt")); }
    // Opening with WriteOnly truncates, so the bytes replace the whole file; callers that want to
    // append pass the old content too. The file is flushed and closed when f goes out of scope. A
    // failed ASSERT leaves only this helper, not the test that called it.
    void write(const QByteArray &bytes) {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The marker tells a file that is absent or cannot be opened from an empty one, which gives
    // "". Tests rely on the difference: a cleared history is empty, a save that failed before the
    // first write leaves no file.
    QByteArray fileBytes() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    // Makes std::string copies so that whole lists can be compared with literals in one check.
    static std::vector<std::string> linesOf(const HistoryList &list) {
        std::vector<std::string> lines;
        for (const QByteArray &line : list.lines())
            lines.push_back(line.toStdString());
        return lines;
    }
};

TEST_F(HistoryFileTest, MissingFileGivesAnEmptyListAndTheFirstLineCreatesIt) {
    HistoryList history(path());
    // A missing file counts as an empty history, not as a failed load.
    EXPECT_TRUE(history.load());
    EXPECT_EQ(history.rowCount(), 0);
    EXPECT_TRUE(history.add("line one"));
    EXPECT_EQ(fileBytes(), "line one\r\n");
}

TEST_F(HistoryFileTest, ChineseLinesGoRoundTripByteForByte) {
    const QByteArray chinese = "\xD0\xA1\xB5\xEA"
                               "A-\xC6\xD5\xCD\xA8\xCB\xD1\xCB\xF7\"\xB6\xA1\"[5]";
    {
        // This list is gone before the second one loads, so the lines compared below can only come
        // from the file.
        HistoryList history(path());
        (void)history.load();
        (void)history.add(chinese);
        (void)history.add("\"kw\"[1]");
    }
    EXPECT_EQ(fileBytes(), chinese + "\r\n\"kw\"[1]\r\n"); // no byte-order mark, CR LF after every line
    HistoryList again(path());
    EXPECT_TRUE(again.load());
    EXPECT_EQ(linesOf(again), (std::vector<std::string>{chinese.toStdString(), "\"kw\"[1]"}));
    // Lines are kept as GBK bytes and decoded for display only.
    EXPECT_EQ(again.data(again.index(0), Qt::DisplayRole).toString(),
              QStringLiteral("小店A-普通搜索\"丁\"[5]"));
}

TEST_F(HistoryFileTest, ClearEmptiesTheFileToo) {
    write("old 1\r\nold 2\r\n");
    HistoryList history(path());
    (void)history.load();
    EXPECT_TRUE(history.clear());
    EXPECT_EQ(history.rowCount(), 0);
    EXPECT_EQ(fileBytes(), "");
    (void)history.add("new");
    EXPECT_EQ(fileBytes(), "new\r\n");
}

TEST_F(HistoryFileTest, ALineIsAddedToWhatTheFileHoldsNowAndTheListShowsIt) {
    HistoryList window(path());
    (void)window.load();
    (void)window.add("window 1");
    // The list in memory still knows only "window 1". The next add has to read the file again
    // before writing, or the two cron lines would be lost.
    write(fileBytes() + "cron 1\r\ncron 2\r\n"); // another program added two lines meanwhile
    (void)window.add("window 2");
    EXPECT_EQ(fileBytes(), "window 1\r\ncron 1\r\ncron 2\r\nwindow 2\r\n");
    EXPECT_EQ(linesOf(window), (std::vector<std::string>{"window 1", "cron 1", "cron 2", "window 2"}));
}

TEST_F(HistoryFileTest, FileThatCannotBeOpenedGivesTheMessageAndAnEmptyList) {
    // A folder under the file's name exists but cannot be read as a file, so this is a failed load
    // and not the missing-file case.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("history.txt"))); // exists, but is no file
    HistoryList history(path());
    const auto problem = history.load();
    ASSERT_FALSE(problem.ok());
    EXPECT_TRUE(problem.reason().startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(path())))
        << problem.reason().toStdString();
    // Longer than the fixed part, so the message also gives a cause, whose wording is left open
    // here.
    EXPECT_GT(problem.reason().size(), QStringLiteral("Cannot open file \"%1\". ").arg(path()).size());
    EXPECT_EQ(history.rowCount(), 0);
}

// The same file written by other programs at the same time: real processes, real lock files.
class SharedHistoryTest : public HistoryFileTest {
protected:
    // HISTORY_WRITER has to be defined by the build as a string literal with the helper program's
    // path.
    static QString writer() { return QStringLiteral(HISTORY_WRITER); }
    // Starts a process that holds the file's lock until it is killed or its input ends.
    std::unique_ptr<QProcess> holdLock() {
        // Returns once "locked" has been read, so the caller can count on the lock being held. The
        // caller owns the process, and destroying the QProcess ends it if it is still running,
        // even when a test stops early.
        auto holder = std::make_unique<QProcess>();
        holder->start(writer(), {u"hold"_s, path()});
        EXPECT_TRUE(holder->waitForReadyRead(10000));
        EXPECT_EQ(holder->readLine().trimmed(), "locked");
        return holder;
    }
};

TEST_F(SharedHistoryTest, ALockLeftByAKilledProgramIsTakenOver) {
    auto holder = holdLock();
    // A killed process gets no chance to remove its lock file. Waiting for it to finish matters
    // too, since until then its process number could still look alive to the next program.
    holder->kill();
    holder->waitForFinished();
    ASSERT_TRUE(QFile::exists(path() + u".lock"_s)) << "the dead program's lock stays behind";
    HistoryList history(path());
    history.setLockWait(std::chrono::seconds(10));
    EXPECT_TRUE(history.add("after the crash"));
    EXPECT_EQ(fileBytes(), "after the crash\r\n");
}

TEST_F(SharedHistoryTest, ALockHeldLongerThanTheWaitIsAFailedSaveThatTheNextSaveMakesGood) {
    auto holder = holdLock();
    HistoryList history(path());
    history.setLockWait(std::chrono::milliseconds(300));
    const auto failure = history.add("kept");
    ASSERT_FALSE(failure.ok());
    EXPECT_TRUE(failure.reason().contains(u"locked"_s)) << failure.reason().toStdString();
    // The line joins the list before the save and stays there when the save fails. The failed
    // clear below leaves it as well, which is why the later add writes both "kept" and "next".
    EXPECT_EQ(linesOf(history), std::vector<std::string>{"kept"}) << "the list keeps the line";
    EXPECT_EQ(fileBytes(), "<none>");
    EXPECT_FALSE(history.clear().ok()) << "clearing waits for the lock too";

    // End of input stops the helper's read loop; it then exits normally and its lock is released.
    holder->closeWriteChannel();
    ASSERT_TRUE(holder->waitForFinished(10000));
    EXPECT_TRUE(history.add("next"));
    EXPECT_EQ(fileBytes(), "kept\r\nnext\r\n");
}

TEST_F(SharedHistoryTest, ClearWhileAnotherProgramAddsLosesNoLineAddedAfterIt) {
    QProcess other;
    other.start(writer(), {u"add"_s, path(), u"cron"_s});
    ASSERT_TRUE(other.waitForStarted());
    HistoryList window(path());
    // Clear in the middle of the other program's run; it goes on until told to stop.
    QTRY_VERIFY_WITH_TIMEOUT(fileBytes().count("\r\n") >= 20, 20000);
    // The helper has written at least 20 lines by now. The second wait below needs 20 more after
    // the clear, so the check covers lines added once the file was emptied.
    EXPECT_TRUE(window.clear());
    QTRY_VERIFY_WITH_TIMEOUT(fileBytes().count("\r\n") >= 20, 20000);
    // The helper only looks whether this file exists, so creating it empty is enough.
    QFile stop(path() + u".stop"_s);
    ASSERT_TRUE(stop.open(QIODevice::WriteOnly));
    ASSERT_TRUE(other.waitForFinished(60000));
    // The helper returns 1 when an add fails, so 0 means that none of its adds failed, even with
    // the clear competing for the lock.
    ASSERT_EQ(other.exitCode(), 0);
    const int added = other.readAllStandardOutput().trimmed().toInt();

    // The file holds the other program's last lines, each whole, in order, without a gap.
    const QByteArray bytes = fileBytes();
    const auto lines = SplitHistoryLines(bytes.toStdString());
    ASSERT_GE(lines.size(), 20u);
    ASSERT_LT(lines.size(), std::size_t(added)) << "the lines before the clear are gone";
    // The helper numbers its lines from 1 and prints the last number. With 70 added and 25 left,
    // the first must be 46, and the loop then expects 46 to 70 without a gap.
    const int first = added - int(lines.size()) + 1;
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], "cron " + std::to_string(first + int(i)));
    EXPECT_EQ(bytes.count("\r\n"), qsizetype(lines.size()));
    // With as many LF as CR LF, no line ends in a bare LF.
    EXPECT_EQ(bytes.count('\n'), qsizetype(lines.size()));
}

// A lock file that names no live owner blocks nothing: it is taken over at once, run after run.
struct StaleLockCase {
    const char *name;
    QByteArray content;
};

// The base fixture is already a testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class StaleLockTest : public HistoryFileTest, public testing::WithParamInterface<StaleLockCase> {};

TEST_P(StaleLockTest, ALockNamingNoLiveOwnerIsTakenOver) {
    QFile lock(path() + u".lock"_s);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(GetParam().content);
    lock.close();
    // Left behind a while ago, as by a crash or a full disk.
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    // Set after the content was written and closed, because a later write would move the time back
    // to now.
    ASSERT_TRUE(
        lock.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    lock.close();
    HistoryList history(path());
    // A bounded wait turns a lock that is not taken over into a failed test rather than a hang.
    history.setLockWait(std::chrono::seconds(3));
    const auto added = history.add("after");
    EXPECT_TRUE(added.ok()) << added.reason().toStdString();
    EXPECT_EQ(fileBytes(), "after\r\n");
}

// The third lock holds a process number, program name and host name, one a line. The host must be
// this machine, since a process number can only be looked up where the process would run.
INSTANTIATE_TEST_SUITE_P(
    Cases, StaleLockTest,
    testing::Values(StaleLockCase{"Empty", QByteArray()},
                    StaleLockCase{"NoLockInfo", QByteArray("garbage\n\xff\xfe")},
                    // A process number no process has.
                    StaleLockCase{"DeadOwner", QByteArray("4194303\nshoprank\n") +
                                                   QSysInfo::machineHostName().toUtf8() + QByteArray("\n")}),
    [](const testing::TestParamInfo<StaleLockCase> &info) { return std::string(info.param.name); });

TEST_F(HistoryFileTest, AMissingFolderIsMadeAndAFolderThatCannotBeMadeSaysWhy) {
    HistoryList made(dir.filePath(u"no folder/deeper/history.txt"_s));
    EXPECT_TRUE(made.add("kept"));
    EXPECT_TRUE(QFile::exists(dir.filePath(u"no folder/deeper/history.txt"_s)));

    write("a file where a folder would be");
    // The path uses an existing plain file as a folder, so the folder can be neither found nor
    // made.
    HistoryList blocked(path() + u"/history.txt"_s);
    const auto failure = blocked.add("lost");
    ASSERT_FALSE(failure.ok());
    EXPECT_TRUE(failure.reason().contains(u"Not a directory"_s)) << failure.reason().toStdString();
}

TEST_F(HistoryFileTest, FailedSaveKeepsTheListAndThePreviousFileWhole) {
    write("kept line\r\n");
    HistoryList history(path());
    (void)history.load();
    {
        // The file holds 11 bytes and the new content needs 113, so the save cannot finish with
        // the limit at 16. The block ends the limit's life before the checks below.
        FileSizeLimit full(16);
        const auto failure = history.add(QByteArray(100, 'x'));
        EXPECT_FALSE(failure.ok());
    }
    EXPECT_EQ(history.rowCount(), 2);
    EXPECT_EQ(fileBytes(), "kept line\r\n");
    // The listing takes in every plain file, so a lock file left behind would fail it too.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList{u"history.txt"_s}); // no temporary left over
}

TEST(PageArchiveTest, KeepsPagesByteForByteAndOnlyTheNewestTwenty) {
    QTemporaryDir dir;
    shoprank::PageArchive archive(dir.filePath(u"pages"_s));
    const QDateTime start(QDate(2026, 12, 1), QTime(8, 0));
    // The length is passed because the constructor would otherwise stop at the NUL.
    const QByteArray page("\xB5\xC7\xC2\xBC\0<html>", 10);
    shoprank::Result<QString> last = QString();
    for (int n = 0; n < 25; ++n)
        last = archive.keep(page, u"红/裙 子.."_s, 3, start.addSecs(n));
    ASSERT_TRUE(last.ok()) << last.reason().toStdString();
    const QStringList kept = QDir(archive.folder()).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(kept.size(), shoprank::PageArchive::kKept);
    // Pages are kept at seconds 0 to 24, so dropping five leaves 5 to 24. Names start with the
    // time, so sorting by name puts the oldest first. Slash and space in the keyword become
    // underscores.
    EXPECT_EQ(kept.first(), u"20261201-080005-000_红_裙_子.._p3.html"_s) << "the oldest five are gone";
    EXPECT_EQ(QFileInfo(*last).fileName(), u"20261201-080024-000_红_裙_子.._p3.html"_s);
    QFile file(*last);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), page);
    // Both slashes and the leading dot are replaced, so the result is a single name that is not
    // hidden; later dots stay.
    EXPECT_EQ(shoprank::FileSafe(u"../../etc"_s), u"_._.._etc"_s);
}

} // namespace
