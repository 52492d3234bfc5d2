#include "store/Changes.h"

#include "store/Trend.h"

#include <cstdlib>

namespace shoprank {

bool Change::moved(int threshold) const {
    switch (kind) {
    case Up:
    case Down:
        return places >= threshold;
    case New:
    case Lost:
    case Uncertain:
        return true;
    default:
        return false;
    }
}

Change ChangeBetween(const std::optional<std::optional<int>> &previousBest, const std::optional<int> &best,
                     bool certain) {
    Change change;
    change.best = best;
    if (!best && !certain) {
        change.kind = Change::Uncertain;
        if (previousBest)
            change.previousBest = *previousBest;
        return change;
    }
    if (!previousBest) {
        change.kind = Change::First;
        return change;
    }
    change.previousBest = *previousBest;
    if (!*previousBest && !best)
        change.kind = Change::Same;
    else if (!*previousBest)
        change.kind = Change::New;
    else if (!best)
        change.kind = Change::Lost;
    else if (*best == **previousBest)
        change.kind = Change::Same;
    else {
        change.kind = *best < **previousBest ? Change::Up : Change::Down;
        change.places = std::abs(**previousBest - *best);
    }
    return change;
}

std::vector<Change> ChangesAlong(const std::vector<TrendSearch> &searches) {
    std::vector<Change> changes;
    changes.reserve(searches.size());
    std::optional<std::optional<int>> baseline;
    for (const TrendSearch &s : searches) {
        changes.push_back(ChangeBetween(baseline, s.bestRank(), s.comparable()));
        if (s.comparable())
            baseline = s.bestRank();
    }
    return changes;
}

} // namespace shoprank
