// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The local wall clock of many instants at once. Each lookup of the time zone reads the status of its file
// again: the offset is looked up once for each quarter of an hour, the steps every time zone changes its
// offset in.

#include <QDateTime>
#include <QHash>

namespace shoprank {

class LocalClock {
public:
    // The wall-clock time of `at`, as a time without a zone (Qt::UTC holding the local figures).
    QDateTime wall(const QDateTime &at) {
        if (at.timeSpec() == Qt::LocalTime)
            return at;
        constexpr qint64 kQuarter = 15LL * 60 * 1000;
        const qint64 ms = at.toMSecsSinceEpoch();
        const qint64 quarter = ms >= 0 ? ms / kQuarter : (ms - kQuarter + 1) / kQuarter;
        auto known = m_offsets.constFind(quarter);
        if (known == m_offsets.constEnd())
            known = m_offsets.insert(quarter, at.toLocalTime().offsetFromUtc());
        return QDateTime::fromMSecsSinceEpoch(ms + *known * 1000LL, Qt::UTC);
    }
    // The local day of `at`.
    QDate day(const QDateTime &at) { return wall(at).date(); }

private:
    QHash<qint64, int> m_offsets; // seconds east of UTC, by quarter of an hour since 1970
};

} // namespace shoprank
