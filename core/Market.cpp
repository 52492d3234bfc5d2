#include "core/Market.h"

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

} // namespace shoprank
