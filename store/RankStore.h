// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Check.h"
#include "base/RankedPage.h"
#include "base/Result.h"
#include "base/SearchEnd.h"
#include "store/Changes.h"
#include "store/Overview.h"
#include "store/PostgresWaits.h"
#include "store/Trend.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSqlDatabase;
class QSqlQuery;

namespace shoprank {

class StatementDeadline;

// The engines the rank database runs on. The schema and every query are the same on both; where the
// engines differ, the difference sits in Dialect (RankStore.cpp).
enum class Engine { SQLite, PostgreSQL };

// Every search, kept: when it ran, what for, how far it got, how it ended, and the rows that matter (the
// first 100 ranks, every row of the seller and of the shops the user tracks). Written page by page as
// the search goes, one transaction per page, so a search killed half-way keeps its pages. Every query of
// the rank database is here; the rest of the program asks the store.
//
// One object is one connection, used from the thread that made it.
class RankStore {
public:
    // The newest schema this program knows.
    static constexpr int kSchemaVersion = 5;
    // Rows below this rank are kept only for the seller and the tracked shops.
    static constexpr int kKeptRanks = 100;
    // No row beyond this rank or page is kept at all (1,600 pages of 40): the trend reads a row as one
    // number with 16 bits each for rank and page.
    static constexpr int kHighestRank = 65535;
    // The shops of this many first ranks are kept on the search itself, for the market around a keyword.
    static constexpr int kTopShopsKept = 20;

    enum class Opening {
        CreateOrUpdate, // a missing file is made, an older schema brought up to date
        ReadOnly,       // nothing is made or changed: a missing file is a failure
    };
    // Opens the SQLite database at `path`.
    static Result<RankStore> openSqlite(const QString &path, Opening opening = Opening::CreateOrUpdate);
    // Opens a PostgreSQL database, making or updating its schema.
    static Result<RankStore> openPostgres(const PostgresPlace &place);

    RankStore(RankStore &&other) noexcept;
    RankStore &operator=(RankStore &&other) noexcept;
    RankStore(const RankStore &) = delete;
    RankStore &operator=(const RankStore &) = delete;
    ~RankStore();

    Engine engine() const { return m_engine; }
    // A number that changes when another connection (another program, another window) has changed the
    // database since the last call; none when the engine cannot tell (PostgreSQL).
    std::optional<qint64> outsideChanges();
    const QString &name() const { return m_name; } // the file, or user@host:port/database

    // Writing a search as it goes: its id (a UUID), then each page's rows worth keeping and the page's
    // place in the search in one transaction, then how it ended and how many pages it read.
    Result<QString> beginSearch(const Check &check, const QDateTime &startedUtc);
    Done recordPage(const QString &searchId, const RankedPage &page);
    // `problem`: why it ended without an answer, in words, for a person looking at it later.
    Done endSearch(const QString &searchId, SearchEnd why, int pagesRead, const QDateTime &endedUtc,
                   const QString &problem = {});

    // The shops whose rows are kept in every search, whatever their rank.
    Result<QSet<QString>> trackedShops();
    Done track(const QString &nick);
    Done untrack(const QString &nick);

    // True when no search is kept yet.
    Result<bool> empty();

    // The list of checks, in the order they were added; of one group only when `group` is given.
    Result<std::vector<ListedCheck>> listedChecks(const std::optional<QString> &group = std::nullopt);
    // Adds a check to the list; one already there keeps its place and takes the group. Its number.
    Result<qint64> addCheck(const Check &check, const QString &group = {});
    // Adds the checks not in the list yet; how many were new.
    Result<int> addChecks(const std::vector<Check> &checks, const QString &group = {});
    // Adds the checks not listed yet and sets the group of those listed; how many were added.
    Result<int> putChecks(const std::vector<ListedCheck> &checks);
    // Runs `work` as one transaction: all that it changes is kept, or none of it when it fails.
    Done inOneTransaction(const std::function<Done()> &work);
    Done updateCheck(qint64 id, const Check &check, const QString &group);
    Done removeCheck(qint64 id);
    // The groups in use, sorted.
    Result<QStringList> groups();

    // Every listed check at a glance (or the listed checks `only`), with its `recent` last searches: read in
    // a few queries for the whole list, not one per check.
    Result<std::vector<CheckOverview>> overview(int recent = 30,
                                                const std::optional<std::vector<qint64>> &only = {});

    // A setting the window and the command line share (the alert rules, the schedule), as stored text.
    Result<std::optional<QString>> setting(const QString &name);
    Done setSetting(const QString &name, const QString &value);

    // The seller's notes, oldest first; since `since` when given.
    Result<std::vector<Note>> notes(std::optional<QDate> since = {});
    // A note made here (its id made too when empty); the note as kept.
    Result<Note> addNote(Note note);
    Done removeNote(const QString &id);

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

    // The searches of one check since `since` (a local date; none: all), with the tracked shops beside
    // them: `tracked` names them; none: the store's own list (a shared store is read with the list of the
    // machine reading it).
    Result<Trend> trend(const Check &check, std::optional<QDate> since = {},
                        const std::optional<QStringList> &tracked = std::nullopt);
    // The rows of the first `top` ranks (at most kKeptRanks) of every search of a check since `since`,
    // oldest first: the market around the keyword.
    Result<std::vector<SearchTop>> topRows(const Check &check, int top, std::optional<QDate> since = {});
    // The searches of many checks at once, each check's as trend() gives them (every search, with the
    // tracked shops beside), in the order of `checks`: read in a few queries however many checks there are.
    // `tracked` names the shops and since when each is tracked; none: the store's own list.
    Result<std::vector<Trend>>
    trends(const std::vector<Check> &checks,
           const std::optional<std::vector<std::pair<QString, QDateTime>>> &tracked = std::nullopt);
    // The searches of other checks of an item's keyword and mode before `before` (invalid: all), with where
    // the item stood in their kept rows: its past from before it was tracked, one search a run.
    Result<std::vector<TrendSearch>> itemPast(const Check &check, const QDateTime &before,
                                              std::optional<QDate> since = {});
    // A search's row at `rank`, and the best row of an item in it; none when it was not kept.
    Result<std::optional<KeptRow>> keptRow(qint64 searchSeq, int rank);
    Result<std::optional<KeptRow>> itemRow(qint64 searchSeq, const QString &itemId);
    // The `newest` searches of a check, oldest first, each with its own best row and the rows of the shops
    // `nicks`: what the prices are compared on.
    Result<std::vector<WatchedSearch>> watchedRows(const Check &check, const QStringList &nicks, int newest);
    // Every search of a check since `since` (a local date; none: all), oldest first, with its own best row
    // (`own`; none where it was not found, or its row was not kept): which item held the rank, its title
    // and price.
    Result<std::vector<WatchedSearch>> bestRows(const Check &check, std::optional<QDate> since = {});
    // The title of a search's row at `rank`; empty when there is none.
    Result<QString> rowTitle(qint64 searchSeq, int rank);
    // The shops tracked, and since when.
    Result<std::vector<std::pair<QString, QDateTime>>> trackedSince();
    // Every check in the database, the most recently searched first.
    Result<std::vector<CheckSeen>> checksSeen();
    // The change of the search `searchId` against the comparable search before it.
    Result<Change> changeOf(const QString &searchId);
    // For every check its last search and the change against the comparable one before it.
    Result<std::vector<CheckChange>> changes(std::optional<QDate> since = {}, const QString &seller = {});

    // Sends the notes made or removed here since the last time, by their id, then the searches that `shared`
    // lacks, oldest first, each with its rows, and marks them sent. A search still running (no end, begun
    // less than six hours ago) waits for the next time. Sending is idempotent: a note or a search sent twice
    // is stored once, and a later sending brings the shared copy up to date. `stop` is asked between two
    // searches; when it says so, the rest wait.
    struct Sent {
        int sent = 0;
        int left = 0; // still waiting
        // Why the rest wait, in the words of the store that failed: this one (localFailure) or the shared.
        std::optional<QString> problem;
        bool localFailure = false;
        bool stopped = false; // `stop` said so
        int notesSent = 0;    // notes made or removed here, sent before the searches
    };
    Sent sendUnsentTo(RankStore &shared, const std::function<bool()> &stop = {});
    // How many searches wait to be sent.
    Result<int> unsentCount();

private:
    class Transaction;
    RankStore() = default;
    QSqlDatabase db() const;
    // Runs `sql` with `values` bound in order; the query, or its own error.
    Result<QSqlQuery> run(const QString &sql, const QVariantList &values = {});
    // `column`, a text, as an expression giving its UTF-8 bytes.
    QString bytesOf(const QString &column) const;
    Result<int> schemaVersion();
    Done checkVersion();
    Done migrate();
    Result<qint64> seqOf(const QString &searchId);
    // The notes part of sendUnsentTo; false when it failed (`result` says why).
    bool sendNotesTo(RankStore &shared, Sent &result);
    // The overview's `priced` searches, read for every check at once.
    Done readPrices(std::vector<CheckOverview> &overviews, const QStringList &tracked);

    QString m_connection;
    QString m_name;
    Engine m_engine = Engine::SQLite;
    std::chrono::seconds m_timeout{30};
    std::unique_ptr<StatementDeadline> m_deadline; // of a PostgreSQL connection's statements
    int m_transactionDepth = 0;                    // transactions open, the outermost one real
    bool m_innerFailed = false; // a transaction inside the real one ended without committing

    // The search being recorded, and the tracked shops as it started, so a page does not read them again.
    struct Current {
        QString id;
        qint64 seq = 0;
    };
    Current m_current;
    QSet<QString> m_tracked;
};

} // namespace shoprank
