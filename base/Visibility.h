// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The visibility score: how much of a buyer's attention a check's best rank gets, 0 to 100.
//
// Curve 1: 100 × 0.95^(rank − 1), rounded to a whole number. Buyers read a result list from the top and
// fewer of them reach each next row; each row down keeps 95 % of the attention of the row above it. Rank 1
// scores 100, rank 10 scores 63, the last of page 1 (rank 40) 14, rank 100 scores 1. A shop not found in
// the pages searched scores 0; a search that failed or could not tell has no score and is left out.
// A group's and all checks' score is the mean of their checks' scores.
//
// The curve has a number, kept with every search in the rank database and beside every score written out
// (JSON "visibilityCurve"), so that a later curve never passes for the same figure as an earlier one: a
// search is scored with the curve kept with it, and a change is told only between scores of one curve.

#include <cmath>
#include <optional>
#include <vector>

namespace shoprank {

inline constexpr int kVisibilityCurve = 1;

// The score of one check's best rank; none found: 0.
inline int VisibilityOfRank(std::optional<int> best) {
    if (!best || *best < 1)
        return 0;
    return int(std::lround(100.0 * std::pow(0.95, *best - 1)));
}

// The score of a best rank under the curve a search was scored with: none under a curve this program does
// not know (a newer one wrote it), rather than a figure of another curve passed off as that one.
inline std::optional<int> VisibilityOfRank(std::optional<int> best, int curve) {
    if (curve != kVisibilityCurve)
        return std::nullopt;
    return VisibilityOfRank(best);
}

// The mean of the scores given; none when there are none.
inline std::optional<int> MeanVisibility(const std::vector<int> &scores) {
    if (scores.empty())
        return std::nullopt;
    double sum = 0;
    for (const int s : scores)
        sum += s;
    return int(std::lround(sum / double(scores.size())));
}

// A list's score and its change: each check's score now, and before when it had a comparable search.
struct CheckVisibility {
    int now = 0;
    std::optional<int> before;
};
struct Visibility {
    std::optional<int> score;  // the mean of every check's score now; none: no check has one
    std::optional<int> change; // the mean now less the mean before, of the checks that have both
};

inline Visibility VisibilityOf(const std::vector<CheckVisibility> &checks) {
    std::vector<int> now;
    std::vector<int> sameNow;
    std::vector<int> before;
    for (const CheckVisibility &c : checks) {
        now.push_back(c.now);
        if (c.before) {
            sameNow.push_back(c.now);
            before.push_back(*c.before);
        }
    }
    Visibility v;
    v.score = MeanVisibility(now);
    if (!before.empty())
        v.change = *MeanVisibility(sameNow) - *MeanVisibility(before);
    return v;
}

} // namespace shoprank
