#pragma once

#include <string>
#include <vector>

namespace shoprank {

// One row the result table took from a page: its rank over the whole search and its fields, as the GBK
// bytes they were scraped as.
struct RankedRow {
    int rank = 0;
    bool sellers = false; // the shop the user looks for
    std::string nick;
    std::string title;
    std::string price;
    std::string link;
};

// What one result page added to a search, in rank order. The table makes it; whoever keeps ranks (the
// history file, the rank database) takes it from there without knowing the table.
struct RankedPage {
    int page = 0; // the page's number in the search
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
