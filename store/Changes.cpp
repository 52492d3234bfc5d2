// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/Changes.h"

#include "store/Trend.h"

#include <cstdlib>

namespace shoprank {

// The lambda gives the two-argument overload each search's best rank and whether it counts as
// comparable.
std::vector<Change> ChangesAlong(const std::vector<TrendSearch> &searches) {
    return ChangesAlong(searches, [](const TrendSearch &s) {
        return SearchPoint{s.bestRank(), s.comparable()};
    });
}

} // namespace shoprank
