#include "trend/TrendChart.h"

#include "gui/WindowFont.h"

#include <QChart>
#include <QDateTimeAxis>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <functional>
#include <limits>

namespace shoprank {

namespace {

const QColor kSellerColour(255, 0, 0);
// Tracked shops, one colour each, clear of the seller's red.
const QColor kShopColours[] = {QColor(0x1f, 0x77, 0xb4), QColor(0x2c, 0xa0, 0x2c), QColor(0x94, 0x67, 0xbd),
                               QColor(0xff, 0x7f, 0x0e), QColor(0x17, 0xbe, 0xcf), QColor(0x8c, 0x56, 0x4b),
                               QColor(0x7f, 0x7f, 0x7f), QColor(0xbc, 0xbd, 0x22)};

QString describe(const TrendSearch &search, const QString &shop, const std::optional<ShopRank> &rank) {
    QString text =
        search.startedUtc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) + u'\n' + shop;
    if (rank)
        text += QStringLiteral("：第 %1 名（第 %2 页）").arg(rank->rank).arg(rank->page);
    else
        text += QStringLiteral("：未找到");
    if (search.uncertain())
        text += QStringLiteral("\n有 %1 页无法完整识别，结果不确定").arg(search.suspectPages);
    return text;
}

} // namespace

void TrendChart::fill(QChart &chart, const Trend &trend) {
    chart.removeAllSeries();
    for (QAbstractAxis *axis : chart.axes())
        chart.removeAxis(axis);
    m_points.clear();
    const QFont font = WindowFont();
    chart.setFont(font);
    chart.legend()->setFont(font);
    chart.legend()->setAlignment(Qt::AlignBottom);

    auto *time = new QDateTimeAxis;
    time->setFormat(QStringLiteral("MM-dd HH:mm"));
    time->setLabelsFont(font);
    time->setTitleText(QStringLiteral("时间"));
    time->setTitleFont(font);
    auto *rank = new QValueAxis;
    rank->setReverse(true); // rank 1 at the top
    rank->setLabelFormat(QStringLiteral("%d"));
    rank->setLabelsFont(font);
    rank->setTitleText(QStringLiteral("排名"));
    rank->setTitleFont(font);
    chart.addAxis(time, Qt::AlignBottom);
    chart.addAxis(rank, Qt::AlignLeft);

    const auto &searches = trend.searches;
    // The range fits the ranks shown: a seller at ranks 1 to 9 sees ranks 1 to 9, not 1 to 120.
    int best = std::numeric_limits<int>::max(), worst = 0;
    bool hollowNotFound = false;
    auto see = [&](const std::optional<ShopRank> &r) {
        if (r) {
            best = std::min(best, r->rank);
            worst = std::max(worst, r->rank);
        }
    };
    for (const TrendSearch &s : searches) {
        see(s.best);
        hollowNotFound = hollowNotFound || (!s.found() && s.uncertain());
    }
    for (const TrackedLine &shop : trend.tracked)
        for (const auto &r : shop.best)
            see(r);
    if (worst == 0) {
        best = 1;
        worst = 10;
    }
    // Room below the worst rank for the hollow markers of uncertain searches where nothing was found.
    const int bottom = hollowNotFound ? worst + std::max(1, (worst - best) / 10) : worst;

    auto attach = [&](QXYSeries *series) {
        chart.addSeries(series);
        series->attachAxis(time);
        series->attachAxis(rank);
    };

    // One shop: its line in pieces between the gaps, its markers, filled or hollow.
    auto draw = [&](const QString &name, const QColor &colour,
                    const std::function<std::optional<ShopRank>(std::size_t)> &rankIn) {
        auto *solid = new QScatterSeries;
        solid->setName(name);
        solid->setColor(colour);
        solid->setBorderColor(colour);
        solid->setMarkerSize(7);
        auto *hollow = new QScatterSeries;
        hollow->setColor(Qt::white);
        hollow->setBorderColor(colour);
        hollow->setMarkerSize(9);
        QLineSeries *piece = nullptr;
        for (std::size_t i = 0; i < searches.size(); ++i) {
            const TrendSearch &s = searches[i];
            const qint64 at = s.startedUtc.toMSecsSinceEpoch();
            const std::optional<ShopRank> r = rankIn(i);
            if (!r) {
                piece = nullptr; // a gap
                if (s.uncertain()) {
                    hollow->append(double(at), bottom);
                    m_points[{hollow, at}] = {describe(s, name, r), s.seq, 0};
                }
                continue;
            }
            if (!piece) {
                piece = new QLineSeries;
                piece->setPen(QPen(colour, 2));
                attach(piece);
                chart.legend()->markers(piece).constFirst()->setVisible(false);
            }
            piece->append(double(at), r->rank);
            QScatterSeries *marker = s.uncertain() ? hollow : solid;
            marker->append(double(at), r->rank);
            m_points[{marker, at}] = {describe(s, name, r), s.seq, r->rank};
        }
        attach(solid);
        attach(hollow);
        chart.legend()->markers(hollow).constFirst()->setVisible(false);
    };

    draw(trend.check.seller(), kSellerColour, [&](std::size_t i) { return searches[i].best; });
    std::size_t colour = 0;
    for (const TrackedLine &shop : trend.tracked) {
        draw(shop.nick, kShopColours[colour++ % std::size(kShopColours)],
             [&shop](std::size_t i) { return shop.best[i]; });
    }

    QDateTime first =
        searches.empty() ? QDateTime::currentDateTime() : searches.front().startedUtc.toLocalTime();
    QDateTime last = searches.empty() ? first : searches.back().startedUtc.toLocalTime();
    // A little room on either side, so the first and last points are not on the frame.
    const qint64 period = std::max<qint64>(first.msecsTo(last), 3600LL * 1000);
    time->setRange(first.addMSecs(-period / 20), last.addMSecs(period / 20));
    // A margin beyond the first and the last rank, so that no marker is cut in half by the frame.
    const int span = std::max(1, bottom - best);
    const double margin = std::max(0.5, span * 0.06);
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
