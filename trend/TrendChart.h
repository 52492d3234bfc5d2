// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/Overview.h"
#include "store/Trend.h"

#include <QString>

#include <map>
#include <utility>
#include <vector>

class QChart;
class QScatterSeries;

namespace shoprank {

// Draws a trend into a chart: time along the bottom, rank up the side with rank 1 at the top. The
// seller's best rank per search is a red line; each tracked shop a line of its own colour. A search where
// a shop was not found breaks its line (a gap, never rank 0). A search with a page that could not be read
// right is a hollow marker, found or not (when not found, on the bottom edge). A tracked shop's ranks in the
// searches before it was tracked are square marks on a dashed line, and such a search without it (it was
// not in the first 100) a triangle on the bottom edge. The seller's notes are dated vertical lines with a
// diamond at the top.
class TrendChart {
public:
    // Replaces what the chart shows: the trend, and the notes that concern its check.
    void fill(QChart &chart, const Trend &trend, const std::vector<Note> &notes = {});

    // What hovering a point shows: its date, shop, rank and page, or a note's text; and where to read the
    // item's title.
    struct Point {
        QString text;
        qint64 searchSeq = 0;
        int rank = 0;         // 0: the shop was not found, or a note
        qint64 beforeSeq = 0; // the comparable search before on the same line, for the price's move
    };
    const Point *point(const QScatterSeries *series, qint64 msecs) const;

private:
    std::map<std::pair<const QScatterSeries *, qint64>, Point> m_points;
};

// A note as the chart and the table tell it: its text, and its scope when that is more than the check.
QString NoteLabel(const Note &note);

} // namespace shoprank
