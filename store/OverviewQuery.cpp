// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/OverviewQuery.h"

#include "store/CheckList.h"
#include "store/CheckSeries.h"
#include "store/StoreSql_p.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QUuid>

#include <algorithm>
#include <limits>
#include <map>
#include <unordered_map>

namespace shoprank {

using namespace Qt::StringLiterals;

// Builds one overview per listed check by running a chain of queries that fill the same vector in
// place. The checks come first, in the order of their ids, then their recent searches; the change,
// the last search's details, item titles, tracked shops and prices are all worked out from those
// recent searches, so that step has to stay ahead of them. Rows find their overview through its
// position in the vector, which must therefore not be reordered on the way. The nicks of the
// tracked shops are handed from the step that reads them to the price step. The first step that
// fails ends the read with its failure, and no partial list is returned.
Result<std::vector<CheckOverview>> OverviewQuery::read(int recent,
                                                       const std::optional<std::vector<qint64>> &only) {
    // The checks.
    QVariantList ids;
    // No list and an empty list differ: without one the condition is `1 = 1` and every check is
    // read, while an empty one gives `c.id IN (NULL)`, which matches no row. The condition names
    // the alias `c`, so each query that uses it must call the checks table that and bind `ids`
    // where the condition stands.
    if (only)
        for (const qint64 id : *only)
            ids << id;
    // Of the listed checks, only these ones.
    const QString onlyThese =
        only ? QStringLiteral("c.id IN (%1)")
                   .arg(ids.isEmpty() ? QStringLiteral("NULL") : placeholders(std::size_t(ids.size())))
             : QStringLiteral("1 = 1");
    std::vector<CheckOverview> overviews;
    // Positions rather than pointers, since the vector may move its elements while it grows.
    std::map<qint64, std::size_t> byId;
    {
        // The order by id is relied on by readRecent(), which walks this list and its own rows
        // side by side.
        auto q = m_c.run(
            QStringLiteral(
                "SELECT c.id, c.keyword, c.popular, c.seller, c.group_name, c.device FROM checks c WHERE ") +
                onlyThese + QStringLiteral(" ORDER BY c.id"),
            ids);
        if (!q)
            return q.failure();
        while (q->next()) {
            CheckOverview o;
            o.listed = {q->value(0).toLongLong(), CheckAt(*q, 1, 2, 3, 5), q->value(4).toString()};
            byId[o.listed.id] = overviews.size();
            overviews.push_back(std::move(o));
        }
    }
    if (overviews.empty())
        return overviews;

    if (Done done = readRecent(overviews, recent, onlyThese, ids); !done)
        return done.failure();
    if (Done done = readBestEver(overviews, byId, onlyThese, ids); !done)
        return done.failure();
    // How the last search of each moved against the comparable one before it.
    for (CheckOverview &o : overviews) {
        // A check never searched keeps its default change; back() below needs at least one search.
        if (o.recent.empty())
            continue;
        o.change = ChangesAlong(o.recent, [](const SparkPoint &p) {
                       return SearchPoint{p.best, p.comparable};
                   }).back();
    }
    // Has to follow the loop above: where it finds an older comparable search, it replaces the
    // change set there.
    if (Done done = readFurtherBack(overviews, byId, recent); !done)
        return done.failure();
    if (Done done = readLatest(overviews); !done)
        return done.failure();
    if (Done done = readItemTitles(overviews); !done)
        return done.failure();
    const Result<QStringList> nicks = readTrackedShops(overviews);
    if (!nicks)
        return nicks.failure();
    if (Done priced = readPrices(overviews, *nicks); !priced)
        return priced.failure();
    return overviews;
}

// Their last searches, read from the index on the check: from the `recent`-th newest on. Only what a
// sparkline and the change need; the last one's details are read on their own below. The rows come in
// the checks' order.
Done OverviewQuery::readRecent(std::vector<CheckOverview> &overviews, int recent, const QString &onlyThese,
                               const QVariantList &ids) {
    // OFFSET counts from 0, so for 30 searches it is 29 and the subquery gives the start of the
    // 30th newest. A check with fewer has no such row, and COALESCE turns that into 0, which lets
    // all its searches in. This value goes first because its placeholder stands before those of
    // `onlyThese`.
    QVariantList values{recent - 1};
    values += ids;
    auto q = m_c.run(
        QStringLiteral("SELECT c.id, s.seq, s.started_at, s.best_rank, s.suspect_pages,"
                       " COALESCE(s.visibility_curve, 1), CASE WHEN ") +
            ComparableSql(QStringLiteral("s")) +
            QStringLiteral(" THEN 1 ELSE 0 END AS comparable"
                           " FROM checks c JOIN searches s ON s.keyword = c.keyword AND s.popular = c.popular"
                           " AND s.seller = c.seller AND s.device = c.device"
                           " WHERE s.started_at >= COALESCE((SELECT x.started_at FROM searches x"
                           " WHERE x.keyword = c.keyword AND x.popular = c.popular AND x.seller = c.seller "
                           "AND x.device = c.device"
                           " ORDER BY x.started_at DESC LIMIT 1 OFFSET ?), 0) AND ") +
            onlyThese + QStringLiteral(" ORDER BY c.id, s.started_at"),
        values);
    if (!q)
        return q.failure();
    // Rows and overviews are both sorted by check id, so `at` only moves forward. With checks 3, 7
    // and 9 and rows for 3 and 9 alone, it steps over 7, whose `recent` stays empty.
    std::size_t at = 0;
    while (q->next()) {
        const qint64 check = q->value(0).toLongLong();
        while (at < overviews.size() && overviews[at].listed.id != check)
            ++at;
        if (at == overviews.size())
            break;
        // The values follow SparkPoint's fields, not the SELECT: `comparable` is column 6 and goes
        // in before the curve, column 5. Within a check the rows come by start time, so back() is
        // its newest search from here on.
        overviews[at].recent.push_back({q->value(1).toLongLong(), fromMs(q->value(2)), intOrNone(q->value(3)),
                                        q->value(4).toInt() > 0, q->value(6).toInt() != 0,
                                        q->value(5).toInt()});
    }
    return {};
}

// Their best ever and the first time it was reached, each found in the index on the best rank.
Done OverviewQuery::readBestEver(std::vector<CheckOverview> &overviews,
                                 const std::map<qint64, std::size_t> &byId, const QString &onlyThese,
                                 const QVariantList &ids) {
    // MIN skips searches without a rank, and a check never found is left out by the outer
    // condition, so its `bestEver` stays empty. For ranks 12, 5, 8, 5 the best is 5, dated by the
    // second search. All the check's searches count here, not just the recent or comparable ones.
    auto q =
        m_c.run(QStringLiteral(
                    "SELECT b.id, b.best, (SELECT MIN(z.started_at) FROM searches z"
                    " WHERE z.keyword = b.keyword AND z.popular = b.popular AND z.seller = b.seller AND "
                    "z.device = b.device"
                    " AND z.best_rank = b.best) AS reached"
                    " FROM (SELECT c.id, c.keyword, c.popular, c.seller, c.device, (SELECT MIN(y.best_rank)"
                    " FROM searches y WHERE y.keyword = c.keyword AND y.popular = c.popular"
                    " AND y.seller = c.seller AND y.device = c.device) AS best FROM checks c WHERE ") +
                    onlyThese + QStringLiteral(") b WHERE b.best IS NOT NULL"),
                ids);
    if (!q)
        return q.failure();
    while (q->next()) {
        CheckOverview &o = overviews[byId.at(q->value(0).toLongLong())];
        o.bestEver = q->value(1).toInt();
        o.bestEverUtc = fromMs(q->value(2));
    }
    return {};
}

// The comparable search before may lie further back than the searches read: asked for, for every check
// whose read searches hold none, in one query.
Done OverviewQuery::readFurtherBack(std::vector<CheckOverview> &overviews,
                                    const std::map<qint64, std::size_t> &byId, int recent) {
    std::vector<std::size_t> further;
    QVariantList values;
    for (std::size_t i = 0; i < overviews.size(); ++i) {
        const CheckOverview &o = overviews[i];
        // Three cases need no further look: no search at all, fewer than `recent` searches, which
        // means all of them were read, and a comparable one already among those before the last.
        // The last is left out of that test because it is the one being compared; the emptiness
        // test must come first for `end() - 1` to be valid.
        if (o.recent.empty() || int(o.recent.size()) < recent ||
            std::any_of(o.recent.begin(), o.recent.end() - 1,
                        [](const SparkPoint &p) { return p.comparable; }))
            continue;
        further.push_back(i);
        // Two values a check: its id and the start of its oldest search read. The query looks
        // strictly before that start, so it meets none of the searches already examined.
        values << o.listed.id << o.recent.front().startedUtc.toMSecsSinceEpoch();
    }
    constexpr std::size_t kPart = 200;
    // `from` and `to` count checks, while `values` holds two entries for each, hence the doubling
    // in mid(). For 450 checks the parts are 200, 200 and 50, and the last takes the 100 values
    // from position 800.
    for (std::size_t from = 0; from < further.size(); from += kPart) {
        const std::size_t to = std::min(further.size(), from + kPart);
        // 0: the search before was not found; none: there is no comparable search before.
        auto before =
            m_c.run(QStringLiteral("WITH w(id, before) AS (VALUES %1)"
                                   " SELECT w.id, (SELECT COALESCE(s.best_rank, 0) FROM checks c"
                                   " JOIN searches s ON s.keyword = c.keyword AND s.popular = c.popular"
                                   " AND s.seller = c.seller AND s.device = c.device WHERE c.id = w.id AND "
                                   "s.started_at < w.before"
                                   " AND ")
                            .arg(pairRows(to - from)) +
                        ComparableSql(QStringLiteral("s")) +
                        QStringLiteral(" ORDER BY s.started_at DESC LIMIT 1) FROM w"),
                    values.mid(qsizetype(from) * 2, qsizetype(to - from) * 2));
        if (!before)
            return before.failure();
        while (before->next()) {
            // The change worked out from the recent searches stands.
            if (before->value(1).isNull())
                continue;
            CheckOverview &o = overviews[byId.at(before->value(0).toLongLong())];
            const int best = before->value(1).toInt();
            // The outer optional says that there is a search before, the inner one whether it
            // found the check. A stored 0 therefore becomes a search with no rank, which is not
            // the same as having no search to compare with.
            o.change = ChangeBetween(
                std::optional<std::optional<int>>(best > 0 ? std::optional<int>(best) : std::nullopt),
                o.recent.back().best, o.recent.back().comparable);
        }
    }
    return {};
}

// The last searches whole: how they ended and why without an answer, their machine and ranks.
Done OverviewQuery::readLatest(std::vector<CheckOverview> &overviews) {
    QVariantList latestSeqs;
    // `IN` returns the rows in no promised order, so each one is led back to its overview by its
    // seq.
    std::map<qint64, std::size_t> byLatestSeq;
    for (std::size_t i = 0; i < overviews.size(); ++i) {
        if (overviews[i].recent.empty())
            continue;
        latestSeqs << overviews[i].recent.back().seq;
        byLatestSeq[overviews[i].recent.back().seq] = i;
    }
    // Without any search there would be nothing to put between the parentheses of `IN`.
    if (latestSeqs.isEmpty())
        return {};
    auto q = m_c.run(
        QStringLiteral("SELECT seq, problem, machine, seller_ranks, started_at, outcome, suspect_pages,"
                       " best_rank, best_page, pages_read, pages_announced, COALESCE(visibility_curve, 1)"
                       " FROM searches WHERE seq IN (%1)")
            .arg(placeholders(std::size_t(latestSeqs.size()))),
        latestSeqs);
    if (!q)
        return q.failure();
    while (q->next()) {
        CheckOverview &o = overviews[byLatestSeq[q->value(0).toLongLong()]];
        o.problem = q->value(1).toString();
        TrendSearch s;
        s.seq = q->value(0).toLongLong();
        s.machine = q->value(2).toString();
        // The ranks are stored as one text with spaces between: "3 17 45" gives 3, 17 and 45, and
        // an empty text gives no ranks.
        for (const QString &rank : q->value(3).toString().split(u' ', Qt::SkipEmptyParts))
            s.ranks.push_back(rank.toInt());
        s.startedUtc = fromMs(q->value(4));
        s.end = SearchEndFromStored(q->value(5).toString());
        s.suspectPages = q->value(6).toInt();
        // The page is read only along with a rank; a search that did not find the check leaves
        // `best` empty.
        if (const QVariant best = q->value(7); !best.isNull())
            s.best = ShopRank{best.toInt(), q->value(8).toInt()};
        s.pagesRead = q->value(9).toInt();
        s.pagesAnnounced = intOrNone(q->value(10));
        s.curve = q->value(11).toInt();
        o.latest = std::move(s);
    }
    return {};
}

// An item is shown with its title as it last was: that of its row in the last search that found it. All
// of them in one query.
Done OverviewQuery::readItemTitles(std::vector<CheckOverview> &overviews) {
    std::map<std::pair<qint64, int>, std::size_t> titleOf;
    QVariantList values;
    for (std::size_t i = 0; i < overviews.size(); ++i) {
        const CheckOverview &o = overviews[i];
        if (!o.listed.check.isItem())
            continue;
        // Goes from the newest search back: with ranks 4, 7 and none, the title is that of rank 7
        // in the second search. An item found in none of the recent searches keeps an empty title.
        const auto found = std::find_if(o.recent.rbegin(), o.recent.rend(),
                                        [](const SparkPoint &p) { return p.best.has_value(); });
        if (found == o.recent.rend())
            continue;
        titleOf.emplace(std::pair{found->seq, *found->best}, i);
        values << found->seq << *found->best;
    }
    // Counts values, not pairs: 400 are 200 pairs of seq and rank. It has to stay even, or a pair
    // would be split between two statements.
    constexpr qsizetype kPart = 400;
    for (qsizetype from = 0; from < values.size(); from += kPart) {
        const QVariantList part = values.mid(from, kPart);
        auto q =
            m_c.run(QStringLiteral("WITH w(seq, rank) AS (VALUES %1) SELECT r.search_seq, r.rank, r.title"
                                   " FROM w JOIN ranks r ON r.search_seq = w.seq AND r.rank = w.rank")
                        .arg(pairRows(std::size_t(part.size() / 2))),
                    part);
        if (!q)
            return q.failure();
        while (q->next()) {
            const auto at = titleOf.find({q->value(0).toLongLong(), q->value(1).toInt()});
            if (at != titleOf.end())
                overviews[at->second].latestTitle = q->value(2).toString();
        }
    }
    return {};
}

// The tracked shops in the same searches, all of them in one query read from the index on the nick; their
// nicks.
Result<QStringList> OverviewQuery::readTrackedShops(std::vector<CheckOverview> &overviews) {
    auto shops = CheckList(m_c).trackedSince();
    if (!shops)
        return shops.failure();
    // Search → (check, position in recent), for one lookup a row.
    std::unordered_map<qint64, std::pair<std::size_t, std::size_t>> place;
    // The lowest seq among the recent searches of all checks, from which the shops' rows are read.
    qint64 firstSeq = std::numeric_limits<qint64>::max();
    for (std::size_t i = 0; i < overviews.size(); ++i) {
        place.reserve(place.size() + overviews[i].recent.size());
        for (std::size_t k = 0; k < overviews[i].recent.size(); ++k) {
            place.emplace(overviews[i].recent[k].seq, std::pair{i, k});
            firstSeq = std::min(firstSeq, overviews[i].recent[k].seq);
        }
    }
    // In the order of `shops`: the shop number given to the callback below indexes `nicks`,
    // `*shops` and `lines` alike.
    QStringList nicks;
    for (const auto &shop : *shops)
        nicks << shop.first;
    if (place.empty())
        return nicks;
    // Per shop and check, the shop's line, made when it shows in one of the check's searches.
    std::vector<std::vector<CheckOverview::Shop>> lines(shops->size(),
                                                        std::vector<CheckOverview::Shop>(overviews.size()));
    const Done read =
        CheckSeries(m_c).shopRows(nicks, firstSeq, [&](std::size_t shop, qint64 seq, int rank, int) {
            // The range from `firstSeq` on can also hold searches that are in no check's `recent`;
            // their rows are dropped here.
            const auto at = place.find(seq);
            if (at == place.end())
                return;
            const auto [check, position] = at->second;
            const QString &nick = nicks[qsizetype(shop)];
            // A check's own seller may be tracked too, but is not set against itself.
            if (overviews[check].listed.check.seller() == nick)
                return;
            CheckOverview::Shop &line = lines[shop][check];
            // An empty `best` marks a line not yet made. Once made it has one place for each
            // recent search, so its positions match those of `recent`, and it is never empty
            // again, which is how the loop at the end tells the lines to keep.
            if (line.best.empty()) {
                line.nick = nick;
                line.trackedSinceUtc = (*shops)[shop].second;
                line.best.resize(overviews[check].recent.size());
            }
            std::optional<int> &best = line.best[position];
            // A shop can have several rows in one search; at ranks 31 and 12 it counts as 12,
            // whichever comes first.
            if (!best || rank < *best)
                best = rank;
        });
    if (!read)
        return read.failure();
    // In the order of the tracked shops.
    for (std::vector<CheckOverview::Shop> &shopLines : lines)
        for (std::size_t check = 0; check < shopLines.size(); ++check)
            if (!shopLines[check].best.empty())
                overviews[check].tracked.push_back(std::move(shopLines[check]));
    return nicks;
}

// Works in three passes: picks two searches for each check, reads their rows part by part into
// `wanted`, then moves the filled searches to their overviews.
Done OverviewQuery::readPrices(std::vector<CheckOverview> &overviews, const QStringList &tracked) {
    // Each check's last search, when comparable, and the comparable one before it among those read.
    struct Wanted {
        // The position of the check in `overviews`.
        std::size_t check;
        WatchedSearch search;
        // The check's rank in this search, which tells its own row from the others; none when it
        // was not found.
        std::optional<int> best;
    };
    std::vector<Wanted> wanted;
    for (std::size_t i = 0; i < overviews.size(); ++i) {
        const std::vector<SparkPoint> &recent = overviews[i].recent;
        // When the last search is not comparable, `priced` stays empty, even if two older ones
        // are.
        if (recent.size() < 2 || !recent.back().comparable)
            continue;
        // Starts one before the last and takes the nearest: with comparable, not comparable,
        // comparable, the first and the third are paired.
        const auto before = std::find_if(recent.rbegin() + 1, recent.rend(),
                                         [](const SparkPoint &p) { return p.comparable; });
        if (before == recent.rend())
            continue;
        // The earlier search goes in first, and the last pass keeps that order, so `priced` runs
        // from older to newer.
        for (const SparkPoint *p : {&*before, &recent.back()})
            wanted.push_back({i, WatchedSearch{p->seq, p->startedUtc, true, std::nullopt, {}}, p->best});
    }
    // Their rows whose prices are compared: the check's best row and the tracked shops' rows, a part of the
    // searches at a time (a statement takes only so many values).
    std::unordered_map<qint64, std::size_t> bySeq;
    for (std::size_t k = 0; k < wanted.size(); ++k)
        bySeq.emplace(wanted[k].search.seq, k);
    // A search takes up to three values, its seq and the pair for its own row, so a part binds at
    // most 600 besides the nicks.
    constexpr std::size_t kPart = 200;
    for (std::size_t from = 0; from < wanted.size(); from += kPart) {
        const std::size_t to = std::min(wanted.size(), from + kPart);
        QVariantList values;
        QVariantList own; // a search and its best rank, pair by pair
        for (std::size_t k = from; k < to; ++k) {
            values << wanted[k].search.seq;
            if (wanted[k].best)
                own << wanted[k].search.seq << *wanted[k].best;
        }
        // A condition that is always false keeps the `OR` below well formed when there are no
        // shops to ask for; the same is done for the own rows.
        const QString shops = tracked.isEmpty()
                                  ? QStringLiteral("0 = 1")
                                  : QStringLiteral("nick IN (%1)").arg(placeholders(tracked.size()));
        // Search and rank are matched as a pair: the check's rank 5 in one search must not bring
        // in rank 5 of another.
        const QString owns = own.isEmpty()
                                 ? QStringLiteral("0 = 1")
                                 : QStringLiteral("EXISTS (WITH w(seq, rank) AS (VALUES %1) SELECT 1 FROM w"
                                                  " WHERE w.seq = ranks.search_seq AND w.rank = ranks.rank)")
                                       .arg(pairRows(std::size_t(own.size() / 2)));
        for (const QString &nick : tracked)
            values << nick;
        // The values have to be bound in the order of the placeholders: the searches, the nicks,
        // then the own pairs.
        values += own;
        auto rows =
            m_c.run(QStringLiteral("SELECT search_seq, rank, nick, title, price, link FROM ranks WHERE"
                                   " search_seq IN (%1) AND (%2 OR %3) ORDER BY search_seq, rank")
                        .arg(placeholders(to - from), shops, owns),
                    values);
        if (!rows)
            return rows.failure();
        while (rows->next()) {
            const auto at = bySeq.find(rows->value(0).toLongLong());
            if (at == bySeq.end())
                continue;
            Wanted &w = wanted[at->second];
            KeptRow row = KeptRowAt(*rows, 1);
            // The own row is copied and not moved, since the same row may also be a tracked shop's
            // and is still needed by the test below.
            if (w.best && row.rank == *w.best)
                w.search.own = row;
            // A row fetched only for its rank belongs to no tracked shop and stops at `own`. The
            // check's seller is kept out of `rows` even when tracked.
            if (tracked.contains(row.nick) && row.nick != overviews[w.check].listed.check.seller())
                w.search.rows.push_back(std::move(row));
        }
    }
    // Done once all parts are read, since until then the rows are still led to `wanted` by
    // position.
    for (Wanted &w : wanted)
        overviews[w.check].priced.push_back(std::move(w.search));
    return {};
}

} // namespace shoprank
