#pragma once

#include "base/Check.h"
#include "base/SearchEnd.h"
#include "store/Changes.h"

#include <QString>

#include <algorithm>
#include <optional>
#include <vector>

namespace shoprank {

// What a check came to, at a glance.
enum class CheckStatus {
    Found,     // the seller's shop is in the results
    NotFound,  // every page read, and read right, without the shop
    Failed,    // a page could not be fetched or read: whatever was found before is no full answer
    Uncertain, // not found, but a page could not be read right: no verdict
    Stopped,   // stopped before the end
};

// How one check went.
struct CheckResult {
    Check check;
    SearchEnd end = SearchEnd::Interrupted;
    int pagesRead = 0;
    int pageCount = 0;               // the page total the marketplace announced; 0: not known
    std::vector<int> ranks;          // every rank of the seller, in the order found
    std::vector<int> suspectPages;   // pages whose list could not be read right
    QString problem;                 // why it ended without an answer, in words
    std::optional<QString> searchId; // in the rank database
    std::optional<Change> change;    // against the comparable search before, when the database could tell

    bool found() const { return !ranks.empty(); }
    std::optional<int> best() const {
        return ranks.empty() ? std::nullopt
                             : std::optional<int>(*std::min_element(ranks.begin(), ranks.end()));
    }
    CheckStatus status() const {
        if (IsFailure(end))
            return CheckStatus::Failed;
        if (found())
            return end == SearchEnd::Stopped ? CheckStatus::Stopped : CheckStatus::Found;
        if (end == SearchEnd::Stopped || end == SearchEnd::Interrupted)
            return CheckStatus::Stopped;
        return suspectPages.empty() ? CheckStatus::NotFound : CheckStatus::Uncertain;
    }
};

} // namespace shoprank
