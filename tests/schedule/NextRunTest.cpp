// SPDX-License-Identifier: GPL-3.0-or-later
#include "schedule/NextRun.h"

#include <QMap>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>

using shoprank::NextRun;
using shoprank::Schedule;

using namespace Qt::StringLiterals;

namespace {

// Checks that NextRun finds the first run of a Schedule strictly after a given moment, reckoned on
// the wall clock of that moment's time zone. The table cases state moments in UTC, convert the
// starting one to the case's zone and feed each result back in as the next start, so a chain of
// runs is checked and not just one. Two further tests count the runs of a whole Berlin year and
// check that the result keeps the time spec of the input.
QDateTime Utc(const char *iso) {
    QDateTime at = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    // The text carries no offset and is parsed as local time. This relabels the same digits as UTC
    // without shifting them.
    at.setTimeSpec(Qt::UTC);
    return at;
}

struct RunsCase {
    const char *name;
    const char *zone;
    // A factory and not a finished Schedule, so it is built inside the test body and not while the
    // case list is set up.
    std::function<Schedule()> schedule;
    const char *after;              // UTC
    std::vector<const char *> runs; // the next runs, UTC
};

// GoogleTest picks this up by its name and prints the case name on failure in place of the
// struct's raw bytes.
void PrintTo(const RunsCase &c, std::ostream *out) {
    *out << c.name;
}

class NextRuns : public testing::TestWithParam<RunsCase> {};

TEST_P(NextRuns, FollowTheWallClock) {
    const RunsCase &c = GetParam();
    const QTimeZone zone(c.zone);
    ASSERT_TRUE(zone.isValid()) << c.zone;
    QDateTime after = Utc(c.after).toTimeZone(zone);
    for (const char *expected : c.runs) {
        const QDateTime next = NextRun(c.schedule(), after);
        ASSERT_TRUE(next.isValid());
        EXPECT_EQ(next.toUTC(), Utc(expected)) << "after " << after.toString(Qt::ISODate).toStdString();
        // QDateTime equality compares instants only, so the zone needs a check of its own.
        EXPECT_EQ(next.timeZone(), zone);
        // Starting from the run just found also proves that a run never returns itself.
        after = next;
    }
}

Schedule Daily(std::initializer_list<QTime> times) {
    // value() expects the times to form an accepted schedule, so pass only valid ones.
    return Schedule::daily(times).value();
}

// Berlin's clocks go forward from 02:00 to 03:00 on 2027-03-28 (01:00 UTC) and back from 03:00 to 02:00
// on 2027-10-31 (01:00 UTC).
INSTANTIATE_TEST_SUITE_P(
    Cases, NextRuns,
    testing::Values(RunsCase{"DailyTwiceAcrossMidnight",
                             "Asia/Shanghai",
                             [] {
                                 // Shanghai is UTC+8, so 08:00 and 20:00 there are 00:00 and 12:00
                                 // UTC. From 07:59 the runs are 08:00, 20:00 and 08:00 the next
                                 // day.
                                 return Daily({QTime(8, 0), QTime(20, 0)});
                             },
                             "2027-01-14T23:59:00", // 07:59 in Shanghai
                             {"2027-01-15T00:00:00", "2027-01-15T12:00:00", "2027-01-16T00:00:00"}},
                    RunsCase{"StrictlyAfter",
                             "Asia/Shanghai",
                             [] { return Daily({QTime(8, 0)}); },
                             "2027-01-15T00:00:00", // 08:00 itself
                             {"2027-01-16T00:00:00"}},
                    RunsCase{"LastMinuteOfTheDay",
                             "Asia/Shanghai",
                             [] { return Daily({QTime(23, 59)}); },
                             "2027-12-31T15:58:59",
                             {"2027-12-31T15:59:00", "2028-01-01T15:59:00"}},
                    RunsCase{"EverySixHoursFromMidnight",
                             "Asia/Shanghai",
                             [] { return Schedule::everyHours(6).value(); },
                             "2027-01-15T09:30:00", // 17:30
                             {"2027-01-15T10:00:00", "2027-01-15T16:00:00", "2027-01-15T22:00:00"}},
                    RunsCase{"SpringForwardRunsASkippedTimeAtTheJump",
                             "Europe/Berlin",
                             [] { return Daily({QTime(2, 30)}); },
                             "2027-03-27T23:00:00",
                             {"2027-03-28T01:00:00", "2027-03-29T00:30:00"}},
                    RunsCase{"SpringForwardHourlyRunsOnceAtTheJump",
                             "Europe/Berlin",
                             [] { return Schedule::everyHours(1).value(); },
                             "2027-03-27T23:30:00",
                             {"2027-03-28T00:00:00", "2027-03-28T01:00:00", "2027-03-28T02:00:00"}},
                    RunsCase{"FallBackRunsARepeatedTimeOnce",
                             "Europe/Berlin",
                             [] { return Daily({QTime(2, 30)}); },
                             "2027-10-30T22:00:00",
                             {"2027-10-31T00:30:00", "2027-11-01T01:30:00"}},
                    RunsCase{"FallBackHourlyRunsTheRepeatedHourOnce",
                             "Europe/Berlin",
                             [] { return Schedule::everyHours(1).value(); },
                             "2027-10-30T23:30:00",
                             {"2027-10-31T00:00:00", "2027-10-31T02:00:00", "2027-10-31T03:00:00"}},
                    RunsCase{"FromInsideTheRepeatedHour",
                             "Europe/Berlin",
                             [] {
                                 // The first 02:30 was at 00:30 UTC, before the start. The second,
                                 // at 01:30 UTC, is passed over as a repeat, so 03:00 comes next,
                                 // which is 02:00 UTC in winter time.
                                 return Daily({QTime(2, 30), QTime(3, 0)});
                             },
                             "2027-10-31T01:10:00", // 02:10 the second time
                             {"2027-10-31T02:00:00", "2027-11-01T01:30:00"}}),
    [](const testing::TestParamInfo<RunsCase> &info) { return std::string(info.param.name); });

// A whole year in Berlin, both clock changes in it: every local day has each of its times once, none
// twice and none missed.
TEST(NextRun, AYearWithBothClockChangesRunsEachTimeOfEachDayOnce) {
    const QTimeZone berlin("Europe/Berlin");
    for (const Schedule &schedule : {Daily({QTime(2, 30), QTime(8, 0)}), Schedule::everyHours(1).value()}) {
        QMap<QDate, int> perDay;
        QDateTime at(QDate(2027, 1, 1), QTime(0, 0), berlin);
        // NextRun looks strictly after its input, so starting at midnight itself would lose the
        // hourly schedule's 00:00 run on 1 January.
        at = at.addSecs(-1);
        QDateTime previous = at;
        while (true) {
            at = NextRun(schedule, at);
            ASSERT_TRUE(at.isValid());
            // Also keeps the loop finite: a result that did not move forward would never reach
            // 2028.
            ASSERT_GT(at, previous);
            if (at.date().year() > 2027)
                break;
            ++perDay[at.date()];
            previous = at;
        }
        // Only days with at least one run get an entry, so 365 entries mean that no day was left
        // out.
        ASSERT_EQ(perDay.size(), 365);
        const int times = static_cast<int>(schedule.runTimes().size());
        for (auto day = perDay.cbegin(); day != perDay.cend(); ++day) {
            // At the spring jump an hourly schedule's 02:00 and 03:00 are one instant.
            const bool merged = schedule.hours() == 1 && day.key() == QDate(2027, 3, 28);
            // The hourly schedule has 24 times, so 28 March expects 23 runs and 31 October still
            // 24, since the repeated 02:00 adds none. The daily schedule expects 2 on both dates,
            // as its 02:30 moves to 03:00 in spring and stays apart from 08:00.
            EXPECT_EQ(day.value(), merged ? times - 1 : times)
                << day.key().toString(Qt::ISODate).toStdString();
        }
    }
}

TEST(NextRun, KeepsTheKindOfDateTimeItIsGiven) {
    const Schedule schedule = Daily({QTime(8, 0)});
    const QDateTime local(QDate(2027, 5, 1), QTime(7, 0), Qt::LocalTime);
    const QDateTime next = NextRun(schedule, local);
    EXPECT_EQ(next.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(next, QDateTime(QDate(2027, 5, 1), QTime(8, 0), Qt::LocalTime));

    // 08:00 is read on the UTC clock here. At 09:00 it has already passed, so the run falls on the
    // next day.
    const QDateTime utc = NextRun(schedule, Utc("2027-05-01T09:00:00"));
    EXPECT_EQ(utc.timeSpec(), Qt::UTC);
    EXPECT_EQ(utc, Utc("2027-05-02T08:00:00"));

    // An invalid start gives an invalid result, which callers can detect with isValid().
    EXPECT_FALSE(NextRun(schedule, QDateTime()).isValid());
}

} // namespace
