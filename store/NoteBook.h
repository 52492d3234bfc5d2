// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The seller's dated notes, on a check, a group or every check.

#include "base/Result.h"
#include "store/Overview.h"
#include "store/StoreConnection.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace shoprank {

class NoteBook {
public:
    explicit NoteBook(StoreConnection &connection) : m_c(connection) {}

    // Oldest first; since `since` when given.
    Result<std::vector<Note>> all(std::optional<QDate> since = {});
    // A note made here (its id made too when empty); the note as kept.
    Result<Note> add(Note note);
    Done remove(const QString &id);

private:
    StoreConnection &m_c;
};

} // namespace shoprank
