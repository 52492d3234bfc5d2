// SPDX-License-Identifier: GPL-3.0-or-later
#include "trend/TrendChart.h"

#include "gui/WindowFont.h"
#include "store/RankStore.h"

#include <QChart>
#include <QCoreApplication>
#include <QDateTimeAxis>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

namespace shoprank {

namespace {

const QColor kSellerColour(255, 0, 0);
// Tracked shops, one colour each, clear of the seller's red.
const QColor kShopColours[] = {QColor(0x1f, 0x77, 0xb4), QColor(0x2c, 0xa0, 0x2c), QColor(0x94, 0x67, 0xbd),
                               QColor(0xff, 0x7f, 0x0e), QColor(0x17, 0xbe, 0xcf), QColor(0x8c, 0x56, 0x4b),
                               QColor(0x7f, 0x7f, 0x7f), QColor(0xbc, 0xbd, 0x22)};

const QColor kNoteColour(0xb0, 0x70, 0x00);

// How a shop stood in one search: found, not found, or (before it was tracked) not in the first 100.
struct Standing {
    std::optional<ShopRank> rank;
    bool earlier = false; // the search ran before the shop was tracked
};

QString describe(const TrendSearch &search, const QString &shop, const Standing &standing) {
    QString text =
        search.startedUtc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) + u'\n' + shop;
    if (standing.rank)
        text += QCoreApplication::translate("TrendChart", ": rank %1 (page %2)")
                    .arg(standing.rank->rank)
                    .arg(standing.rank->page);
    else if (standing.earlier)
        text += QCoreApplication::translate("TrendChart", ": not in the first %1").arg(RankStore::kKeptRanks);
    else
        text += QCoreApplication::translate("TrendChart", ": not found");
    if (standing.earlier)
        text += QCoreApplication::translate(
                    "TrendChart",
                    "\nfrom a search before the shop was tracked (then only the first %1 were kept)")
                    .arg(RankStore::kKeptRanks);
    if (search.uncertain())
        text +=
            QCoreApplication::translate("TrendChart", "\n%1 pages could not be read completely: no verdict")
                .arg(search.suspectPages);
    return text;
}

} // namespace

QString NoteLabel(const Note &note) {
    switch (note.scope) {
    case Note::Scope::Check:
        break;
    case Note::Scope::Group:
        return QCoreApplication::translate("TrendChart", "%1 (group %2)").arg(note.text, note.group);
    case Note::Scope::All:
        return QCoreApplication::translate("TrendChart", "%1 (all keywords)").arg(note.text);
    }
    return note.text;
}

void TrendChart::fill(QChart &chart, const Trend &trend, const std::vector<Note> &notes) {
    chart.removeAllSeries();
    // Taken off the chart, an axis is ours again: the one drawn before goes.
    for (QAbstractAxis *axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
    m_points.clear();
    const QFont font = WindowFont();
    chart.setFont(font);
    chart.legend()->setFont(font);
    chart.legend()->setAlignment(Qt::AlignBottom);

    auto *time = new QDateTimeAxis;
    time->setFormat(QStringLiteral("MM-dd HH:mm"));
    time->setLabelsFont(font);
    time->setTitleText(QCoreApplication::translate("TrendChart", "Time"));
    time->setTitleFont(font);
    auto *rank = new QValueAxis;
    rank->setReverse(true); // rank 1 at the top
    rank->setLabelFormat(QStringLiteral("%d"));
    rank->setLabelsFont(font);
    rank->setTitleText(QCoreApplication::translate("TrendChart", "Rank"));
    rank->setTitleFont(font);
    chart.addAxis(time, Qt::AlignBottom);
    chart.addAxis(rank, Qt::AlignLeft);

    const auto &searches = trend.searches;
    // The range fits the ranks shown: a seller at ranks 1 to 9 sees ranks 1 to 9, not 1 to 120.
    int best = std::numeric_limits<int>::max(), worst = 0;
    bool onTheEdge = false;
    auto see = [&](const std::optional<ShopRank> &r) {
        if (r) {
            best = std::min(best, r->rank);
            worst = std::max(worst, r->rank);
        }
    };
    for (const TrendSearch &s : searches) {
        see(s.best);
        onTheEdge = onTheEdge || (!s.found() && s.uncertain());
    }
    for (const TrackedLine &shop : trend.tracked)
        for (std::size_t i = 0; i < shop.best.size() && i < searches.size(); ++i) {
            see(shop.best[i]);
            onTheEdge = onTheEdge || (!shop.best[i] && BeforeTracking(shop, searches[i]));
        }
    if (worst == 0) {
        best = 1;
        worst = 10;
    }
    // Room below the worst rank for the marks of searches where a shop was not found and that is no
    // verdict, or where it was not in the first 100 ranks kept then.
    const int bottom = onTheEdge ? worst + std::max(1, (worst - best) / 10) : worst;
    const int span = std::max(1, bottom - best);
    const double margin = std::max(0.5, span * 0.06);

    auto attach = [&](QXYSeries *series) {
        chart.addSeries(series);
        series->attachAxis(time);
        series->attachAxis(rank);
    };

    // A series of marks that the legend does not list.
    auto marks = [&](const QColor &fill, const QColor &border, qreal size,
                     QScatterSeries::MarkerShape shape) {
        auto *series = new QScatterSeries;
        series->setColor(fill);
        series->setBorderColor(border);
        series->setMarkerSize(size);
        series->setMarkerShape(shape);
        return series;
    };
    auto hideInLegend = [&](QAbstractSeries *series) {
        chart.legend()->markers(series).constFirst()->setVisible(false);
    };

    // One shop: its line in pieces between the gaps (dashed where taken from searches before it was
    // tracked), its markers, filled or hollow.
    auto draw = [&](const QString &name, const QColor &colour,
                    const std::function<Standing(std::size_t)> &standingIn) {
        auto *solid = marks(colour, colour, 7, QScatterSeries::MarkerShapeCircle);
        solid->setName(name);
        auto *hollow = marks(Qt::white, colour, 9, QScatterSeries::MarkerShapeCircle);
        QColor faint = colour;
        faint.setAlpha(110);
        auto *earlier = marks(faint, colour, 7, QScatterSeries::MarkerShapeRectangle);
        auto *beyond = marks(Qt::white, colour, 9, QScatterSeries::MarkerShapeTriangle);
        QLineSeries *piece = nullptr;
        bool pieceEarlier = false;
        std::optional<QPointF> previous;
        qint64 comparableBefore = 0; // the comparable search before, whose price hovering compares with
        for (std::size_t i = 0; i < searches.size(); ++i) {
            const TrendSearch &s = searches[i];
            const qint64 before = std::exchange(comparableBefore, s.comparable() ? s.seq : comparableBefore);
            const qint64 at = s.startedUtc.toMSecsSinceEpoch();
            const Standing standing = standingIn(i);
            if (!standing.rank) {
                piece = nullptr; // a gap
                previous.reset();
                QScatterSeries *edge = standing.earlier ? beyond : s.uncertain() ? hollow : nullptr;
                if (edge) {
                    edge->append(double(at), bottom);
                    m_points[{edge, at}] = {describe(s, name, standing), s.seq, 0};
                }
                continue;
            }
            const QPointF point(double(at), standing.rank->rank);
            if (!piece || pieceEarlier != standing.earlier) {
                piece = new QLineSeries;
                piece->setPen(QPen(colour, 2, standing.earlier ? Qt::DashLine : Qt::SolidLine));
                attach(piece);
                hideInLegend(piece);
                pieceEarlier = standing.earlier;
                // The line goes on from the last point before the shop was tracked.
                if (previous)
                    piece->append(*previous);
            }
            piece->append(point);
            previous = point;
            QScatterSeries *marker = s.uncertain() ? hollow : standing.earlier ? earlier : solid;
            marker->append(point);
            m_points[{marker, at}] = {describe(s, name, standing), s.seq, standing.rank->rank, before};
        }
        attach(solid);
        attach(hollow);
        hideInLegend(hollow);
        // Marks only a tracked shop can have are there only when it has them.
        for (QScatterSeries *series : {earlier, beyond}) {
            if (series->count() == 0) {
                delete series;
                continue;
            }
            attach(series);
            hideInLegend(series);
        }
    };

    draw(trend.check.seller(), kSellerColour, [&](std::size_t i) {
        // An item's searches from before it was tracked are drawn as a tracked shop's are.
        return Standing{searches[i].best, searches[i].beforeTracking && !searches[i].readNothing()};
    });
    // A search that read nothing is a gap marked on the bottom edge with what happened to it.
    auto *nothing =
        marks(QColor(0x99, 0x99, 0x99), QColor(0x66, 0x66, 0x66), 9, QScatterSeries::MarkerShapeStar);
    for (const TrendSearch &s : searches) {
        if (!s.readNothing())
            continue;
        const qint64 at = s.startedUtc.toMSecsSinceEpoch();
        nothing->append(double(at), bottom);
        const CheckStatus status = s.status();
        QString text = s.startedUtc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) + u'\n' +
                       StatusText(status);
        if (const QString advice = StatusAdvice(status, Reader::Person); !advice.isEmpty())
            text += QCoreApplication::translate("TrendChart", ": %1").arg(advice);
        m_points[{nothing, at}] = {text, s.seq, 0};
    }
    if (nothing->count() == 0) {
        delete nothing;
    } else {
        attach(nothing);
        hideInLegend(nothing);
    }
    std::size_t colour = 0;
    for (const TrackedLine &shop : trend.tracked) {
        draw(shop.nick, kShopColours[colour++ % std::size(kShopColours)], [&](std::size_t i) {
            return Standing{shop.best[i], BeforeTracking(shop, searches[i])};
        });
    }

    // The notes: a dated line across the chart, and a mark at its top that tells the text.
    QDateTime first =
        searches.empty() ? QDateTime::currentDateTime() : searches.front().startedUtc.toLocalTime();
    QDateTime last = searches.empty() ? first : searches.back().startedUtc.toLocalTime();
    if (!notes.empty()) {
        auto *tops = marks(kNoteColour, kNoteColour, 10, QScatterSeries::MarkerShapeRotatedRectangle);
        tops->setName(QCoreApplication::translate("TrendChart", "Notes"));
        for (const Note &note : notes) {
            const qint64 at = note.atUtc.toMSecsSinceEpoch();
            first = std::min(first, note.atUtc.toLocalTime());
            last = std::max(last, note.atUtc.toLocalTime());
            auto *line = new QLineSeries;
            line->setPen(QPen(kNoteColour, 1, Qt::DashLine));
            line->append(double(at), best - margin);
            line->append(double(at), bottom + margin);
            attach(line);
            hideInLegend(line);
            Point &point = m_points[{tops, at}];
            if (point.text.isEmpty()) {
                tops->append(double(at), best - margin / 2);
                point.text = note.atUtc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) +
                             QCoreApplication::translate("TrendChart", "\nNote: ");
            } else {
                point.text += QCoreApplication::translate("TrendChart", "; ");
            }
            point.text += NoteLabel(note);
        }
        attach(tops);
    }

    // A little room on either side, so the first and last points are not on the frame.
    const qint64 period = std::max<qint64>(first.msecsTo(last), 3600LL * 1000);
    time->setRange(first.addMSecs(-period / 20), last.addMSecs(period / 20));
    // A margin beyond the first and the last rank, so that no marker is cut in half by the frame.
    rank->setRange(best - margin, bottom + margin);
    // Ticks on round ranks (10, 20, ... or 1, 2, ...), at most about ten of them.
    int step = 1;
    for (const int nice : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000})
        if (span / nice <= 10) {
            step = nice;
            break;
        }
    rank->setTickType(QValueAxis::TicksDynamic);
    rank->setTickAnchor(0);
    rank->setTickInterval(step);
    rank->setMinorTickCount(0);
}

const TrendChart::Point *TrendChart::point(const QScatterSeries *series, qint64 msecs) const {
    const auto found = m_points.find({series, msecs});
    return found == m_points.end() ? nullptr : &found->second;
}

} // namespace shoprank
