// SPDX-License-Identifier: GPL-3.0-or-later
// The schedule while the window is open: the list started at its time by a clock the test sets a moment
// before it, a time let pass while another run goes on, and the timer for when ShopRank is closed written
// in the background with systemctl a script.

#include "core/CheckScheduler.h"
#include "core/AlertSettings.h"
#include "core/ListRun.h"
#include "core/Tracker.h"
#include "schedule/NextRun.h"
#include "tests/support/FakeMarketplace.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ResultPages.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace shoprank {
namespace {

// Runs a CheckScheduler against a loopback marketplace and a database in a temporary folder, with
// a clock that begins at a time of day each test picks. A schedule saved before the scheduler is
// built is read by its load(); one saved later reaches it through save() or through the database.
// Scheduler and test share one Tracker, so a claim made by the test holds the scheduler back, and
// a run the scheduler starts can be followed on the tracker's list run. The timer tests also put a
// small script in place of systemctl and read the unit files left on disk.
const Check kDress(Keyword(u"连衣裙"_s), Seller(u"小店A"_s), Mode::Normal);

// The computer's clock moved to `start` today: it runs on from there at the real pace.
CheckScheduler::Clock ClockFrom(QTime start) {
    // Held by shared pointer, the timer outlives this function, and copies of the clock count from
    // the same start.
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    // The date is the real one, so tests can name the times they expect with QDate::currentDate().
    // A start of 07:59:59.600 reads 08:00 after 400 ms.
    const QDateTime base(QDate::currentDate(), start);
    return [base, since] { return base.addMSecs(since->elapsed()); };
}

Schedule DailyAt(QTime time, bool alsoWhenClosed = false) {
    Schedule schedule = Schedule::daily({time}).value();
    schedule.setEnabled(true);
    schedule.setAlsoWhenClosed(alsoWhenClosed);
    return schedule;
}

// Members go in reverse order: the tracker is destroyed before the marketplace it searches and
// before the folder that holds its files. Schedulers are locals of the test bodies, so they are
// gone before the tracker they were given.
class CheckSchedulerTest : public testing::Test {
protected:
    void SetUp() override {
        TrackerOptions options;
        options.host = market.host();
        tracker = std::make_unique<Tracker>(DataFiles::in(folder.path()), options);
        ASSERT_TRUE(tracker->loadHistory());
        // A fatal failure here ends SetUp and keeps the test body from running, so neither the
        // next line nor a test goes through a null store.
        ASSERT_NE(tracker->store(), nullptr);
        ASSERT_TRUE(tracker->store()->checkList().addCheck(kDress));
    }

    std::unique_ptr<CheckScheduler> schedulerAt(QTime start, CheckScheduler::Options options = {}) {
        // The clock is set last and replaces one given in the options; the caller's other options
        // stay.
        options.clock = ClockFrom(start);
        auto scheduler = std::make_unique<CheckScheduler>(*tracker, options);
        const Done loaded = scheduler->load();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that has a result.
        EXPECT_TRUE(loaded) << loaded.reason().toStdString();
        return scheduler;
    }

    QTemporaryDir folder;
    // The shop stands at rank 5 in the results served, which is the best rank a finished run must
    // report.
    test::FakeMarketplace market{test::ServePages(test::SearchPages(1, {{5, u"小店A"_s}}))};
    std::unique_ptr<Tracker> tracker;
};

// A schedule set from the command line (another connection to the database) while the window is open is
// followed without a restart.
TEST_F(CheckSchedulerTest, FollowsAScheduleSetElsewhere) {
    const auto scheduler = schedulerAt(QTime(7, 0));
    EXPECT_FALSE(scheduler->schedule().enabled());
    // The second connection writes to the same file and nothing tells the scheduler, so it has to
    // notice the change by itself while qWaitFor keeps the event loop going.
    auto elsewhere = RankStore::openSqlite(tracker->files().database);
    ASSERT_TRUE(elsewhere);
    ASSERT_TRUE(SaveSchedule(*elsewhere, DailyAt(QTime(9, 30))));
    EXPECT_TRUE(QTest::qWaitFor([&] { return scheduler->schedule().enabled(); }, 15000));
    EXPECT_EQ(scheduler->nextRun().time(), QTime(9, 30));
}

TEST_F(CheckSchedulerTest, StartsTheListAtItsTimeAndThenWaitsForTheNext) {
    ASSERT_TRUE(SaveSchedule(*tracker->store(), DailyAt(QTime(8, 0))));
    // The clock starts 400 ms before eight, so the start comes within the wait and today's run is
    // still the next one.
    auto scheduler = schedulerAt(QTime(7, 59, 59, 600));
    const QDateTime eight(QDate::currentDate(), QTime(8, 0));
    EXPECT_EQ(scheduler->nextRun(), eight);

    QSignalSpy started(scheduler.get(), &CheckScheduler::runStarted);
    QSignalSpy ended(&tracker->listRun(), &ListRun::finished);
    ASSERT_TRUE(started.wait(10'000));
    EXPECT_EQ(tracker->listRun().trigger(), ListRun::Trigger::Schedule);
    // By the time the start is announced, the next run is already tomorrow's; the same eight
    // o'clock must not start the list again.
    EXPECT_EQ(scheduler->nextRun(), eight.addDays(1));
    ASSERT_TRUE(ended.wait(20'000));
    ASSERT_EQ(tracker->listRun().results().size(), 1u);
    EXPECT_EQ(tracker->listRun().results()[0].best(), 5);
    // Counted after the run has ended, so a second start during the run would show here.
    EXPECT_EQ(started.size(), 1);
}

TEST_F(CheckSchedulerTest, ATimeThatComesWhileAnotherRunGoesOnIsLetPassAndSaid) {
    ASSERT_TRUE(SaveSchedule(*tracker->store(), DailyAt(QTime(8, 0))));
    // The claim keeps the tracker busy when eight comes 300 ms later. Its text comes back in the
    // reason for the skip.
    ASSERT_TRUE(tracker->claimRun(u"the search of 丁字裤"_s));
    auto scheduler = schedulerAt(QTime(7, 59, 59, 700));
    QSignalSpy skipped(scheduler.get(), &CheckScheduler::runSkipped);
    ASSERT_TRUE(skipped.wait(10'000));
    const QString why = skipped[0][0].toString();
    EXPECT_TRUE(why.contains(u"08:00"_s)) << why.toStdString();
    EXPECT_TRUE(why.contains(u"the search of 丁字裤 is running"_s)) << why.toStdString();
    EXPECT_TRUE(why.contains(ScheduleTimeText(scheduler->nextRun()))) << why.toStdString();
    // The missed time is dropped, not put off until the claim is released: the next run is
    // tomorrow at eight.
    EXPECT_EQ(scheduler->nextRun(), QDateTime(QDate::currentDate().addDays(1), QTime(8, 0)));
    EXPECT_FALSE(tracker->listRun().running());
    tracker->releaseRun();
}

TEST_F(CheckSchedulerTest, AnEmptyGroupIsNoRunAndASwitchedOffScheduleHasNoNextTime) {
    Schedule schedule = DailyAt(QTime(8, 0));
    // The one stored check was added without a group, so this group holds no checks and runNow()
    // has to refuse with a reason that names it.
    schedule.setGroup(u"男装"_s);
    ASSERT_TRUE(SaveSchedule(*tracker->store(), schedule));
    auto scheduler = schedulerAt(QTime(12, 0));
    const Done now = scheduler->runNow();
    ASSERT_FALSE(now);
    EXPECT_TRUE(now.reason().contains(u"男装"_s)) << now.reason().toStdString();

    schedule.setEnabled(false);
    QSignalSpy next(scheduler.get(), &CheckScheduler::nextRunChanged);
    ASSERT_TRUE(scheduler->save(schedule));
    EXPECT_FALSE(scheduler->nextRun().isValid());
    // Switching the schedule off takes effect within save(), with one signal and no wait.
    EXPECT_EQ(next.size(), 1);
    EXPECT_EQ(ReadSchedule(*tracker->store()).value(), schedule);
}

class TimerTest : public CheckSchedulerTest {
protected:
    void SetUp() override {
        CheckSchedulerTest::SetUp();
        const QString script = units.filePath(u"systemctl"_s);
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Appends its arguments as one line to a file named calls beside the script, then ends
        // with the status of echo, so a call succeeds as long as that line can be written.
        file.write("#!/bin/sh\necho \"$*\" >> \"$(dirname \"$0\")/calls\"\n");
        // Closed before it is used: Linux refuses to execute a file that is still open for
        // writing.
        file.close();
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        options.timer.systemctl = script;
        options.timer.unitFolder = units.filePath(u"user"_s);
        // The path only has to turn up in the service file; the script in place of systemctl
        // starts no program.
        options.program = u"/usr/bin/shoprank-cli"_s;
    }

    // A missing file reads as an empty string, which is how the tests see that a unit was removed
    // or not written.
    QString unit(const QString &name) const {
        QFile file(options.timer.unitFolder + u'/' + name);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir units;
    CheckScheduler::Options options;
};

TEST_F(TimerTest, AlsoWhenClosedWritesATimerThatRunsTheWindowsListAndRemovesItWhenUnticked) {
    auto scheduler = schedulerAt(QTime(12, 0), options);
    QSignalSpy applied(scheduler.get(), &CheckScheduler::timerApplied);
    Schedule schedule = DailyAt(QTime(8, 0), true);
    schedule.setGroup(u"女装"_s);
    ASSERT_TRUE(scheduler->save(schedule));
    // save() returns before the units are in place, so they are read only after timerApplied,
    // which carries success first and the text to show second.
    ASSERT_TRUE(applied.wait(30'000));
    EXPECT_TRUE(applied[0][0].toBool()) << applied[0][1].toString().toStdString();
    // The history path and the group are quoted together with their options, so a space in either
    // does not split the argument.
    EXPECT_TRUE(
        unit(u"shoprank-check.service"_s)
            .contains(u"ExecStart=\"/usr/bin/shoprank-cli\" batch --notify --scheduled \"--history=%1\" "
                      u"\"--group=女装\"\n"_s.arg(tracker->files().history)))
        << unit(u"shoprank-check.service"_s).toStdString();
    EXPECT_TRUE(unit(u"shoprank-check.timer"_s).contains(u"OnCalendar=*-*-* 08:00:00\n"_s));
    EXPECT_TRUE(scheduler->describe().contains(u"also while ShopRank is closed"_s))
        << scheduler->describe().toStdString();

    schedule.setAlsoWhenClosed(false);
    ASSERT_TRUE(scheduler->save(schedule));
    ASSERT_TRUE(applied.wait(30'000));
    // The spy keeps earlier signals, so the removal is the second entry.
    EXPECT_TRUE(applied[1][0].toBool()) << applied[1][1].toString().toStdString();
    EXPECT_TRUE(unit(u"shoprank-check.timer"_s).isEmpty());
}

TEST_F(TimerTest, WithoutAProgramToRunTheWindowSaysSo) {
    options.program = QString();
    auto scheduler = schedulerAt(QTime(12, 0), options);
    QSignalSpy applied(scheduler.get(), &CheckScheduler::timerApplied);
    ASSERT_TRUE(scheduler->save(DailyAt(QTime(8, 0), true)));
    // No wait here: with no program to run, the refusal is signalled before save() returns. The
    // schedule itself is still saved; only the timer fails.
    ASSERT_EQ(applied.size(), 1);
    EXPECT_FALSE(applied[0][0].toBool());
    EXPECT_TRUE(applied[0][1].toString().contains(u"shoprank-cli was found neither"_s))
        << applied[0][1].toString().toStdString();
    EXPECT_TRUE(unit(u"shoprank-check.timer"_s).isEmpty());
}

} // namespace
} // namespace shoprank
