// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The market around a keyword, read from the rows every search keeps: who holds the first places and who
// came and went.

#include "store/Trend.h"

#include <QDateTime>
#include <QStringList>

#include <optional>
#include <vector>

namespace shoprank {

inline constexpr int kDefaultRivalTop = 10;

// The shops of the first `top` places of one search, and how they differ from the comparable search
// before (none for the first).
struct RivalsAt {
    QDateTime startedUtc;
    QStringList shops;       // in the order of their best place
    std::vector<int> places; // each shop's best place, beside `shops`
    QStringList entered;     // not among them in the comparable search before
    QStringList left;        // among them before, not now
    bool compared = false;   // there was a comparable search before
};

// Along the searches (oldest first); a search that could not be read whole is left out, as it tells
// nothing about who was there.
std::vector<RivalsAt> RivalsAlong(const std::vector<SearchTop> &searches, int top = kDefaultRivalTop);

// The top shops over time, as 排名走势's 竞争格局 shows them: a row per shop that held one of the first
// places in the searches shown (those of the last search first, by place, then the others by their last time
// there), a column per comparable search, oldest first.
struct RivalsTable {
    enum class Mark {
        None,    // not among them, and not before either
        Held,    // among them, as in the search before
        Entered, // among them, not in the search before
        Left,    // not among them any more
    };
    struct Cell {
        std::optional<int> place;
        Mark mark = Mark::None;
    };
    std::vector<QDateTime> times;
    QStringList shops;
    std::vector<std::vector<Cell>> cells; // [shop][search]
};
RivalsTable RivalsOverTime(const std::vector<RivalsAt> &along, std::size_t lastSearches = 30);

// How a price moved between two searches: of the check's own best row (`who` empty) or of a shop's.
struct PriceMove {
    QString who;
    QString item; // the item's number: a price is compared only with the same item's
    qint64 beforeFen = 0;
    qint64 afterFen = 0;
};

// The prices that moved in the last comparable search of `searches` (oldest first) against the comparable
// one before it: the check's own item, and each watched shop's best row whose item was in the search before
// too. None when there are not two comparable searches.
std::vector<PriceMove> PriceMovesAtLast(const std::vector<WatchedSearch> &searches);

} // namespace shoprank
