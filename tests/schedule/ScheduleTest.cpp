// SPDX-License-Identifier: GPL-3.0-or-later
#include "schedule/Schedule.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>

using shoprank::ParseTimesOfDay;
using shoprank::Schedule;
using shoprank::TimesOfDayText;

using namespace Qt::StringLiterals;

namespace {

// value() is taken without asking ok(), so the times must be ones Schedule::daily() accepts: at
// least one, and each valid.
Schedule Daily(const QList<QTime> &times, const QString &group = {}) {
    Schedule schedule = Schedule::daily(times).value();
    schedule.setGroup(group);
    return schedule;
}

// The same holds here: hours must be a divisor of 24 below 24, or there is no value to take.
Schedule Every(int hours, const QString &group = {}) {
    Schedule schedule = Schedule::everyHours(hours).value();
    schedule.setGroup(group);
    return schedule;
}

TEST(Schedule, DailyTimesAreWholeMinutesSortedOnce) {
    // 08:00:30 loses its seconds and then equals 08:00, so four times in mixed order become three:
    // 00:00, 08:00, 20:00.
    const auto schedule = Schedule::daily({QTime(20, 0), QTime(8, 0, 30), QTime(8, 0), QTime(0, 0)});
    ASSERT_TRUE(schedule.ok()) << schedule.reason().toStdString();
    EXPECT_EQ(schedule->kind(), Schedule::Kind::Daily);
    EXPECT_EQ(schedule->times(), (QList<QTime>{QTime(0, 0), QTime(8, 0), QTime(20, 0)}));
    EXPECT_EQ(schedule->runTimes(), schedule->times());
    // A daily schedule has no interval, and 0 stands for that.
    EXPECT_EQ(schedule->hours(), 0);

    EXPECT_FALSE(Schedule::daily({}).ok());
    // One invalid time refuses the whole list; it is not quietly dropped.
    EXPECT_FALSE(Schedule::daily({QTime(8, 0), QTime()}).ok());
}

TEST(Schedule, EveryNHoursOnlyForDivisorsOf24) {
    // The range goes past both ends, so zero, a negative number, 24 itself and 25 are tried too.
    // Accepted are 1, 2, 3, 4, 6, 8 and 12.
    for (int hours = -1; hours <= 25; ++hours) {
        const auto schedule = Schedule::everyHours(hours);
        // hours > 0 comes first because 24 % 0 is undefined; the && stops before it is reached.
        const bool divisor = hours > 0 && hours < 24 && 24 % hours == 0;
        ASSERT_EQ(schedule.ok(), divisor) << hours;
        if (!divisor) {
            EXPECT_TRUE(schedule.reason().contains(QString::number(hours)))
                << schedule.reason().toStdString();
            continue;
        }
        EXPECT_EQ(schedule->hours(), hours);
        const QList<QTime> times = schedule->runTimes();
        // The runs start at midnight and fill the day evenly: 6 hours give four times, 00:00,
        // 06:00, 12:00 and 18:00.
        ASSERT_EQ(times.size(), 24 / hours);
        for (int i = 0; i < times.size(); ++i)
            EXPECT_EQ(times[i], QTime(i * hours, 0));
    }
}

TEST(Schedule, JsonRoundTrip) {
    // The group holds quotes and Chinese, so the round trip also covers JSON escaping and UTF-8.
    Schedule closed = Daily({QTime(20, 0), QTime(8, 0)}, u"新品 \"A\""_s);
    closed.setAlsoWhenClosed(true);
    closed.setEnabled(true);
    Schedule hourly = Every(6);
    hourly.setEnabled(true);
    // A default-made schedule must survive the trip as well, next to both kinds, with and without
    // a group.
    for (const Schedule &schedule : {Schedule(), closed, hourly, Every(1, u"x"_s)}) {
        const QByteArray bytes = QJsonDocument(schedule.toJson()).toJson();
        const auto read = Schedule::fromJson(bytes);
        ASSERT_TRUE(read.ok()) << read.reason().toStdString() << bytes.toStdString();
        EXPECT_EQ(read.value(), schedule) << bytes.toStdString();
    }
    // QJsonObject keeps its keys sorted, so the exact text can be compared. The times come out in
    // order although 20:00 was given first, and a daily schedule writes no "hours".
    EXPECT_EQ(
        QJsonDocument(closed.toJson()).toJson(QJsonDocument::Compact),
        R"({"also_when_closed":true,"enabled":true,"group":"新品 \"A\"","kind":"daily","times":["08:00","20:00"]})");
    // As an earlier version wrote it.
    const auto earlier =
        Schedule::fromJson(QByteArray(R"({"kind":"everyHours","hours":6,"alsoWhenClosed":true})"));
    ASSERT_TRUE(earlier.ok()) << earlier.reason().toStdString();
    EXPECT_EQ(earlier->hours(), 6);
    // The key "alsoWhenClosed" is still read, although toJson() now writes "also_when_closed".
    EXPECT_TRUE(earlier->alsoWhenClosed());
}

TEST(Schedule, JsonWithoutTheFlagsTakesTheDefaults) {
    const auto read = Schedule::fromJson(QByteArray(R"({"kind":"everyHours","hours":8})"));
    ASSERT_TRUE(read.ok()) << read.reason().toStdString();
    // Leaving out both flags and the group must give the same schedule as a freshly built
    // Every(8), not a refusal.
    EXPECT_EQ(read.value(), Every(8));
}

struct BadJson {
    const char *name;
    const char *json;
    const char *said; // a piece the reason must show
};

void PrintTo(const BadJson &c, std::ostream *out) {
    *out << c.name;
}

class ScheduleBadJson : public testing::TestWithParam<BadJson> {};

// Only a piece of the reason is compared, mostly the offending value, so the sentence around it
// may be reworded without touching the cases.
TEST_P(ScheduleBadJson, IsRefusedWithAReason) {
    const auto read = Schedule::fromJson(QByteArray(GetParam().json));
    ASSERT_FALSE(read.ok());
    EXPECT_TRUE(read.reason().contains(QString::fromUtf8(GetParam().said))) << read.reason().toStdString();
}

// JSON is read more strictly than typed text: "8:00" is refused here, while ParseTimesOfDay()
// takes it. A value of the wrong type is refused too, never converted: "6" is not taken as 6, nor
// "yes" as true.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScheduleBadJson,
    testing::Values(BadJson{"NotJson", R"({"kind":"daily",)", "not readable JSON"},
                    BadJson{"NotAnObject", R"(["08:00"])", "not a JSON object"},
                    BadJson{"UnknownKind", R"({"kind":"weekly","times":["08:00"]})", "\"weekly\""},
                    BadJson{"NoKind", R"({"times":["08:00"]})", "unknown kind"},
                    BadJson{"NoTimes", R"({"kind":"daily"})", "no list of times"},
                    BadJson{"NoTimeAtAll", R"({"kind":"daily","times":[]})", "at least one time"},
                    BadJson{"Hour24", R"({"kind":"daily","times":["08:00","24:00"]})", "\"24:00\""},
                    BadJson{"Minute60", R"({"kind":"daily","times":["08:60"]})", "\"08:60\""},
                    BadJson{"OneDigitHour", R"({"kind":"daily","times":["8:00"]})", "\"8:00\""},
                    BadJson{"TimeAsNumber", R"({"kind":"daily","times":[800]})", "800"},
                    BadJson{"HoursNotADivisor", R"({"kind":"everyHours","hours":5})", "5"},
                    BadJson{"HoursFraction", R"({"kind":"everyHours","hours":2.5})", "whole number"},
                    BadJson{"HoursAsText", R"({"kind":"everyHours","hours":"6"})", "whole number"},
                    BadJson{"GroupNotText", R"({"kind":"everyHours","hours":6,"group":3})", "group"},
                    BadJson{"FlagNotBool", R"({"kind":"everyHours","hours":6,"enabled":"yes"})",
                            "\"enabled\""}),
    [](const testing::TestParamInfo<BadJson> &info) { return std::string(info.param.name); });

struct TextCase {
    const char *name;
    // A function, so that the schedule is built when the test runs and not when the cases are
    // registered.
    std::function<Schedule()> schedule;
    const char *english;
    const char *chinese;
};

void PrintTo(const TextCase &c, std::ostream *out) {
    *out << c.name;
}

class ScheduleText : public testing::TestWithParam<TextCase> {};

TEST_P(ScheduleText, InEnglishAndChinese) {
    const TextCase &c = GetParam();
    // No translator is installed yet, so this is the source text.
    EXPECT_EQ(c.schedule().text(), QString::fromUtf8(c.english));

    QTranslator chinese;
    // The translation is read from the Qt resources, so the test program must have them compiled
    // in.
    ASSERT_TRUE(chinese.load(u":/i18n/shoprank_zh_CN.qm"_s));
    QCoreApplication::installTranslator(&chinese);
    // text() translates at the moment it is called. The result is kept and the translator removed
    // before comparing, so the tests after this one see English again.
    const QString text = c.schedule().text();
    QCoreApplication::removeTranslator(&chinese);
    EXPECT_EQ(text, QString::fromUtf8(c.chinese));
}

// An interval of one hour has its own wording, "Every hour" instead of "Every 1 hours". Chinese
// joins times with "、" and uses full-width brackets, so the punctuation is translated along with
// the words.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScheduleText,
    testing::Values(TextCase{"DailyOnce", [] { return Daily({QTime(8, 0)}); }, "Daily at 08:00",
                             "每天 08:00"},
                    TextCase{"DailyTwice",
                             [] {
                                 return Daily({QTime(20, 0), QTime(8, 0)});
                             },
                             "Daily at 08:00, 20:00", "每天 08:00、20:00"},
                    TextCase{"EverySixHours", [] { return Every(6); }, "Every 6 hours", "每 6 小时"},
                    TextCase{"EveryHour", [] { return Every(1); }, "Every hour", "每小时"},
                    TextCase{"WithGroup", [] { return Daily({QTime(9, 30)}, u"新品"_s); },
                             "Daily at 09:30 (group: 新品)", "每天 09:30（分组：新品）"},
                    TextCase{"EveryNHoursWithGroup", [] { return Every(12, u"A"_s); },
                             "Every 12 hours (group: A)", "每 12 小时（分组：A）"}),
    [](const testing::TestParamInfo<TextCase> &info) { return std::string(info.param.name); });

struct TypedTimes {
    const char *name;
    const char *typed;
    QList<QTime> times; // empty: refused
    const char *said;   // refused: the piece the reason must show
};

void PrintTo(const TypedTimes &c, std::ostream *out) {
    *out << c.name;
}

class TypedTimesOfDay : public testing::TestWithParam<TypedTimes> {};

TEST_P(TypedTimesOfDay, AreReadOrRefused) {
    const TypedTimes &c = GetParam();
    const auto times = ParseTimesOfDay(QString::fromUtf8(c.typed));
    // An empty list marks a case that must be refused. The message below calls value() only if the
    // assertion fails, that is when times were read after all, and shows which.
    if (c.times.isEmpty()) {
        ASSERT_FALSE(times.ok()) << TimesOfDayText(times.value()).toStdString();
        EXPECT_TRUE(times.reason().contains(QString::fromUtf8(c.said))) << times.reason().toStdString();
        return;
    }
    ASSERT_TRUE(times.ok()) << times.reason().toStdString();
    EXPECT_EQ(times.value(), c.times);
    // What the field shows is read back the same.
    EXPECT_EQ(ParseTimesOfDay(TimesOfDayText(times.value())).value(), c.times);
}

// Spaces, commas, semicolons and their Chinese forms all separate times, and empty pieces between
// them are skipped: " 8:00,08:00 ,, " is 08:00 once. An hour may have one digit, a minute may not,
// so "8:00" is read and "8:5" refused. One bad piece refuses the whole text and is quoted in the
// reason as it was typed.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedTimesOfDay,
    testing::Values(
        TypedTimes{"CommaAndSpace", "08:00, 20:00", {QTime(8, 0), QTime(20, 0)}, ""},
        TypedTimes{"UnsortedOneDigitHour", "20:00 8:00", {QTime(8, 0), QTime(20, 0)}, ""},
        TypedTimes{"ChineseCommas", "08:00，20:00、12:30", {QTime(8, 0), QTime(12, 30), QTime(20, 0)}, ""},
        TypedTimes{"FullWidth", "０８：００；２３：５９", {QTime(8, 0), QTime(23, 59)}, ""},
        TypedTimes{"Duplicates", " 8:00,08:00 ,, ", {QTime(8, 0)}, ""},
        TypedTimes{"Midnight", "0:00", {QTime(0, 0)}, ""},
        TypedTimes{"Hour24", "08:00, 24:00", {}, "\"24:00\""}, TypedTimes{"Minute60", "8:60", {}, "\"8:60\""},
        TypedTimes{"OneDigitMinute", "8:5", {}, "\"8:5\""}, TypedTimes{"HourOnly", "8", {}, "\"8\""},
        TypedTimes{"Garbage", "早上八点", {}, "\"早上八点\""},
        TypedTimes{"Seconds", "08:00:00", {}, "\"08:00:00\""},
        TypedTimes{"Empty", "  ", {}, "No time of day"}),
    [](const testing::TestParamInfo<TypedTimes> &info) { return std::string(info.param.name); });

} // namespace
