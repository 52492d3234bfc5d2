// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The settings the window and the command line share (the alert rules, the schedule), as stored text.

#include "base/Result.h"
#include "store/StoreConnection.h"
#include <QString>

#include <optional>

namespace shoprank {

class StoredSettings {
public:
    explicit StoredSettings(StoreConnection &connection) : m_c(connection) {}

    Result<std::optional<QString>> value(const QString &name);
    Done set(const QString &name, const QString &value);

private:
    StoreConnection &m_c;
};

} // namespace shoprank
