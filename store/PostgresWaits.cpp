// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/PostgresWaits.h"

#include <QCoreApplication>

#include <libpq-fe.h>
#include <poll.h>
#include <sys/socket.h>

#include <memory>
#include <vector>

namespace shoprank {

namespace {

using Clock = std::chrono::steady_clock;

// Waits until the connection's socket is ready for `events`, or the deadline; false at the deadline.
bool waitFor(PGconn *conn, short events, Clock::time_point deadline) {
    pollfd fd{PQsocket(conn), events, 0};
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        const int ready = ::poll(&fd, 1, int(std::min<long long>(left, 1000)));
        if (ready > 0 || (ready < 0 && errno != EINTR))
            return true;
    }
}

// libpq's words in one line, as a message has them.
QString oneLineOf(const char *text) {
    return QString::fromUtf8(text).simplified();
}

QString noAnswer(std::chrono::seconds timeout) {
    return QCoreApplication::translate("RankStore", "no answer within %1 s").arg(timeout.count());
}

} // namespace

Done ProbePostgres(const PostgresPlace &place) {
    const QByteArray host = place.host.toUtf8();
    const QByteArray port = QByteArray::number(place.port);
    const QByteArray database = place.database.toUtf8();
    const QByteArray user = place.user.toUtf8();
    const QByteArray sslmode = place.sslmode.toUtf8();
    const QByteArray timeout = QByteArray::number(qint64(place.timeout.count()));
    std::vector<const char *> keys{"host", "port", "dbname", "user", "connect_timeout"};
    std::vector<const char *> values{host.constData(), port.constData(), database.constData(),
                                     user.constData(), timeout.constData()};
    if (!sslmode.isEmpty()) {
        keys.push_back("sslmode");
        values.push_back(sslmode.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    const std::unique_ptr<PGconn, decltype(&PQfinish)> conn(
        PQconnectStartParams(keys.data(), values.data(), 0), PQfinish);
    if (!conn || PQstatus(conn.get()) == CONNECTION_BAD)
        return Fail(oneLineOf(conn ? PQerrorMessage(conn.get()) : "out of memory"));
    const Clock::time_point deadline = Clock::now() + place.timeout;
    // The log-in, step by step, each wait bounded.
    for (PostgresPollingStatusType status = PGRES_POLLING_WRITING;;) {
        if (status == PGRES_POLLING_OK)
            break;
        if (status == PGRES_POLLING_FAILED)
            return Fail(oneLineOf(PQerrorMessage(conn.get())));
        if (!waitFor(conn.get(), status == PGRES_POLLING_READING ? POLLIN : POLLOUT, deadline))
            return Fail(noAnswer(place.timeout));
        status = PQconnectPoll(conn.get());
    }
    // One trivial question: a server that logs in and then goes silent does not answer it.
    if (!PQsendQuery(conn.get(), "SELECT 1"))
        return Fail(oneLineOf(PQerrorMessage(conn.get())));
    while (PQflush(conn.get()) == 1)
        if (!waitFor(conn.get(), POLLOUT, deadline))
            return Fail(noAnswer(place.timeout));
    for (;;) {
        if (!PQconsumeInput(conn.get()))
            return Fail(oneLineOf(PQerrorMessage(conn.get())));
        if (!PQisBusy(conn.get()))
            break;
        if (!waitFor(conn.get(), POLLIN, deadline))
            return Fail(noAnswer(place.timeout));
    }
    while (PGresult *result = PQgetResult(conn.get()))
        PQclear(result);
    return {};
}

StatementDeadline::StatementDeadline(PGconn *connection)
    : m_connection(connection), m_thread([this] { run(); }) {}

StatementDeadline::~StatementDeadline() {
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void StatementDeadline::arm(std::chrono::steady_clock::duration allowed) {
    {
        const std::lock_guard lock(m_mutex);
        m_deadline = Clock::now() + allowed;
        m_armed = true;
        m_cancelled = false;
    }
    m_changed.notify_all();
}

bool StatementDeadline::disarm() {
    const std::lock_guard lock(m_mutex);
    m_armed = false;
    return m_cancelled;
}

void StatementDeadline::run() {
    // How long a cancelled statement may take to come back before its connection is given up.
    constexpr auto kGrace = std::chrono::seconds(2);
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        if (!m_armed) {
            m_changed.wait(lock);
            continue;
        }
        const Clock::time_point due = m_cancelled ? m_deadline + kGrace : m_deadline;
        if (m_changed.wait_until(lock, due) != std::cv_status::timeout || !m_armed || m_quit)
            continue;
        if (!m_cancelled) {
            m_cancelled = true;
            // The cancel request goes over a connection of its own, which a silent server may keep waiting:
            // it is sent aside, so that the grace below is counted whatever becomes of it.
            if (PGcancel *cancel = PQgetCancel(m_connection))
                std::thread([cancel] {
                    char error[256];
                    PQcancel(cancel, error, sizeof error);
                    PQfreeCancel(cancel);
                }).detach();
            continue;
        }
        // Not even the cancel was answered: the wait on this connection ends with it.
        ::shutdown(PQsocket(m_connection), SHUT_RDWR);
        m_armed = false;
    }
}

} // namespace shoprank
