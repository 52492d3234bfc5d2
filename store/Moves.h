// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the checks in the database moved: every check seen, and the change of a search against the comparable
// one before it.

#include "base/Result.h"
#include "store/Changes.h"
#include "store/StoreConnection.h"
#include "store/Trend.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace shoprank {

class Moves {
public:
    explicit Moves(StoreConnection &connection) : m_c(connection) {}

    // Every check in the database, the most recently searched first.
    Result<std::vector<CheckSeen>> checksSeen();
    // The change of the search `searchId` against the comparable search before it.
    Result<Change> changeOf(const QString &searchId);
    // For every check its last search and the change against the comparable one before it.
    Result<std::vector<CheckChange>> changes(std::optional<QDate> since = {}, const QString &seller = {});

private:
    StoreConnection &m_c;
};

} // namespace shoprank
