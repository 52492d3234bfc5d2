#include "store/Trend.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>
#include <QVariant>

#include <algorithm>

namespace shoprank {

namespace {

QDateTime fromIso(const QString &text) {
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    time.setTimeSpec(Qt::UTC);
    return time;
}

// The start of a local date, as the stored UTC text it compares with; every time is after "".
QString sinceText(std::optional<QDate> since) {
    if (!since)
        return QStringLiteral(""); // empty, not null: NULL compares with nothing
    return since->startOfDay().toUTC().toString(Qt::ISODateWithMs);
}

} // namespace

std::optional<Trend> QueryTrend(RankStore &store, const SearchKey &key, std::optional<QDate> since) {
    if (!store.usable())
        return std::nullopt;
    QSqlDatabase db = QSqlDatabase::database(store.connectionName(), false);
    const QString from = sinceText(since);
    Trend trend;
    trend.key = key;

    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(
        QStringLiteral("SELECT id, started_at, machine, outcome, pages_announced, pages_read, suspect_pages"
                       " FROM searches WHERE keyword = ? AND popular = ? AND seller = ? AND started_at >= ?"
                       " ORDER BY started_at, id"));
    q.addBindValue(key.keyword);
    q.addBindValue(key.popular ? 1 : 0);
    q.addBindValue(key.seller);
    q.addBindValue(from);
    if (!q.exec())
        return std::nullopt;
    QHash<QString, std::size_t> index;
    while (q.next()) {
        TrendSearch s;
        s.id = q.value(0).toString();
        s.startedUtc = fromIso(q.value(1).toString());
        s.machine = q.value(2).toString();
        s.outcome = q.value(3).toString();
        if (!q.value(4).isNull())
            s.pagesAnnounced = q.value(4).toInt();
        s.pagesRead = q.value(5).toInt();
        s.suspectPages = q.value(6).toInt();
        index.insert(s.id, trend.searches.size());
        trend.searches.push_back(std::move(s));
    }

    // The seller's rows, and the tracked shops' rows, of those searches.
    QSqlQuery rows(db);
    rows.setForwardOnly(true);
    rows.prepare(QStringLiteral(
        "SELECT r.search_id, r.nick, r.rank, r.page, r.title, CASE WHEN r.nick = s.seller THEN 1 ELSE 0 END"
        " FROM ranks r JOIN searches s ON s.id = r.search_id"
        " WHERE s.keyword = ? AND s.popular = ? AND s.seller = ? AND s.started_at >= ?"
        " AND (r.nick = s.seller OR r.nick IN (SELECT nick FROM tracked_shops))"
        " ORDER BY r.rank"));
    rows.addBindValue(key.keyword);
    rows.addBindValue(key.popular ? 1 : 0);
    rows.addBindValue(key.seller);
    rows.addBindValue(from);
    if (!rows.exec())
        return std::nullopt;

    QSqlQuery tracked(db);
    if (!tracked.exec(QStringLiteral("SELECT nick FROM tracked_shops ORDER BY nick")))
        return std::nullopt;
    QHash<QString, std::size_t> line;
    while (tracked.next()) {
        const QString nick = tracked.value(0).toString();
        if (nick == key.seller)
            continue;
        line.insert(nick, trend.tracked.size());
        trend.tracked.push_back({nick, std::vector<std::optional<ShopRank>>(trend.searches.size())});
    }

    while (rows.next()) {
        const auto at = index.constFind(rows.value(0).toString());
        if (at == index.constEnd())
            continue;
        const ShopRank rank{rows.value(2).toInt(), rows.value(3).toInt(), rows.value(4).toString()};
        if (rows.value(5).toInt() == 1) {
            trend.searches[*at].ranks.push_back(rank); // in rank order: the best comes first
            continue;
        }
        const auto shop = line.constFind(rows.value(1).toString());
        if (shop == line.constEnd())
            continue;
        std::optional<ShopRank> &best = trend.tracked[*shop].best[*at];
        if (!best)
            best = rank;
    }
    return trend;
}

std::vector<Check> QueryChecks(RankStore &store) {
    std::vector<Check> checks;
    if (!store.usable())
        return checks;
    QSqlQuery q(QSqlDatabase::database(store.connectionName(), false));
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT keyword, popular, seller, MAX(started_at) AS last FROM searches"
                               " GROUP BY keyword, popular, seller ORDER BY last DESC")))
        return checks;
    while (q.next())
        checks.push_back({q.value(0).toString(), q.value(1).toInt() != 0, q.value(2).toString(),
                          fromIso(q.value(3).toString())});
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
