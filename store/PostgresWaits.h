// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every wait on a PostgreSQL server bounded with libpq's own means, on the one connection concerned. libpq
// bounds its connecting (connect_timeout) and a peer that vanishes (keep-alives, tcp_user_timeout), but a
// server or proxy that accepts the connection and then says nothing would hold a statement for ever.

#include "base/Result.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using PGconn = struct pg_conn;

namespace shoprank {

// Where a PostgreSQL store is and how long any of its answers may take.
struct PostgresPlace {
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString sslmode; // empty: libpq's default
    // No answer within this time is a failure: a server or proxy that accepts the connection and then
    // says nothing never holds a run for ever.
    std::chrono::seconds timeout{30};
};

// Connects as Qt's driver will and asks the server one trivial thing, with libpq's asynchronous calls and
// a deadline: a server that takes the log-in and then says nothing is found out here, before a driver
// that waits without end is handed the connection.
Done ProbePostgres(const PostgresPlace &place);

// The deadline of the statement running on one connection: when it passes, the statement is cancelled
// (PQcancel, as psql's Ctrl-C does); if the server does not answer even that, this connection's own
// socket is shut down, so the wait on it ends. Nothing else of the process is touched.
class StatementDeadline {
public:
    explicit StatementDeadline(PGconn *connection);
    ~StatementDeadline();
    StatementDeadline(const StatementDeadline &) = delete;
    StatementDeadline &operator=(const StatementDeadline &) = delete;

    // A statement starts: it may take `allowed`.
    void arm(std::chrono::steady_clock::duration allowed);
    // It ended; true when the deadline had passed and it was cancelled.
    bool disarm();

private:
    void run();

    PGconn *m_connection;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::chrono::steady_clock::time_point m_deadline = std::chrono::steady_clock::time_point::max();
    bool m_armed = false;
    bool m_cancelled = false;
    bool m_quit = false;
    std::thread m_thread;
};

} // namespace shoprank
