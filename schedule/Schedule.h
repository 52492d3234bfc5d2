// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTime>

#include <array>

namespace shoprank {

// When the stored list of checks runs by itself: at set times of every day, or every N hours. The times
// are the computer's local wall-clock times, to the minute.
class Schedule {
public:
    enum class Kind { Daily, EveryHours };

    // The steps "every N hours" may take: divisors of 24, so the runs fall at 00:00, N:00, 2N:00 ... on
    // every day alike, the instants systemd's OnCalendar=*-*-* 00/N:00:00 gives too.
    static constexpr std::array<int, 7> kHourSteps{1, 2, 3, 4, 6, 8, 12};

    // Daily at 08:00, for all checks, switched off.
    Schedule();

    // Daily at `times`, kept sorted and without duplicates; seconds are dropped. Refuses an empty list
    // and invalid times.
    static Result<Schedule> daily(const QList<QTime> &times);
    // Every `hours` hours from midnight; `hours` must be one of kHourSteps.
    static Result<Schedule> everyHours(int hours);

    Kind kind() const { return m_kind; }
    // Daily: its times; every N hours: empty.
    const QList<QTime> &times() const { return m_times; }
    // Every N hours: N; daily: 0.
    int hours() const { return m_kind == Kind::EveryHours ? m_hours : 0; }
    // The times of day it runs, sorted: the daily times, or 00:00, N:00, 2N:00 ...
    QList<QTime> runTimes() const;

    // The group of checks it runs; empty: all checks.
    const QString &group() const { return m_group; }
    void setGroup(const QString &group) { m_group = group; }
    // Runs also while ShopRank is closed, from a systemd user timer.
    bool alsoWhenClosed() const { return m_alsoWhenClosed; }
    void setAlsoWhenClosed(bool on) { m_alsoWhenClosed = on; }
    bool enabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }

    // For a seller: "Daily at 08:00, 20:00", "Every 6 hours", with " (group: X)" when a group is set; in
    // Chinese "每天 08:00、20:00", "每 6 小时", "（分组：X）".
    QString text() const;

    // {"kind": "daily", "times": ["08:00", "20:00"]} or {"kind": "everyHours", "hours": 6}, with "group",
    // "alsoWhenClosed" and "enabled".
    QJsonObject toJson() const;
    // Refuses anything toJson() would not write, saying what is wrong. Missing "group", "alsoWhenClosed"
    // and "enabled" take the defaults; unknown keys are ignored.
    static Result<Schedule> fromJson(const QJsonObject &json);
    static Result<Schedule> fromJson(const QByteArray &json);

    bool operator==(const Schedule &other) const = default;

private:
    Kind m_kind = Kind::Daily;
    QList<QTime> m_times;
    int m_hours = 0;
    QString m_group;
    bool m_alsoWhenClosed = false;
    bool m_enabled = false;
};

// The times of day a seller typed, e.g. "08:00, 20:00": separated by commas (also "，" and "、"),
// semicolons or spaces; full-width digits and "：" are read too. Sorted, without duplicates. Refuses
// 24:00, 8:60, an empty text and anything that is not H:MM or HH:MM, naming the piece.
Result<QList<QTime>> ParseTimesOfDay(const QString &text);

// "08:00, 20:00": the text ParseTimesOfDay() reads back, for the field a seller edits.
QString TimesOfDayText(const QList<QTime> &times);

} // namespace shoprank
