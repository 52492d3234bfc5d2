// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Result.h"
#include "store/RankStore.h"

#include <QString>

#include <chrono>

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

// The address, or why it is not one. A message never repeats what was given: an address may carry a
// password (refused: it would end up in a shell history, a crontab or a process list), and whatever
// stands before "@" is treated as secret.
Result<SharedAddress> ParseSharedAddress(const QString &text);

// Opens the shared store; no answer of it may take longer than `timeout`.
Result<RankStore> OpenSharedStore(const SharedAddress &address,
                                  std::chrono::seconds timeout = std::chrono::seconds(30));

} // namespace shoprank
