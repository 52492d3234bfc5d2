// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Recording a search as it goes: when it ran, what for, how far it got, how it ended, and the rows that
// matter (the first 100 ranks, every row of the seller and of the shops the user tracks). Written page by
// page, one transaction per page, so a search killed half-way keeps its pages.

#include "base/Check.h"
#include "base/RankedPage.h"
#include "base/Result.h"
#include "base/SearchEnd.h"
#include "store/StoreConnection.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace shoprank {

class SearchLog {
public:
    explicit SearchLog(StoreConnection &connection) : m_c(connection) {}

    // Its id (a UUID), then each page's rows worth keeping and the page's place in the search in one
    // transaction, then how it ended and how many pages it read.
    Result<QString> beginSearch(const Check &check, const QDateTime &startedUtc);
    Done recordPage(const QString &searchId, const RankedPage &page);
    // `problem`: why it ended without an answer, in words, for a person looking at it later.
    Done endSearch(const QString &searchId, SearchEnd why, int pagesRead, const QDateTime &endedUtc,
                   const QString &problem = {});

    // A search of the past, with the seller's ranks only: for history lines older than the database.
    struct ImportedSearch {
        Check check;
        QDateTime startedUtc;
        struct Rank {
            int rank = 0;
            int page = 0;
        };
        std::vector<Rank> ranks;
    };
    Done importSearches(const std::vector<ImportedSearch> &searches);

private:
    Result<qint64> seqOf(const QString &searchId);
    // The search recorded from here on, and the tracked shops as it started.
    Done follow(const QString &searchId);

    StoreConnection &m_c;
};

} // namespace shoprank
