// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Check.h"
#include "base/SearchEnd.h"
#include "base/Vocabulary.h"
#include "store/Changes.h"

#include <QString>

#include <algorithm>
#include <optional>
#include <vector>

namespace shoprank {

// How one check went.
struct CheckResult {
    Check check;
    SearchEnd end = SearchEnd::Interrupted;
    int pagesRead = 0;
    int pageCount = 0;               // the page total the marketplace announced; 0: not known
    std::vector<int> ranks;          // every rank of the seller, in the order found
    QString bestTitle;               // the title of the seller's best row (an item's title as it is now)
    std::vector<int> suspectPages;   // pages whose list could not be read right
    QString problem;                 // why it ended without an answer, in words
    std::optional<QString> searchId; // in the rank database
    std::optional<Change> change;    // against the comparable search before, when the database could tell

    bool found() const { return !ranks.empty(); }
    std::optional<int> best() const {
        return ranks.empty() ? std::nullopt
                             : std::optional<int>(*std::min_element(ranks.begin(), ranks.end()));
    }
    CheckStatus status() const { return StatusOf(end, found(), !suspectPages.empty()); }
};

// The checks of a run counted as every list counts them.
inline RunCounts CountsOf(const std::vector<CheckResult> &results) {
    RunCounts counts;
    for (const CheckResult &r : results)
        counts.add(r.status(), r.change ? r.change->kind : Change::First);
    return counts;
}

} // namespace shoprank
