#pragma once

#include "store/RankStore.h"

#include <QString>

#include <chrono>
#include <optional>
#include <variant>

namespace shoprank {

// Where the shared store is: postgresql://user@host:port/dbname, with ?sslmode=require (or another libpq
// sslmode) when TLS is wanted. There is no password in it: libpq reads it from ~/.pgpass, PGPASSFILE or
// PGPASSWORD, as every PostgreSQL client does.
struct SharedAddress {
    QString user;
    QString host;
    int port = 5432;
    QString database;
    QString sslmode;

    QString text() const; // the address, for messages (it holds no secret)
};

// The address, or why it is not one (a password in it is refused: it would end up in a shell history, a
// crontab or a process list).
std::variant<SharedAddress, QString> ParseSharedAddress(const QString &text);

// The `central=` line of shoprank.conf in `dataFolder`, if there is one.
std::optional<QString> ConfiguredSharedAddress(const QString &dataFolder);

// Opens the shared store, waiting at most `connectTimeout` for the server.
RankStore OpenSharedStore(const SharedAddress &address,
                          std::chrono::seconds connectTimeout = std::chrono::seconds(5));

// Sends the searches of the local store that the shared one does not have yet, oldest first, each with
// its rows, and marks them sent. A search that is still running (no end, begun less than six hours ago)
// waits for the next time. Sending is idempotent: a search sent twice is stored once, and a later sending
// brings the shared copy up to date.
struct SyncResult {
    int sent = 0;
    int left = 0; // still waiting, after a failure
    std::optional<QString> problem;
};
SyncResult SendUnsent(RankStore &local, RankStore &shared);

} // namespace shoprank
