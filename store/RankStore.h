// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Result.h"
#include "store/CheckList.h"
#include "store/CheckSeries.h"
#include "store/Moves.h"
#include "store/NoteBook.h"
#include "store/OverviewQuery.h"
#include "store/PostgresWaits.h"
#include "store/SearchLog.h"
#include "store/StoreConnection.h"
#include "store/StoreSync.h"
#include "store/StoredSettings.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace shoprank {

// The rank database: every search, kept (when it ran, what for, how far it got, how it ended, and the rows
// that matter), the list of checks, the notes and the shared settings. A RankStore opens one connection,
// makes or updates the schema, and hands out the classes that do what the callers do over that connection
// (recording a search, the overview, a check's series, ...). Every query of the rank database is in them.
//
// One object is one connection, used from the thread that made it. It moves; the classes it hands out
// hold the connection itself, which does not.
class RankStore {
public:
    // The newest schema this program knows.
    static constexpr int kSchemaVersion = 6;
    static constexpr int kKeptRanks = StoreConnection::kKeptRanks;
    static constexpr int kHighestRank = StoreConnection::kHighestRank;
    static constexpr int kTopShopsKept = StoreConnection::kTopShopsKept;

    enum class Opening {
        CreateOrUpdate, // a missing file is made, an older schema brought up to date
        ReadOnly,       // nothing is made or changed: a missing file is a failure
    };
    // Opens the SQLite database at `path`.
    static Result<RankStore> openSqlite(const QString &path, Opening opening = Opening::CreateOrUpdate);
    // Opens a PostgreSQL database, making or updating its schema.
    static Result<RankStore> openPostgres(const PostgresPlace &place);

    Engine engine() const { return m_c->engine(); }
    const QString &name() const { return m_c->name(); } // the file, or user@host:port/database
    // A number that changes when another connection (another program, another window) has changed the
    // database since the last call; none when the engine cannot tell (PostgreSQL).
    std::optional<qint64> outsideChanges();
    // True when no search is kept yet.
    Result<bool> empty();
    // Runs `work` as one transaction: all that it changes is kept, or none of it when it fails.
    Done inOneTransaction(const std::function<Done()> &work) { return m_c->inOneTransaction(work); }

    StoreConnection &connection() { return *m_c; }
    SearchLog searchLog() { return SearchLog(*m_c); }
    CheckList checkList() { return CheckList(*m_c); }
    StoredSettings settings() { return StoredSettings(*m_c); }
    NoteBook noteBook() { return NoteBook(*m_c); }
    OverviewQuery overviews() { return OverviewQuery(*m_c); }
    CheckSeries series() { return CheckSeries(*m_c); }
    Moves moves() { return Moves(*m_c); }
    StoreSync sync() { return StoreSync(*m_c); }

    using ImportedSearch = SearchLog::ImportedSearch;
    using Sent = StoreSync::Sent;

private:
    explicit RankStore(std::unique_ptr<StoreConnection> connection) : m_c(std::move(connection)) {}
    Result<int> schemaVersion();
    Done checkVersion();
    Done migrate();

    std::unique_ptr<StoreConnection> m_c;
};

} // namespace shoprank
