// SPDX-License-Identifier: GPL-3.0-or-later
#include "schedule/RunLock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

using shoprank::Done;
using shoprank::RunLock;

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Each test gets a fresh temporary folder. RunLock is given the folder, while the tests that
// forge, age or look for the lock file go through lockPath(), so both must mean the same file; the
// first test checks that with path().
class RunLockTest : public testing::Test {
protected:
    QTemporaryDir tmp;
    QString lockPath() const { return tmp.filePath(u"checks.lock"_s); }

    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }

    // Another run, holding the lock once it has said so.
    void startHolder(QProcess &holder) {
        holder.start(QStringLiteral(RUN_LOCK_HOLDER), {tmp.path()});
        ASSERT_TRUE(holder.waitForStarted());
        const QDeadlineTimer deadline(10s);
        // A line, the holder's exit or 10 s ends the wait. Each pass blocks for 100 ms at most, so
        // the process state and the deadline are looked at again even when nothing is written.
        while (!holder.canReadLine() && holder.state() == QProcess::Running && !deadline.hasExpired())
            holder.waitForReadyRead(100);
        // A holder that ended without a word gives an empty line here, and its error output then
        // explains the failure.
        ASSERT_EQ(holder.readLine().trimmed(), "held") << holder.readAllStandardError().toStdString();
    }

    void writeLockFile(const QByteArray &bytes, std::chrono::seconds age) {
        QFile file(lockPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        // setFileTime() needs an open file. ReadWrite keeps the bytes, which WriteOnly alone would
        // truncate, and the close() before it has flushed them, so no later write moves the
        // modification time again.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-age.count()),
                                     QFileDevice::FileModificationTime));
    }
};

TEST_F(RunLockTest, HeldByAnotherProcessIsRefusedNamingIt) {
    QProcess holder;
    startHolder(holder);
    // A long run: its lock is no less held for being old.
    {
        QFile file(lockPath());
        // Read-only, so the holder's record stays as it wrote it and only the time moves, to an
        // hour ago.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_TRUE(
            file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }

    RunLock lock(tmp.path());
    EXPECT_EQ(lock.path(), lockPath());
    const Done now = lock.tryTake();
    ASSERT_FALSE(now.ok());
    EXPECT_EQ(now.reason(),
              u"Another check run (run_lock_holder, pid %1) is going on."_s.arg(holder.processId()));
    ASSERT_TRUE(lock.holder());
    EXPECT_EQ(lock.holder()->pid, holder.processId());
    EXPECT_EQ(lock.holder()->program, u"run_lock_holder"_s);
    EXPECT_EQ(lock.holder()->host, QSysInfo::machineHostName());
    // The holder still runs, so the wait must end in a refusal once the 200 ms are over.
    EXPECT_FALSE(lock.take(200ms).ok());
    EXPECT_FALSE(lock.held());

    // The other run ends while this one waits.
    holder.closeWriteChannel();
    // The holder's standard input was closed just before, which lets it finish. The 20 s are only
    // the upper limit for noticing that.
    const Done waited = lock.take(20s);
    ASSERT_TRUE(waited.ok()) << waited.reason().toStdString();
    EXPECT_TRUE(lock.held());
    EXPECT_FALSE(lock.holder());
    ASSERT_TRUE(holder.waitForFinished());
    EXPECT_EQ(holder.exitCode(), 0);

    // And now this one keeps the other out.
    QProcess second;
    second.start(QStringLiteral(RUN_LOCK_HOLDER), {tmp.path()});
    ASSERT_TRUE(second.waitForFinished());
    // The second program finds the lock held by this test: it must exit with 1 and name this
    // process on its error output.
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(
        second.readAllStandardError().contains(u"(%1, pid %2)"_s.arg(QCoreApplication::applicationName())
                                                   .arg(QCoreApplication::applicationPid())
                                                   .toUtf8()));

    lock.release();
    EXPECT_FALSE(QFile::exists(lockPath()));
}

// Both locks belong to one process, so the pid in the file is the asker's own. That must not count
// as already holding the lock.
TEST_F(RunLockTest, TwoRunsOfOneProgram) {
    RunLock window(tmp.path());
    RunLock scheduled(tmp.path());
    ASSERT_TRUE(window.tryTake().ok());
    EXPECT_FALSE(scheduled.tryTake().ok());
    window.release();
    EXPECT_TRUE(scheduled.tryTake().ok());
}

TEST_F(RunLockTest, AKilledHoldersLockIsTakenOver) {
    QProcess holder;
    startHolder(holder);
    holder.kill();
    // A killed process gets no chance to delete its file. The wait also reaps it, since a pid not
    // yet reaped would still look alive.
    ASSERT_TRUE(holder.waitForFinished());
    ASSERT_TRUE(QFile::exists(lockPath()));

    RunLock lock(tmp.path());
    const Done taken = lock.tryTake();
    ASSERT_TRUE(taken.ok()) << taken.reason().toStdString();
    EXPECT_TRUE(lock.held());
}

TEST_F(RunLockTest, ALockFromBeforeTheComputerRestartedIsTakenOverOneOfThisBootIsNot) {
    // Its pid is a live process now, of the same name: only the boot, the fifth line as QLockFile writes
    // it after the machine's id, tells whether it is the owner.
    for (const auto &[boot, stale] :
         {std::pair{QByteArray("an-earlier-boot"), true}, std::pair{QSysInfo::bootUniqueId(), false}}) {
        // The lines are pid, program, host, machine id and boot id. All but the last match this
        // live process, and the age of 0 s rules out a takeover for being old.
        writeLockFile(QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                          QCoreApplication::applicationName().toUtf8() + '\n' +
                          QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
                          boot + '\n',
                      0s);
        RunLock lock(tmp.path());
        const Done taken = lock.tryTake();
        EXPECT_EQ(taken.ok(), stale) << boot.toStdString() << ": "
                                     << (taken.ok() ? "" : taken.reason().toStdString());
        // The first round took the lock, so it is let go before the next round writes another
        // record at the same path.
        lock.release();
    }
}

struct Ownerless {
    const char *name;
    QByteArray bytes;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const Ownerless &c, std::ostream *out) {
    *out << c.name;
}

class OwnerlessLockFile : public RunLockTest, public testing::WithParamInterface<Ownerless> {};

TEST_P(OwnerlessLockFile, IsTakenOverOnceItIsNotBeingWritten) {
    // Just made, it may be another run's lock being written.
    writeLockFile(GetParam().bytes, 0s);
    RunLock lock(tmp.path());
    const Done fresh = lock.tryTake();
    ASSERT_FALSE(fresh.ok());
    EXPECT_TRUE(fresh.reason().contains(u"does not say whose it is"_s)) << fresh.reason().toStdString();

    // The same bytes, now dated a minute back: age alone turns the refusal into a takeover.
    writeLockFile(GetParam().bytes, 60s);
    const Done taken = lock.tryTake();
    ASSERT_TRUE(taken.ok()) << taken.reason().toStdString();
    EXPECT_TRUE(lock.held());
}

INSTANTIATE_TEST_SUITE_P(Cases, OwnerlessLockFile,
                         testing::Values(Ownerless{"Empty", {}}, Ownerless{"Damaged", "garbage\n\x01\x02"},
                                         Ownerless{"NoPid", "0\nshoprank-cli\nhost\n"}),
                         [](const testing::TestParamInfo<Ownerless> &info) {
                             // The name becomes the end of the test's name, as in "/Damaged", so
                             // it may hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST_F(RunLockTest, AMissingFolderIsNamed) {
    // The folder is never made. The reason must give its path, not just report a lock that could
    // not be had.
    RunLock lock(tmp.filePath(u"gone"_s));
    const Done taken = lock.take(1s);
    ASSERT_FALSE(taken.ok());
    EXPECT_TRUE(taken.reason().contains(tmp.filePath(u"gone"_s))) << taken.reason().toStdString();
    EXPECT_TRUE(taken.reason().contains(u"does not exist"_s)) << taken.reason().toStdString();
}

} // namespace
