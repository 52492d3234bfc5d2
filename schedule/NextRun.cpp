// SPDX-License-Identifier: GPL-3.0-or-later
#include "schedule/NextRun.h"

#include <QTimeZone>

#include <initializer_list>
#include <optional>

namespace shoprank {

namespace {

constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;

qint64 OffsetMs(const QTimeZone &zone, qint64 instant) {
    return 1000LL * zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(instant, Qt::UTC));
}

// The instant the wall-clock time `time` of `day` stands for in `zone`.
qint64 InstantOf(const QTimeZone &zone, QDate day, QTime time) {
    const qint64 wall = QDateTime(day, time, Qt::UTC).toMSecsSinceEpoch();
    // The offsets in force around it; no zone changes its clocks twice within two days.
    const qint64 before = OffsetMs(zone, wall - kDayMs);
    std::optional<qint64> first;
    for (const qint64 offset : {before, OffsetMs(zone, wall), OffsetMs(zone, wall + kDayMs)}) {
        const qint64 instant = wall - offset;
        if (OffsetMs(zone, instant) == offset && (!first || instant < *first))
            first = instant;
    }
    if (first)
        return *first;
    // A time the clocks jump over: the jump, the last change before the instant it would have been at the
    // old offset.
    const QTimeZone::OffsetData jump =
        zone.previousTransition(QDateTime::fromMSecsSinceEpoch(wall - before + 1, Qt::UTC));
    return jump.atUtc.isValid() ? jump.atUtc.toMSecsSinceEpoch() : wall - before;
}

} // namespace

QDateTime NextRun(const Schedule &schedule, const QDateTime &after) {
    if (!after.isValid())
        return {};
    const QTimeZone zone = after.timeZone();
    const qint64 from = after.toMSecsSinceEpoch();
    const QList<QTime> times = schedule.runTimes();
    // The instants follow the order of the wall-clock times, so the first one after `from` is the next.
    // Yesterday's are looked at too: `after` may lie in the hour the clocks repeat.
    const QDate today = after.date();
    for (QDate day = today.addDays(-1); day <= today.addDays(2); day = day.addDays(1)) {
        for (const QTime time : times) {
            const qint64 at = InstantOf(zone, day, time);
            if (at > from) {
                QDateTime next = after;
                next.setMSecsSinceEpoch(at);
                return next;
            }
        }
    }
    return {};
}

} // namespace shoprank
