#pragma once

#include "store/Trend.h"

#include <QString>

#include <map>
#include <utility>

class QChart;
class QScatterSeries;

namespace shoprank {

// Draws a trend into a chart: time along the bottom, rank up the side with rank 1 at the top. The
// seller's best rank per search is a red line; each tracked shop a line of its own colour. A search where
// a shop was not found breaks its line (a gap, never rank 0). A search with a page that could not be read
// right is a hollow marker, found or not (when not found, on the bottom edge).
class TrendChart {
public:
    // Replaces what the chart shows.
    void fill(QChart &chart, const Trend &trend);

    // What hovering a point shows: its date, shop, rank and page; and where to read the item's title.
    struct Point {
        QString text;
        qint64 searchSeq = 0;
        int rank = 0; // 0: the shop was not found
    };
    const Point *point(const QScatterSeries *series, qint64 msecs) const;

private:
    std::map<std::pair<const QScatterSeries *, qint64>, Point> m_points;
};

} // namespace shoprank
