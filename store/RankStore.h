#pragma once

#include "scrape/RankedPage.h"
#include "scrape/SearchEnd.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace shoprank {

// The engines the rank database runs on. The schema and every query are the same on both; where the
// engines differ, the difference sits in Dialect (RankStore.cpp).
enum class Engine { SQLite, PostgreSQL };

// What a search was for, as the rank database keeps it.
struct SearchKey {
    QString keyword;
    bool popular = false;
    QString seller;
};

// How a search ended, as stored: the names are the database's, never shown as they are.
QString OutcomeName(SearchEnd why);

// Every search, kept: when it ran, what for, how far it got, how it ended, and the rows that matter (the
// first 100 ranks, every row of the seller and of the shops the user tracks). Written page by page as
// the search goes, one transaction per page, so a search killed half-way keeps its pages.
//
// One object is one connection, used from the thread that made it.
class RankStore {
public:
    // The newest schema this program knows.
    static constexpr int kSchemaVersion = 1;
    // Rows below this rank are kept only for the seller and the tracked shops.
    static constexpr int kKeptRanks = 100;
    // No row beyond this rank or page is kept at all (1,600 pages of 40): the trend reads a row as one
    // number with 16 bits each for rank and page.
    static constexpr int kHighestRank = 65535;

    // Opens (and creates, or brings up to date) the SQLite database at `path`.
    static RankStore openSqlite(const QString &path);
    // Opens a PostgreSQL database; `options` are libpq connection options ("connect_timeout=5 ...").
    static RankStore openPostgres(const QString &host, int port, const QString &database, const QString &user,
                                  const QString &options);

    RankStore(RankStore &&other) noexcept;
    RankStore &operator=(RankStore &&other) noexcept;
    RankStore(const RankStore &) = delete;
    RankStore &operator=(const RankStore &) = delete;
    ~RankStore();

    // False when the database could not be opened, is of a newer schema, or broke; problem() says why.
    bool usable() const { return m_usable; }
    const QString &problem() const { return m_problem; }
    Engine engine() const { return m_engine; }
    const QString &name() const { return m_name; } // the file, or user@host/database
    // True when the database was created by this opening (nothing was in it before).
    bool created() const { return m_created; }

    // A new search; its id (a UUID), or nothing when it could not be written.
    std::optional<QString> beginSearch(const SearchKey &key, const QDateTime &startedUtc);
    // The rows of one page worth keeping, and the page's place in the search, in one transaction.
    bool recordPage(const QString &searchId, const RankedPage &page);
    bool endSearch(const QString &searchId, SearchEnd why, const QDateTime &endedUtc);

    // The shops whose rows are kept in every search, whatever their rank.
    QSet<QString> trackedShops();
    bool track(const QString &nick);
    bool untrack(const QString &nick);

    // A search of the past, with the seller's ranks only: for history lines older than the database.
    struct ImportedSearch {
        SearchKey key;
        QDateTime startedUtc;
        struct Rank {
            int rank = 0;
            int page = 0;
        };
        std::vector<Rank> ranks;
    };
    bool importSearches(const std::vector<ImportedSearch> &searches);

    // For the queries of trend and changes.
    QString connectionName() const { return m_connection; }

private:
    RankStore() = default;
    bool fail(const QString &what);
    bool checkVersion();
    bool migrate();
    bool exec(const QString &sql);
    bool beginWrite();
    bool commit();
    void rollback();

    QString m_connection;
    QString m_name;
    QString m_problem;
    Engine m_engine = Engine::SQLite;
    bool m_usable = false;
    bool m_created = false;
    // The database's number of a search.
    std::optional<qint64> seqOf(const QString &searchId);

    // The search being recorded, and the tracked shops as it started, so a page does not read them again.
    struct Current {
        QString id;
        qint64 seq = 0;
    };
    Current m_current;
    QSet<QString> m_tracked;
};

} // namespace shoprank
