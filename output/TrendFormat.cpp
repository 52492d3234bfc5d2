// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/TrendFormat.h"

#include "store/RankStore.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace shoprank {

namespace {

// Turns a trend, a list of searches with the tracked shops' ranks beside it, into JSON, CSV or a
// plain table. TrendText walks the searches in the order given and uses the same position to look
// into each tracked shop's list of best ranks, so the two must run in parallel. JSON is finished
// in its own branch; CSV and the table share the row building and part at the wording and the last
// step. The small helpers above it give the cell texts: local time to the second, the word for how
// a search ended, and the ranks in one cell.
QString localTime(const QDateTime &utc) {
    return utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// How a search ended, as CSV and JSON name it (the key "ended"; a check's own verdict is "status" elsewhere).
QString endedField(SearchEnd end) {
    // Interrupted gets its word here and is not passed to StoredName, which names the other ends.
    return end == SearchEnd::Interrupted ? QStringLiteral("interrupted") : StoredName(end);
}

// Joins the ranks with spaces, so they stay in one cell: 3, 17 and 42 become "3 17 42", and a
// search without ranks gives an empty text.
QString ranksText(const TrendSearch &s) {
    QStringList ranks;
    for (const int r : s.ranks)
        ranks << QString::number(r);
    return ranks.join(u' ');
}

} // namespace

// With `withTracked` and no tracked shops, JSON still carries an empty "tracked" object and
// "before_tracking" array, while CSV and the table leave out the extra columns.
QString TrendText(const Trend &trend, OutputFormat format, bool withTracked) {
    const auto &searches = trend.searches;
    if (format == OutputFormat::Json) {
        QJsonArray lines;
        for (std::size_t i = 0; i < searches.size(); ++i) {
            const TrendSearch &s = searches[i];
            QJsonArray ranks;
            for (const int r : s.ranks)
                ranks.append(r);
            // Time stays as stored, without the change to local time that the rows below make. A
            // search that did not find the seller has null as its best rank and an empty array of
            // ranks.
            QJsonObject line{
                {QStringLiteral("time"), s.startedUtc.toString(Qt::ISODateWithMs)},
                {QStringLiteral("best_rank"), s.bestRank() ? QJsonValue(*s.bestRank()) : QJsonValue()},
                {QStringLiteral("ranks"), ranks},
                {QStringLiteral("pages_read"), s.pagesRead},
                {QStringLiteral("ended"), endedField(s.end)},
                {QStringLiteral("uncertain"), s.uncertain()},
                {QStringLiteral("machine"), s.machine}};
            if (withTracked) {
                QJsonObject tracked;
                QJsonArray earlier;
                for (const TrackedLine &shop : trend.tracked) {
                    // shop.best is indexed by the search's position, so it must have an entry for
                    // each search. The nick is the key: two shops with one nick would leave just
                    // the later one's rank.
                    tracked.insert(shop.nick, shop.best[i] ? QJsonValue(shop.best[i]->rank) : QJsonValue());
                    // Null alone does not tell "not found" from "not tracked yet"; the nick in
                    // this second list does.
                    if (BeforeTracking(shop, s))
                        earlier.append(shop.nick);
                }
                line.insert(QStringLiteral("tracked"), tracked);
                line.insert(QStringLiteral("before_tracking"), earlier);
            }
            lines.append(line);
        }
        return QString::fromUtf8(QJsonDocument(lines).toJson(QJsonDocument::Indented));
    }

    const bool csv = format == OutputFormat::Csv;
    std::vector<QStringList> rows;
    // The CSV names are part of the file's format and stay untranslated. Both lists must match the
    // order of the cells put into `row` below.
    QStringList head = csv ? QStringList{QStringLiteral("time"),   QStringLiteral("best_rank"),
                                         QStringLiteral("ranks"),  QStringLiteral("pages_read"),
                                         QStringLiteral("ended"),  QStringLiteral("uncertain"),
                                         QStringLiteral("machine")}
                           : QStringList{QCoreApplication::translate("TrendFormat", "time"),
                                         QCoreApplication::translate("TrendFormat", "best"),
                                         QCoreApplication::translate("TrendFormat", "ranks"),
                                         QCoreApplication::translate("TrendFormat", "pages"),
                                         QCoreApplication::translate("TrendFormat", "outcome"),
                                         QCoreApplication::translate("TrendFormat", "could not tell"),
                                         QCoreApplication::translate("TrendFormat", "machine")};
    // Each shop's best rank; in a search before the shop was tracked, no rank is "not in the first 100"
    // (only those were kept then), and the last column names the shops whose ranks are taken so.
    const bool shops = withTracked && !trend.tracked.empty();
    if (shops) {
        // The shop columns follow the order of trend.tracked, and the rows below walk the same
        // list, which keeps ranks under the right nick.
        for (const TrackedLine &shop : trend.tracked)
            head << shop.nick;
        head << (csv ? QStringLiteral("before_tracking")
                     : QCoreApplication::translate("TrendFormat", "before tracking"));
    }
    const QString beyond = QStringLiteral(">%1").arg(RankStore::kKeptRanks);
    rows.push_back(head);
    for (std::size_t i = 0; i < searches.size(); ++i) {
        const TrendSearch &s = searches[i];
        QStringList row{localTime(s.startedUtc),
                        s.bestRank() ? QString::number(*s.bestRank()) : QString(),
                        ranksText(s),
                        QString::number(s.pagesRead),
                        csv ? endedField(s.end) : SearchEndText(s.end),
                        s.uncertain() ? (csv ? QStringLiteral("yes")
                                             : QCoreApplication::translate("TrendFormat", "could not tell"))
                                      : QString(),
                        s.machine};
        if (shops) {
            QStringList earlier;
            for (const TrackedLine &shop : trend.tracked) {
                const bool before = BeforeTracking(shop, s);
                // Three cases: a known rank is shown even when the search came before tracking;
                // without a rank, a search before tracking shows the ">" bound, as ranks past it
                // were not kept; otherwise the cell is empty, meaning not found.
                row << (shop.best[i] ? QString::number(shop.best[i]->rank) : before ? beyond : QString());
                if (before)
                    earlier << shop.nick;
            }
            // This cell is added also when it is empty, so the row stays as long as the heading.
            row << earlier.join(QStringLiteral("; "));
        }
        rows.push_back(row);
    }
    if (csv) {
        QString text;
        for (const QStringList &row : rows)
            text += CsvRecord(row);
        return text;
    }
    return TextTable(rows);
}

} // namespace shoprank
