// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/StoredSettings.h"

#include "store/StoreSql_p.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QUuid>

#include <algorithm>
#include <limits>
#include <map>
#include <unordered_map>

namespace shoprank {

using namespace Qt::StringLiterals;

// Reads and writes named texts in the settings table. A name that is not stored gives a success
// without a value, which callers can tell apart from a stored empty text and from a failed query.
Result<std::optional<QString>> StoredSettings::value(const QString &name) {
    auto q = m_c.run(QStringLiteral("SELECT value FROM settings WHERE name = ?"), {name});
    if (!q)
        return q.failure();
    if (!q->next())
        return std::optional<QString>();
    return std::optional<QString>(q->value(0).toString());
}

Done StoredSettings::set(const QString &name, const QString &value) {
    // Insert and replace are one statement, so no lookup is needed first and a name keeps a single
    // row.
    auto done = m_c.run(QStringLiteral("INSERT INTO settings (name, value) VALUES (?, ?)"
                                       " ON CONFLICT (name) DO UPDATE SET value = excluded.value"),
                        {name, text(value)});
    if (!done)
        return done.failure();
    return {};
}

} // namespace shoprank
