// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/CheckSeries.h"

#include "store/CheckList.h"
#include "store/StoreSql_p.h"
#include "store/TopShops.h"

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

namespace {

// "5 47 118"
std::vector<int> ranksOf(const QString &text) {
    // Digits build up a number and any other character ends it. "5 47" goes 5, then the space
    // stores 5 and starts again at 0, then 4, then 4 * 10 + 7 = 47. Repeated separators add
    // nothing, and neither does a lone 0, because only numbers above zero are stored.
    std::vector<int> ranks;
    int rank = 0;
    for (const QChar ch : text) {
        if (ch.isDigit()) {
            rank = rank * 10 + ch.digitValue();
        } else if (rank > 0) {
            ranks.push_back(rank);
            rank = 0;
        }
    }
    // No separator follows the last number, so it is still pending when the text ends.
    if (rank > 0)
        ranks.push_back(rank);
    return ranks;
}

} // namespace

// Builds the trend in three steps that must keep their order: the check's own searches, then an
// item's earlier searches put in front of them, then a line for each tracked shop. The lines have
// one slot per search, so the list of searches must be final before they are made.
Result<Trend> CheckSeries::trend(const Check &check, std::optional<QDate> since,
                                 const std::optional<QStringList> &tracked) {
    Trend trend;
    trend.check = check;

    // The searches carry the seller's rows summed up: no row of the big table is read for them.
    auto q = m_c.run(
        QStringLiteral("SELECT seq, started_at, machine, outcome, pages_announced, pages_read,"
                       " suspect_pages, best_rank, best_page, seller_ranks,"
                       " COALESCE(visibility_curve, 1) AS curve FROM searches"
                       " WHERE keyword = ? AND popular = ? AND seller = ? AND device = ? AND started_at >= ?"
                       " ORDER BY started_at"),
        {check.keyword(), check.popular() ? 1 : 0, check.seller(), DeviceWord(check.device()),
         sinceMs(since)});
    if (!q)
        return q.failure();
    const Columns c(*q, {"seq", "started_at", "machine", "outcome", "pages_announced", "pages_read",
                         "suspect_pages", "best_rank", "best_page", "seller_ranks", "curve"});
    // Where each search stands in the list, by its number: sorted, for the rows of the tracked shops.
    std::vector<std::pair<qint64, std::size_t>> index;
    // 1024 is only a starting capacity; longer histories grow as usual.
    index.reserve(1024);
    trend.searches.reserve(1024);
    // Becomes the lowest search number of the trend, which bounds how far back the shops' rows are
    // read. It starts at the largest value so that the first search replaces it.
    qint64 firstSeq = std::numeric_limits<qint64>::max();
    while (q->next()) {
        TrendSearch s;
        s.seq = q->value(c[0]).toLongLong();
        s.startedUtc = fromMs(q->value(c[1]));
        s.machine = q->value(c[2]).toString();
        s.end = SearchEndFromStored(q->value(c[3]).toString());
        s.pagesAnnounced = intOrNone(q->value(c[4]));
        s.pagesRead = q->value(c[5]).toInt();
        s.suspectPages = q->value(c[6]).toInt();
        // A null best rank means the seller was not found in that search. `best` then stays empty,
        // and the page is not read.
        if (const QVariant best = q->value(c[7]); !best.isNull())
            s.best = ShopRank{best.toInt(), q->value(c[8]).toInt()};
        s.ranks = ranksOf(q->value(c[9]).toString());
        s.curve = q->value(c[10]).toInt();
        // The place is the size of the list before the search is added, and the number has to be
        // taken before `s` is moved away.
        index.emplace_back(s.seq, trend.searches.size());
        firstSeq = std::min(firstSeq, s.seq);
        trend.searches.push_back(std::move(s));
    }

    // An item's past before it was tracked: where it stood in the searches of other checks of the keyword.
    if (check.isItem()) {
        // The past ends where the check's own searches begin. A check with no searches in this
        // range passes an invalid time, which itemPast takes as no upper limit.
        const QDateTime first = trend.searches.empty() ? QDateTime() : trend.searches.front().startedUtc;
        auto past = itemPast(check, first, since);
        if (!past)
            return past.failure();
        // The earlier searches can have lower numbers than the check's own, so the bound for the
        // shops' rows has to take them in, or their slots would stay empty.
        for (const TrendSearch &s : *past)
            firstSeq = std::min(firstSeq, s.seq);
        // The searches of the past all started before the first own one, so putting them in front
        // keeps the list in order of time.
        trend.searches.insert(trend.searches.begin(), std::make_move_iterator(past->begin()),
                              std::make_move_iterator(past->end()));
        // The places in the list moved.
        index.clear();
        // With three searches put in front, the own search that was at place 0 is now at place 3,
        // so the index is made anew from the finished list.
        for (std::size_t i = 0; i < trend.searches.size(); ++i)
            index.emplace_back(trend.searches[i].seq, i);
    }

    // The shops, and since when each is tracked when this store knows it.
    std::vector<std::pair<QString, QDateTime>> shops;
    // A list given by the caller replaces the store's own and has no dates, so `since` stays
    // invalid for those shops. It is sorted so that the lines come by nick in both cases.
    if (tracked) {
        QStringList nicks = *tracked;
        nicks.sort();
        for (const QString &nick : nicks)
            shops.emplace_back(nick, QDateTime());
    } else {
        auto list = CheckList(m_c).trackedSince();
        if (!list)
            return list.failure();
        shops = std::move(*list);
    }
    // The check's own seller gets no line, since its ranks are in the searches already. Each other
    // shop gets one slot per search, empty until a row is found for it.
    for (const auto &[nick, since] : shops)
        if (nick != check.seller())
            trend.tracked.push_back(
                {nick, since, std::vector<std::optional<ShopRank>>(trend.searches.size())});
    // Without searches there is nothing to look up, but the shops' lines, with no slots, are still
    // part of the answer.
    if (trend.searches.empty())
        return trend;
    // The list is in order of time, which need not be the order of the numbers, and the binary
    // search below needs the numbers sorted.
    std::sort(index.begin(), index.end());

    // The tracked shops' rows from the first of those searches on, kept when they belong to one of them.
    QStringList nicks;
    // The nicks are taken from `trend.tracked` in its own order, so the shop number that shopRows
    // hands back is also the index of the line.
    for (const TrackedLine &shop : trend.tracked)
        nicks << shop.nick;
    const Done read = shopRows(nicks, firstSeq, [&](std::size_t shop, qint64 seq, int rank, int page) {
        // Place 0 is the lowest possible, so the search lands on the entry with this number if
        // there is one. With entries 7 and 9, a row of search 8 lands on 9, does not match and is
        // dropped: it belongs to a search of another check.
        const auto at = std::lower_bound(index.begin(), index.end(), std::pair<qint64, std::size_t>(seq, 0));
        if (at == index.end() || at->first != seq)
            return;
        std::optional<ShopRank> &best = trend.tracked[shop].best[at->second];
        // A shop can have several rows in one search and they come in no set order, so the lowest
        // rank is kept together with its page.
        if (!best || rank < best->rank)
            best = ShopRank{rank, page};
    });
    if (!read)
        return read.failure();
    return trend;
}

Result<std::vector<SearchTop>> CheckSeries::topRows(const Check &check, int top, std::optional<QDate> since) {
    // A value of 0 or less asks for the first rank alone, and nothing is asked for beyond the
    // ranks the store keeps.
    top = std::clamp(top, 1, StoreConnection::kKeptRanks);
    // The searches with the shops of their first ranks kept on them, as bytes (only the nicks kept are
    // made texts); a search without them (still running, interrupted, or asked for more ranks than are
    // kept there) has its rows read from the index on (search, rank, nick, …) alone.
    const bool kept = top <= StoreConnection::kTopShopsKept;
    // When more ranks are asked for than the search's own row holds, NULL is selected in place of
    // the shops. That sends every search down the same way as one without them.
    auto q = m_c.run(
        QStringLiteral("SELECT s.seq, s.started_at, CASE WHEN ") + ComparableSql(QStringLiteral("s")) +
            QStringLiteral(" THEN 1 ELSE 0 END, ") +
            (kept ? m_c.bytesOf(QStringLiteral("s.top_shops")) : QStringLiteral("NULL")) +
            QStringLiteral(
                " FROM searches s WHERE s.keyword = ? AND s.popular = ? AND s.seller = ? AND s.device = ?"
                " AND s.started_at >= ? ORDER BY s.started_at, s.seq"),
        {check.keyword(), check.popular() ? 1 : 0, check.seller(), DeviceWord(check.device()),
         sinceMs(since)});
    if (!q)
        return q.failure();
    std::vector<SearchTop> searches;
    // Search number to place in `searches`, for the searches whose rows are read in the second
    // step.
    QHash<qint64, std::size_t> unread;
    // A keyword's first places are held by a few shops over and over: each nick is made once and shared,
    // not made again for every search.
    struct ViewHash {
        // The views are hashed by the bytes they look at, so an equal nick from another search
        // finds the same entry.
        std::size_t operator()(QByteArrayView v) const noexcept { return qHash(v); }
    };
    std::unordered_map<QByteArrayView, QString, ViewHash> names;
    std::vector<QByteArray> heldBytes; // what the keys above look into
    const auto shared = [&](QByteArrayView nick) -> const QString & {
        const auto known = names.find(nick);
        if (known != names.end())
            return known->second;
        // The bytes passed in belong to the current row and are gone after it, so the key needs a
        // copy that lives as long as the map. The views stay valid when `heldBytes` grows, because
        // moving a QByteArray does not move its heap data. The returned reference stays valid too,
        // since an unordered_map does not move its elements when it rehashes.
        heldBytes.emplace_back(nick.data(), nick.size());
        return names.emplace(QByteArrayView(heldBytes.back()), QString::fromUtf8(nick)).first->second;
    };
    while (q->next()) {
        SearchTop s;
        s.seq = q->value(0).toLongLong();
        s.startedUtc = fromMs(q->value(1));
        s.comparable = q->value(2).toInt() != 0;
        const QVariant shops = q->value(3);
        // Null means the shops were not kept and have to be read from `ranks`. A value that is not
        // null is taken as the answer, even when it holds no shops.
        if (shops.isNull()) {
            unread.insert(s.seq, searches.size());
        } else {
            const QByteArray bytes = shops.toByteArray();
            s.rows.reserve(std::size_t(top));
            ForEachTopShop(QByteArrayView(bytes), top, [&](int rank, QByteArrayView nick) {
                s.rows.push_back({rank, shared(nick)});
            });
        }
        searches.push_back(std::move(s));
    }
    // The rows of the searches without their shops, a part at a time (a statement takes only so many
    // values).
    const QList<qint64> seqs = unread.keys();
    // With 1200 searches to read, the parts are 500, 500 and 200; `mid` cuts the last one short by
    // itself.
    constexpr qsizetype kPart = 500;
    for (qsizetype from = 0; from < seqs.size(); from += kPart) {
        const QList<qint64> part = seqs.mid(from, kPart);
        // `top` goes first because its placeholder stands before the list of search numbers.
        QVariantList values{top};
        for (const qint64 seq : part)
            values << seq;
        auto rows = m_c.run(QStringLiteral("SELECT search_seq, rank, nick FROM ranks WHERE rank <= ? AND"
                                           " search_seq IN (") +
                                QStringList(part.size(), QStringLiteral("?")).join(u',') + u')',
                            values);
        if (!rows)
            return rows.failure();
        // The rows of a part come mixed across searches and in no set order, so each one finds its
        // search through `unread`.
        while (rows->next())
            searches[unread.value(rows->value(0).toLongLong())].rows.push_back(
                {rows->value(1).toInt(), rows->value(2).toString()});
    }
    // Puts the rows read from `ranks` in order; callers get the ranks ascending whichever way a
    // search was read.
    for (SearchTop &s : searches)
        std::sort(s.rows.begin(), s.rows.end(),
                  [](const TopRow &a, const TopRow &b) { return a.rank < b.rank; });
    return searches;
}

// The work of trend() for many checks with few statements: the searches are read in parts, the
// shops' rows of all the trends in one go, and each row is then put in its place. The result has
// one trend per entry of `checks`, in the same order, also for checks without searches.
Result<std::vector<Trend>>
CheckSeries::trends(const std::vector<Check> &checks,
                    const std::optional<std::vector<std::pair<QString, QDateTime>>> &tracked) {
    std::vector<Trend> trends(checks.size());
    // A check given twice is read once.
    QHash<Check, std::size_t> firstOf;
    // The first position of each distinct check. For A, B, A it holds 0 and 1; position 2 gets
    // only its check for now and is filled by a copy at the end.
    std::vector<std::size_t> wanted;
    for (std::size_t i = 0; i < checks.size(); ++i) {
        trends[i].check = checks[i];
        if (!firstOf.contains(checks[i])) {
            firstOf.insert(checks[i], i);
            wanted.push_back(i);
        }
    }

    // Where each search stands: its trend and its place there, sorted by its number for the shops' rows.
    struct Place {
        qint64 seq;
        std::uint32_t trend;
        std::uint32_t position;
    };
    std::vector<Place> places;
    // A machine's name once in memory, however many searches it ran.
    QHash<QString, QString> machines;
    // The checks go as a list of values the index on the check is searched with; a statement takes only so
    // many values (SQLite 32766, PostgreSQL 65535), so a long list goes in parts. PostgreSQL takes the
    // values of a VALUES list for texts unless told.
    constexpr std::size_t kPart = 1000;
    // Each check takes four values, so a full part binds 4000, well below both limits.
    for (std::size_t from = 0; from < wanted.size(); from += kPart) {
        const std::size_t to = std::min(wanted.size(), from + kPart);
        QStringList rows;
        QVariantList values;
        for (std::size_t k = from; k < to; ++k) {
            const Check &check = checks[wanted[k]];
            rows << QStringLiteral("(CAST(? AS BIGINT), ?, CAST(? AS INTEGER), ?)");
            // The check's position in `checks` travels through the statement as `n` and comes back
            // with each row, which tells whose trend the row belongs to.
            values << qint64(wanted[k]) << text(check.keyword()) << (check.popular() ? 1 : 0)
                   << text(check.seller());
        }
        auto q = m_c.run(
            QStringLiteral("WITH wanted (n, keyword, popular, seller) AS (VALUES ") +
                rows.join(QStringLiteral(", ")) +
                QStringLiteral(") SELECT w.n, s.seq, s.started_at, s.machine, s.outcome, s.pages_announced,"
                               " s.pages_read, s.suspect_pages, s.best_rank, s.best_page, s.seller_ranks,"
                               " COALESCE(s.visibility_curve, 1) AS curve"
                               " FROM wanted w JOIN searches s ON s.keyword = w.keyword"
                               " AND s.popular = w.popular AND s.seller = w.seller"
                               " ORDER BY w.n, s.started_at"),
            values);
        if (!q)
            return q.failure();
        const Columns c(*q, {"n", "seq", "started_at", "machine", "outcome", "pages_announced", "pages_read",
                             "suspect_pages", "best_rank", "best_page", "seller_ranks", "curve"});
        while (q->next()) {
            const auto n = std::size_t(q->value(c[0]).toLongLong());
            // A position outside the list is skipped rather than used as an index; a negative one
            // turns into a huge unsigned value and is skipped as well.
            if (n >= trends.size())
                continue;
            TrendSearch s;
            s.seq = q->value(c[1]).toLongLong();
            s.startedUtc = fromMs(q->value(c[2]));
            const QString machine = q->value(c[3]).toString();
            // QString shares its data when copied, so handing out the stored name instead of the
            // one just read keeps a single copy of the text.
            auto known = machines.constFind(machine);
            if (known == machines.constEnd())
                known = machines.insert(machine, machine);
            s.machine = *known;
            s.end = SearchEndFromStored(q->value(c[4]).toString());
            s.pagesAnnounced = intOrNone(q->value(c[5]));
            s.pagesRead = q->value(c[6]).toInt();
            s.suspectPages = q->value(c[7]).toInt();
            if (const QVariant best = q->value(c[8]); !best.isNull())
                s.best = ShopRank{best.toInt(), q->value(c[9]).toInt()};
            s.ranks = ranksOf(q->value(c[10]).toString());
            s.curve = q->value(c[11]).toInt();
            // As in trend(), the place is noted before the search is added and its number is read
            // before the move.
            places.push_back({s.seq, std::uint32_t(n), std::uint32_t(trends[n].searches.size())});
            trends[n].searches.push_back(std::move(s));
        }
    }

    // An item's past before it was tracked, as trend() gives it: its searches move along.
    for (const std::size_t t : wanted) {
        Trend &trend = trends[t];
        if (!trend.check.isItem())
            continue;
        const QDateTime first = trend.searches.empty() ? QDateTime() : trend.searches.front().startedUtc;
        // No first day is given here, so the item's past goes back as far as the store does.
        auto past = itemPast(trend.check, first, std::nullopt);
        if (!past)
            return past.failure();
        if (past->empty())
            continue;
        // The places already noted move back by the length of the past, and only then are the
        // places of the past added; the other way round, the new ones would be shifted too. With a
        // past of 2, an own search at 0 goes to 2 and the past takes 0 and 1.
        for (Place &p : places)
            if (p.trend == t)
                p.position += std::uint32_t(past->size());
        // The numbers have to be read here, before the insert below moves the searches out of
        // `past`.
        for (std::size_t k = 0; k < past->size(); ++k)
            places.push_back({(*past)[k].seq, std::uint32_t(t), std::uint32_t(k)});
        trend.searches.insert(trend.searches.begin(), std::make_move_iterator(past->begin()),
                              std::make_move_iterator(past->end()));
    }

    std::vector<std::pair<QString, QDateTime>> shops;
    // The caller's list brings its own dates, which are kept. It is sorted by nick to match the
    // order the store gives.
    if (tracked) {
        shops = *tracked;
        std::sort(shops.begin(), shops.end());
    } else {
        auto list = CheckList(m_c).trackedSince();
        if (!list)
            return list.failure();
        shops = std::move(*list);
    }
    // Per trend, the line of each shop (none for the seller's own).
    std::vector<std::vector<int>> lineOf(trends.size(), std::vector<int>(shops.size(), -1));
    // Runs after the item pasts are in, because the slots of each line are counted from the final
    // number of searches.
    for (const std::size_t t : wanted) {
        Trend &trend = trends[t];
        for (std::size_t k = 0; k < shops.size(); ++k) {
            if (shops[k].first == trend.check.seller())
                continue;
            // The lines of a trend close up where the seller is left out, so a shop's number and
            // its line can differ. For shops a, b, c and the seller b, the lines are 0, -1 and 1.
            lineOf[t][k] = int(trend.tracked.size());
            trend.tracked.push_back({shops[k].first, shops[k].second,
                                     std::vector<std::optional<ShopRank>>(trend.searches.size())});
        }
    }

    // The shops' rows from the first of those searches on (as trend() reads them).
    if (!places.empty()) {
        // Sorting by number serves the binary search and also puts the lowest number in front,
        // where the reading of the shops' rows begins.
        std::sort(places.begin(), places.end(), [](const Place &a, const Place &b) { return a.seq < b.seq; });
        // In the order of `shops`, so the shop number from shopRows fits the second index of
        // `lineOf`.
        QStringList nicks;
        for (const auto &shop : shops)
            nicks << shop.first;
        const Done read =
            shopRows(nicks, places.front().seq, [&](std::size_t shop, qint64 seq, int rank, int page) {
                const auto at = std::lower_bound(places.begin(), places.end(), seq,
                                                 [](const Place &p, qint64 s) { return p.seq < s; });
                // The end has to be tested before `at` is looked into. A row is dropped when its
                // search is not among the places, or when the shop is the seller of that trend and
                // so has no line.
                if (at == places.end() || at->seq != seq || lineOf[at->trend][shop] < 0)
                    return;
                std::optional<ShopRank> &best =
                    trends[at->trend].tracked[std::size_t(lineOf[at->trend][shop])].best[at->position];
                // The rows come unordered here too, so the lowest rank wins.
                if (!best || rank < best->rank)
                    best = ShopRank{rank, page};
            });
        if (!read)
            return read.failure();
    }

    // The first position of a check is never after the repeated one and was filled above, so the
    // copy is complete, past and tracked shops included.
    for (std::size_t i = 0; i < checks.size(); ++i)
        if (const std::size_t first = firstOf.value(checks[i]); first != i)
            trends[i] = trends[first];
    return trends;
}

// Collects searches of the same keyword, ordering and device that were made for other sellers, and
// notes where the item stood in each. Searches close together are then thinned to one point a run.
// The answer is in order of time, as both callers need it to put it in front of their own
// searches.
Result<std::vector<TrendSearch>> CheckSeries::itemPast(const Check &check, const QDateTime &before,
                                                       std::optional<QDate> since) {
    const QString id = check.item().value_or(QString());
    // The left join keeps a search in which the item was not seen, as a point without a rank. The
    // pattern is only a first sieve: for the item 123 it also matches a link with id=1234, so each
    // link is checked again below. Its value is bound first because the join stands before the
    // WHERE. An invalid `before` becomes the largest number, which means no upper limit.
    auto q = m_c.run(
        QStringLiteral(
            "SELECT s.seq, s.started_at, s.machine, s.outcome, s.pages_announced,"
            " s.pages_read, s.suspect_pages, r.rank, r.page, r.link, s.seller FROM searches s"
            " LEFT JOIN ranks r ON r.search_seq = s.seq AND r.link LIKE ?"
            " WHERE s.keyword = ? AND s.popular = ? AND s.seller <> ? AND s.device = ? AND s.started_at < ?"
            " AND s.started_at >= ? ORDER BY s.started_at, s.seq, r.rank"),
        {u"%id="_s + id + u'%', check.keyword(), check.popular() ? 1 : 0, check.seller(),
         DeviceWord(check.device()),
         before.isValid() ? before.toMSecsSinceEpoch() : std::numeric_limits<qint64>::max(), sinceMs(since)});
    if (!q)
        return q.failure();
    std::vector<TrendSearch> past;
    std::vector<QString> sellers; // whose check each of `past` was
    while (q->next()) {
        const qint64 seq = q->value(0).toLongLong();
        // A search comes back once for each matching link. The order by time and number keeps
        // those rows together, so comparing with the last search is enough to tell a new one.
        if (past.empty() || past.back().seq != seq) {
            TrendSearch s;
            s.seq = seq;
            s.startedUtc = fromMs(q->value(1));
            s.machine = q->value(2).toString();
            s.end = SearchEndFromStored(q->value(3).toString());
            s.pagesAnnounced = intOrNone(q->value(4));
            s.pagesRead = q->value(5).toInt();
            s.suspectPages = q->value(6).toInt();
            // Marks the point as taken from another check's search, so that it can be told from
            // the item's own.
            s.beforeTracking = true;
            past.push_back(std::move(s));
            // Added only together with its search, so that both lists can be read with the same
            // index.
            sellers.push_back(q->value(10).toString());
        }
        // The left join found no link for this search. It has been added above already and stays
        // without a rank.
        if (q->value(7).isNull())
            continue;
        // The pattern found the number somewhere in the link; only the link's own `id` counts.
        if (ItemIdOfLinkText(q->value(9).toString()) != id)
            continue;
        TrendSearch &s = past.back();
        const int rank = q->value(7).toInt();
        // The rows of a search come by rising rank, so `ranks` is ascending too.
        s.ranks.push_back(rank);
        if (!s.best || rank < s.best->rank)
            s.best = ShopRank{rank, q->value(8).toInt()};
    }
    // Searches of several shops' checks run one after the other in a list: one point a run, the one that
    // saw the item if one did.
    // A search of a check already in the run begins the next run: one check searched again and again is a
    // point each time.
    constexpr qint64 kOneRun = 15LL * 60;
    std::vector<TrendSearch> kept;
    QSet<QString> inRun; // the checks (by seller) of the run `kept.back()` stands for
    for (std::size_t i = 0; i < past.size(); ++i) {
        TrendSearch &s = past[i];
        // A search joins the run if it started less than 15 minutes after the point kept for it
        // and its seller is not in the run yet. Say A ran at 10:00, B at 10:05 and C at 10:12:
        // with A's search kept, C is 720 seconds after it, below 900, and all three are one point.
        // A again at 10:14 begins the next run.
        if (!kept.empty() && kept.back().startedUtc.secsTo(s.startedUtc) < kOneRun &&
            !inRun.contains(sellers[i])) {
            inRun.insert(sellers[i]);
            // The first search of the run that saw the item stays, even if a later one saw it at a
            // better rank. When the point is replaced, its start moves too, and the 15 minutes
            // count from the new one.
            if (s.found() && !kept.back().found())
                kept.back() = std::move(s);
            continue;
        }
        // A new run starts with only this seller in it; those of the run before no longer count.
        inRun = {sellers[i]};
        kept.push_back(std::move(s));
    }
    return kept;
}

// A row that is not kept is a success holding an empty optional; only a statement that could not
// be run is a failure.
Result<std::optional<KeptRow>> CheckSeries::keptRow(qint64 searchSeq, int rank) {
    auto q = m_c.run(
        QStringLiteral("SELECT nick, title, price, link FROM ranks WHERE search_seq = ? AND rank = ?"),
        {searchSeq, rank});
    if (!q)
        return q.failure();
    if (!q->next())
        return std::optional<KeptRow>();
    return std::optional<KeptRow>(KeptRow{rank, q->value(0).toString(), q->value(1).toString(),
                                          q->value(2).toString(), q->value(3).toString()});
}

// The same loose pattern as in itemPast, so the item number of each row is compared again before
// it is accepted.
Result<std::optional<KeptRow>> CheckSeries::itemRow(qint64 searchSeq, const QString &itemId) {
    auto q =
        m_c.run(QStringLiteral("SELECT rank, nick, title, price, link FROM ranks WHERE search_seq = ? AND"
                               " link LIKE ? ORDER BY rank"),
                {searchSeq, u"%id="_s + itemId + u'%'});
    if (!q)
        return q.failure();
    // The rows come by rising rank, so the first true match is the item's best place in the
    // search.
    while (q->next()) {
        KeptRow row = KeptRowAt(*q, 0);
        if (row.item() == itemId)
            return std::optional<KeptRow>(std::move(row));
    }
    return std::optional<KeptRow>();
}

Result<std::vector<WatchedSearch>> CheckSeries::watchedRows(const Check &check, const QStringList &nicks,
                                                            int newest) {
    // Sorted newest first so that the LIMIT keeps the latest searches; the order is turned round
    // below. A limit below 1 is raised to 1.
    auto q = m_c.run(QStringLiteral("SELECT seq, started_at, outcome, suspect_pages, best_rank FROM searches"
                                    " WHERE keyword = ? AND popular = ? AND seller = ? AND device = ?"
                                    " ORDER BY started_at DESC, seq DESC LIMIT ?"),
                     {check.keyword(), check.popular() ? 1 : 0, check.seller(), DeviceWord(check.device()),
                      std::max(newest, 1)});
    if (!q)
        return q.failure();
    std::vector<WatchedSearch> searches;
    // Kept beside `searches` with the same indexes, for choosing the seller's own row in the
    // second step.
    std::vector<std::optional<int>> bestRanks;
    while (q->next()) {
        WatchedSearch s;
        s.seq = q->value(0).toLongLong();
        s.startedUtc = fromMs(q->value(1));
        s.comparable = IsComparable(SearchEndFromStored(q->value(2).toString()), q->value(3).toInt());
        bestRanks.push_back(intOrNone(q->value(4)));
        searches.push_back(std::move(s));
    }
    // The answer goes from the oldest search to the newest. Both lists have to be turned, or the
    // best ranks would belong to the wrong searches.
    std::reverse(searches.begin(), searches.end());
    std::reverse(bestRanks.begin(), bestRanks.end());
    // Each search's own best row and the watched shops' rows: a few rows a search.
    for (std::size_t i = 0; i < searches.size(); ++i) {
        // A search without a best rank binds 0, only to fill the placeholder; the test on
        // `bestRanks` below keeps any row from being taken as its own.
        QVariantList values{searches[i].seq, bestRanks[i].value_or(0)};
        for (const QString &nick : nicks)
            values << nick;
        // With no nicks the whole OR part is left out, since an empty IN list is not valid SQL in
        // PostgreSQL.
        auto rows = m_c.run(
            QStringLiteral("SELECT rank, nick, title, price, link FROM ranks WHERE search_seq = ? AND"
                           " (rank = ?%1) ORDER BY rank")
                .arg(nicks.isEmpty()
                         ? QString()
                         : QStringLiteral(" OR nick IN (%1)").arg(placeholders(std::size_t(nicks.size())))),
            values);
        if (!rows)
            return rows.failure();
        while (rows->next()) {
            KeptRow row = KeptRowAt(*rows, 0);
            // A row can be both the seller's best and that of a watched shop. It is copied into
            // `own` first, because the line after next moves it away.
            if (bestRanks[i] && row.rank == *bestRanks[i])
                searches[i].own = row;
            if (nicks.contains(row.nick))
                searches[i].rows.push_back(std::move(row));
        }
    }
    return searches;
}

// The seller's best row of each search in one statement, where watchedRows asks once per search.
// The left join keeps searches without such a row.
Result<std::vector<WatchedSearch>> CheckSeries::bestRows(const Check &check, std::optional<QDate> since) {
    auto q = m_c.run(
        QStringLiteral("SELECT s.seq, s.started_at, CASE WHEN ") + ComparableSql(QStringLiteral("s")) +
            QStringLiteral(" THEN 1 ELSE 0 END, r.rank, r.nick, r.title, r.price, r.link FROM searches s"
                           " LEFT JOIN ranks r ON r.search_seq = s.seq AND r.rank = s.best_rank"
                           " WHERE s.keyword = ? AND s.popular = ? AND s.seller = ? AND s.device = ? AND "
                           "s.started_at >= ?"
                           " ORDER BY s.started_at, s.seq"),
        {check.keyword(), check.popular() ? 1 : 0, check.seller(), DeviceWord(check.device()),
         sinceMs(since)});
    if (!q)
        return q.failure();
    std::vector<WatchedSearch> searches;
    while (q->next()) {
        WatchedSearch s;
        s.seq = q->value(0).toLongLong();
        s.startedUtc = fromMs(q->value(1));
        s.comparable = q->value(2).toInt() != 0;
        // Null when the search has no best rank or the row of that rank is not in `ranks`; `own`
        // then stays empty. The row's columns begin at 3, after the number, the time and the
        // comparable flag.
        if (!q->value(3).isNull())
            s.own = KeptRowAt(*q, 3);
        searches.push_back(std::move(s));
    }
    return searches;
}

// Hands each row of the given shops, from search `fromSeq` on, to `take` as the shop's index in
// `nicks`, the search number, the rank and the page. It does not know which searches the caller
// wants and promises no order, so callers filter the rows and pick the best rank themselves.
Done CheckSeries::shopRows(const QStringList &nicks, qint64 fromSeq,
                           const std::function<void(std::size_t, qint64, int, int)> &take) {
    // No shops means no rows, and it also avoids a statement with an empty IN list.
    if (nicks.isEmpty())
        return {};
    QHash<QString, std::size_t> shopOf;
    QVariantList values;
    for (qsizetype k = 0; k < nicks.size(); ++k) {
        shopOf.insert(nicks[k], std::size_t(k));
        values << text(nicks[k]);
    }
    // Bound last because its placeholder stands after the list of nicks.
    values << fromSeq;
    auto rows = m_c.run(QStringLiteral("SELECT nick, search_seq, rank, page FROM ranks"
                                       " WHERE nick IN (%1) AND search_seq >= ?")
                            .arg(placeholders(std::size_t(nicks.size()))),
                        values);
    if (!rows)
        return rows.failure();
    while (rows->next())
        if (const auto shop = shopOf.constFind(rows->value(0).toString()); shop != shopOf.constEnd())
            take(*shop, rows->value(1).toLongLong(), rows->value(2).toInt(), rows->value(3).toInt());
    return {};
}

// A row that is not kept gives a null text and no failure, so the caller can't tell it from a row
// whose title is null.
Result<QString> CheckSeries::rowTitle(qint64 searchSeq, int rank) {
    auto q = m_c.run(QStringLiteral("SELECT title FROM ranks WHERE search_seq = ? AND rank = ?"),
                     {searchSeq, rank});
    if (!q)
        return q.failure();
    return q->next() ? q->value(0).toString() : QString();
}

} // namespace shoprank
