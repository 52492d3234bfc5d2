// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Market.h"

#include "base/Vocabulary.h"

#include <optional>

namespace shoprank {

// Compares each comparable search with the comparable one before it, however many unreadable ones
// lie between. With `top` 3, a search holding A, B, C, then a skipped one, then B, D, A gives the
// last one `entered` D and `left` C.
std::vector<RivalsAt> RivalsAlong(const std::vector<SearchTop> &searches, int top) {
    std::vector<RivalsAt> along;
    along.reserve(searches.size());
    // Empty until the first comparable search is done, which tells "no search before" from "a
    // search before with no shop in the first places".
    std::optional<QStringList> before;
    for (const SearchTop &search : searches) {
        if (!search.comparable)
            continue;
        RivalsAt at;
        at.startedUtc = search.startedUtc;
        at.shops.reserve(qsizetype(search.rows.size()));
        at.places.reserve(search.rows.size());
        // Relies on the rows coming by rank: a shop's first row is its best place and its later
        // rows are passed over. `shops` and `places` grow together, so one index serves both.
        for (const TopRow &row : search.rows)
            if (row.rank <= top && !row.nick.isEmpty() && !at.shops.contains(row.nick)) {
                at.shops << row.nick;
                at.places.push_back(row.rank);
            }
        if (before) {
            at.compared = true;
            for (const QString &shop : at.shops)
                if (!before->contains(shop))
                    at.entered << shop;
            for (const QString &shop : *before)
                if (!at.shops.contains(shop))
                    at.left << shop;
        }
        along.push_back(std::move(at));
        // Read back from `along`, as `at` has been moved from.
        before = along.back().shops;
    }
    return along;
}

RivalsTable RivalsOverTime(const std::vector<RivalsAt> &along, std::size_t lastSearches) {
    RivalsTable table;
    // The test keeps the unsigned subtraction from wrapping: 40 searches with 30 asked for start
    // at 10, and 12 searches start at 0.
    const std::size_t from = along.size() > lastSearches ? along.size() - lastSearches : 0;
    // The shops of the last search by place, then the others, the most recently there first.
    for (std::size_t i = along.size(); i-- > from;)
        for (const QString &shop : along[i].shops)
            if (!table.shops.contains(shop))
                table.shops << shop;
    table.cells.assign(std::size_t(table.shops.size()), {});
    for (std::size_t i = from; i < along.size(); ++i) {
        const RivalsAt &at = along[i];
        table.times.push_back(at.startedUtc);
        for (qsizetype s = 0; s < table.shops.size(); ++s) {
            RivalsTable::Cell cell;
            const qsizetype k = at.shops.indexOf(table.shops[s]);
            if (k >= 0) {
                cell.place = at.places[std::size_t(k)];
                cell.mark = at.entered.contains(table.shops[s]) ? RivalsTable::Mark::Entered
                                                                : RivalsTable::Mark::Held;
            } else if (at.left.contains(table.shops[s])) {
                // Shown only in the first search without the shop; later ones leave the cell at
                // None, since `left` looks back one search. The first column shown may also carry
                // marks, worked out against a search before the window.
                cell.mark = RivalsTable::Mark::Left;
            }
            table.cells[std::size_t(s)].push_back(cell);
        }
    }
    return table;
}

namespace {

// The price of `item` in a search: its own row's, or a watched shop's row of it.
std::optional<qint64> priceOf(const WatchedSearch &search, const QString &item) {
    if (search.own && search.own->item() == item)
        return PriceFen(search.own->price);
    for (const KeptRow &row : search.rows)
        if (row.item() == item)
            return PriceFen(row.price);
    return std::nullopt;
}

} // namespace

std::vector<PriceMove> PriceMovesAtLast(const std::vector<WatchedSearch> &searches) {
    std::vector<const WatchedSearch *> comparable;
    for (auto s = searches.rbegin(); s != searches.rend() && comparable.size() < 2; ++s)
        if (s->comparable)
            comparable.push_back(&*s);
    if (comparable.size() < 2)
        return {};
    const WatchedSearch &now = *comparable[0];
    const WatchedSearch &before = *comparable[1];
    std::vector<PriceMove> moves;
    const auto compare = [&](const QString &who, const KeptRow &row) {
        const QString item = row.item();
        const std::optional<qint64> after = PriceFen(row.price);
        // Without an item number there is nothing to match, and two rows lacking one would
        // otherwise pass for the same item.
        const std::optional<qint64> earlier = item.isEmpty() ? std::nullopt : priceOf(before, item);
        if (after && earlier && *after != *earlier)
            moves.push_back({who, item, *earlier, *after});
    };
    if (now.own)
        compare(QString(), *now.own);
    // Each shop's best row: the rows come by rank.
    QStringList seen;
    // If a shop's best row has an item the search before did not hold, the shop yields no move;
    // its lower rows are not tried instead.
    for (const KeptRow &row : now.rows) {
        if (seen.contains(row.nick))
            continue;
        seen << row.nick;
        compare(row.nick, row);
    }
    return moves;
}

} // namespace shoprank
