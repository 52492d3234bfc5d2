// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The list of checks the window's 我的关键词 shows and a batch runs, in groups; and the shops tracked beside
// every check.

#include "base/Check.h"
#include "base/Result.h"
#include "store/Overview.h"
#include "store/StoreConnection.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace shoprank {

class CheckList {
public:
    explicit CheckList(StoreConnection &connection) : m_c(connection) {}

    // The list of checks, in the order they were added; of one group only when `group` is given.
    Result<std::vector<ListedCheck>> listedChecks(const std::optional<QString> &group = std::nullopt);
    // Adds a check to the list; one already there keeps its place and takes the group. Its number.
    Result<qint64> addCheck(const Check &check, const QString &group = {});
    // Adds the checks not in the list yet; how many were new.
    Result<int> addChecks(const std::vector<Check> &checks, const QString &group = {});
    // Adds the checks not listed yet and sets the group of those listed; how many were added.
    Result<int> putChecks(const std::vector<ListedCheck> &checks);
    Done updateCheck(qint64 id, const Check &check, const QString &group);
    Done removeCheck(qint64 id);
    // The groups in use, sorted.
    Result<QStringList> groups();

    // The shops whose rows are kept in every search, whatever their rank; and since when each is.
    Result<QSet<QString>> trackedShops();
    Result<std::vector<std::pair<QString, QDateTime>>> trackedSince();
    Done track(const QString &nick);
    Done untrack(const QString &nick);

private:
    StoreConnection &m_c;
};

} // namespace shoprank
