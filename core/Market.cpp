#include "core/Market.h"

#include "base/Vocabulary.h"

#include <optional>

namespace shoprank {

std::vector<RivalsAt> RivalsAlong(const std::vector<SearchTop> &searches, int top) {
    std::vector<RivalsAt> along;
    along.reserve(searches.size());
    std::optional<QStringList> before;
    for (const SearchTop &search : searches) {
        if (!search.comparable)
            continue;
        RivalsAt at;
        at.startedUtc = search.startedUtc;
        for (const TopRow &row : search.rows)
            if (row.rank <= top && !row.nick.isEmpty() && !at.shops.contains(row.nick))
                at.shops << row.nick;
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
        before = along.back().shops;
    }
    return along;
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
        const std::optional<qint64> earlier = item.isEmpty() ? std::nullopt : priceOf(before, item);
        if (after && earlier && *after != *earlier)
            moves.push_back({who, item, *earlier, *after});
    };
    if (now.own)
        compare(QString(), *now.own);
    // Each shop's best row: the rows come by rank.
    QStringList seen;
    for (const KeptRow &row : now.rows) {
        if (seen.contains(row.nick))
            continue;
        seen << row.nick;
        compare(row.nick, row);
    }
    return moves;
}

} // namespace shoprank
