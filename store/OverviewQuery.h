// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every listed check at a glance, as 我的关键词 shows it.

#include "base/Result.h"
#include "store/Overview.h"
#include "store/StoreConnection.h"

#include <QStringList>
#include <QVariantList>

#include <map>

#include <optional>
#include <vector>

namespace shoprank {

class OverviewQuery {
public:
    explicit OverviewQuery(StoreConnection &connection) : m_c(connection) {}

    // Every listed check (or the listed checks `only`), with its `recent` last searches: read in a fixed
    // number of queries for the whole list, however many checks and tracked shops there are.
    Result<std::vector<CheckOverview>> read(int recent = 30,
                                            const std::optional<std::vector<qint64>> &only = {});

private:
    // The steps of read(), each one statement (or a fixed few) for every check at once.
    Done readRecent(std::vector<CheckOverview> &overviews, int recent, const QString &onlyThese,
                    const QVariantList &ids);
    Done readBestEver(std::vector<CheckOverview> &overviews, const std::map<qint64, std::size_t> &byId,
                      const QString &onlyThese, const QVariantList &ids);
    Done readFurtherBack(std::vector<CheckOverview> &overviews, const std::map<qint64, std::size_t> &byId,
                         int recent);
    Done readLatest(std::vector<CheckOverview> &overviews);
    Done readItemTitles(std::vector<CheckOverview> &overviews);
    Result<QStringList> readTrackedShops(std::vector<CheckOverview> &overviews);
    // The overview's `priced` searches, read for every check at once.
    Done readPrices(std::vector<CheckOverview> &overviews, const QStringList &tracked);

    StoreConnection &m_c;
};

} // namespace shoprank
