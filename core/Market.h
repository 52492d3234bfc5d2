#pragma once

// The market around a keyword, read from the rows every search keeps: who holds the first places and who
// came and went.

#include "store/Trend.h"

#include <QDateTime>
#include <QStringList>

#include <vector>

namespace shoprank {

inline constexpr int kDefaultRivalTop = 10;

// The shops of the first `top` places of one search, and how they differ from the comparable search
// before (none for the first).
struct RivalsAt {
    QDateTime startedUtc;
    QStringList shops;     // in the order of their best place
    QStringList entered;   // not among them in the comparable search before
    QStringList left;      // among them before, not now
    bool compared = false; // there was a comparable search before
};

// Along the searches (oldest first); a search that could not be read whole is left out, as it tells
// nothing about who was there.
std::vector<RivalsAt> RivalsAlong(const std::vector<SearchTop> &searches, int top = kDefaultRivalTop);

} // namespace shoprank
