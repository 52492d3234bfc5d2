// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

namespace shoprank {

// One row the result table took from a page: its place over the whole search and its fields, every
// character as the page had it.
struct RankedRow {
    int rank = 0;
    // The shop (or item) the user looks for. Never an advertisement: an advertisement is no rank.
    bool sellers = false;
    QString nick;
    QString title;
    QString price;
    QString link;
    // The page marks the item as an advertisement: it keeps its place in the list, but counts as nobody's
    // rank (not the seller's, an item's or a rival's).
    bool ad = false;
};

// What one result page added to a search, in rank order. The table makes it; whoever keeps ranks (the
// history file, the rank database) takes it from there without knowing the table.
struct RankedPage {
    int page = 0;      // the page's number in the search
    int pageCount = 0; // the page total this page announced
    // The page's result list could not be read as it should: no item in it, or most items without a link
    // or a nick. A "not found" that rests on such a page is no verdict.
    bool suspect = false;
    std::vector<RankedRow> rows;

    std::vector<int> sellerRanks() const {
        std::vector<int> ranks;
        for (const RankedRow &row : rows)
            if (row.sellers)
                ranks.push_back(row.rank);
        return ranks;
    }
};

} // namespace shoprank
