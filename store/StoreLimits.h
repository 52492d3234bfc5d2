// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What every part of the rank database agrees on: the engines it runs on and how much of a search it keeps.

namespace shoprank {

// The engines the rank database runs on. The schema and every query are the same on both; where the
// engines differ, the difference sits in Dialect (StoreSql_p.h).
enum class Engine { SQLite, PostgreSQL };

struct StoreLimits {
    // Rows below this rank are kept only for the seller and the tracked shops.
    static constexpr int kKeptRanks = 100;
    // No row beyond this rank or page is kept at all (1,600 pages of 40).
    static constexpr int kHighestRank = 65535;
    // The shops of this many first ranks are kept on the search itself, for the market around a keyword.
    static constexpr int kTopShopsKept = 20;
};

} // namespace shoprank
