#include "store/Trend.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>
#include <QVariant>

#include <algorithm>
#include <limits>

namespace shoprank {

namespace {

QDateTime fromMs(const QVariant &ms) {
    return QDateTime::fromMSecsSinceEpoch(ms.toLongLong(), Qt::UTC);
}

// The start of a local date in the stored form; every time is after 0.
qint64 sinceMs(std::optional<QDate> since) {
    return since ? since->startOfDay().toMSecsSinceEpoch() : 0;
}

} // namespace

std::optional<Trend> QueryTrend(RankStore &store, const SearchKey &key, std::optional<QDate> since,
                                const std::optional<QStringList> &tracked) {
    if (!store.usable())
        return std::nullopt;
    QSqlDatabase db = QSqlDatabase::database(store.connectionName(), false);
    const qint64 from = sinceMs(since);
    Trend trend;
    trend.key = key;

    // The searches carry the seller's rows summed up: no row of the big table is read for them.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(
        QStringLiteral("SELECT seq, started_at, machine, outcome, pages_announced, pages_read, suspect_pages,"
                       " best_rank, best_page, seller_ranks FROM searches"
                       " WHERE keyword = ? AND popular = ? AND seller = ? AND started_at >= ?"
                       " ORDER BY started_at"));
    q.addBindValue(key.keyword);
    q.addBindValue(key.popular ? 1 : 0);
    q.addBindValue(key.seller);
    q.addBindValue(from);
    if (!q.exec())
        return std::nullopt;
    // Where each search stands in the list, by its number: sorted, for the rows of the tracked shops.
    std::vector<std::pair<qint64, std::size_t>> index;
    index.reserve(1024);
    trend.searches.reserve(1024);
    qint64 firstSeq = std::numeric_limits<qint64>::max();
    while (q.next()) {
        TrendSearch s;
        s.seq = q.value(0).toLongLong();
        s.startedUtc = fromMs(q.value(1));
        s.machine = q.value(2).toString();
        s.outcome = q.value(3).toString();
        if (!q.value(4).isNull())
            s.pagesAnnounced = q.value(4).toInt();
        s.pagesRead = q.value(5).toInt();
        s.suspectPages = q.value(6).toInt();
        if (!q.value(7).isNull())
            s.best = ShopRank{q.value(7).toInt(), q.value(8).toInt()};
        // "5 47 118"
        int rank = 0;
        for (const QChar c : q.value(9).toString()) {
            if (c.isDigit()) {
                rank = rank * 10 + c.digitValue();
            } else if (rank > 0) {
                s.ranks.push_back(rank);
                rank = 0;
            }
        }
        if (rank > 0)
            s.ranks.push_back(rank);
        index.emplace_back(s.seq, trend.searches.size());
        firstSeq = std::min(firstSeq, s.seq);
        trend.searches.push_back(std::move(s));
    }

    QStringList shops;
    if (tracked) {
        shops = *tracked;
        shops.sort();
    } else {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT nick FROM tracked_shops ORDER BY nick")))
            return std::nullopt;
        while (q.next())
            shops << q.value(0).toString();
    }
    for (const QString &nick : shops)
        if (nick != key.seller)
            trend.tracked.push_back({nick, std::vector<std::optional<ShopRank>>(trend.searches.size())});
    if (trend.searches.empty())
        return trend;
    std::sort(index.begin(), index.end());

    // Each tracked shop's rows from the first of those searches on, read from the index on the nick
    // alone (it holds all that is needed), and kept when they belong to one of them.
    // Each row comes as one number, search * 2^32 + rank * 2^16 + page: a tracked shop has a row in most
    // searches, and reading one value a row instead of three is what keeps years of them quick.
    QSqlQuery rows(db);
    rows.setForwardOnly(true);
    rows.prepare(QStringLiteral("SELECT search_seq * 4294967296 + rank * 65536 + page FROM ranks"
                                " WHERE nick = ? AND search_seq >= ?"));
    for (TrackedLine &shop : trend.tracked) {
        rows.addBindValue(shop.nick);
        rows.addBindValue(firstSeq);
        if (!rows.exec())
            return std::nullopt;
        while (rows.next()) {
            const qint64 packed = rows.value(0).toLongLong();
            const qint64 seq = packed >> 32;
            const auto at =
                std::lower_bound(index.begin(), index.end(), std::pair<qint64, std::size_t>(seq, 0));
            if (at == index.end() || at->first != seq)
                continue;
            std::optional<ShopRank> &best = shop.best[at->second];
            const int rank = int((packed >> 16) & 0xFFFF);
            if (!best || rank < best->rank)
                best = ShopRank{rank, int(packed & 0xFFFF)};
        }
    }
    return trend;
}

QString RowTitle(RankStore &store, qint64 searchSeq, int rank) {
    QSqlQuery q(QSqlDatabase::database(store.connectionName(), false));
    q.prepare(QStringLiteral("SELECT title FROM ranks WHERE search_seq = ? AND rank = ?"));
    q.addBindValue(searchSeq);
    q.addBindValue(rank);
    if (!q.exec() || !q.next())
        return QString();
    return q.value(0).toString();
}

std::vector<StoredCheck> QueryChecks(RankStore &store) {
    std::vector<StoredCheck> checks;
    if (!store.usable())
        return checks;
    QSqlQuery q(QSqlDatabase::database(store.connectionName(), false));
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT keyword, popular, seller, MAX(started_at) AS last FROM searches"
                               " GROUP BY keyword, popular, seller ORDER BY last DESC")))
        return checks;
    while (q.next())
        checks.push_back(
            {q.value(0).toString(), q.value(1).toInt() != 0, q.value(2).toString(), fromMs(q.value(3))});
    return checks;
}

QString OutcomeText(const QString &outcome) {
    static const struct {
        const char *name;
        const char *text;
    } texts[] = {
        {"complete", QT_TRANSLATE_NOOP("Outcome", "complete")},
        {"stopped", QT_TRANSLATE_NOOP("Outcome", "stopped")},
        {"no_results", QT_TRANSLATE_NOOP("Outcome", "no results")},
        {"bad_page_count", QT_TRANSLATE_NOOP("Outcome", "page count unreadable")},
        {"failed", QT_TRANSLATE_NOOP("Outcome", "failed")},
        {"other_page", QT_TRANSLATE_NOOP("Outcome", "not a result page")},
        {"imported", QT_TRANSLATE_NOOP("Outcome", "from the history file")},
    };
    for (const auto &t : texts)
        if (outcome == QLatin1String(t.name))
            return QCoreApplication::translate("Outcome", t.text);
    return QCoreApplication::translate("Outcome", "interrupted");
}

} // namespace shoprank
