/*
 * One background thread keeps a table of sockets with deadlines and shuts down those whose
 * deadline has passed. A caller registers with watch() or watchConnecting(), makes its blocking
 * call and then hands the ticket to release(), which says whether the deadline struck. One mutex
 * guards the table and the quit flag, and each registration wakes run() to work out the nearest
 * deadline anew. release() has to come before the descriptor is closed, or its number could by
 * then belong to another socket.
 */
#include "store/Watchdog.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdlib>

namespace shoprank {

SocketWatchdog &SocketWatchdog::instance() {
    static SocketWatchdog watchdog;
    return watchdog;
}

SocketWatchdog::~SocketWatchdog() {
    {
        // Set under the mutex so that run() cannot miss it between its check and its wait. The
        // lock is let go before join(), because run() needs it to wake up.
        const std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

int SocketWatchdog::watch(int fd, std::chrono::steady_clock::time_point deadline) {
    const std::lock_guard lock(m_mutex);
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
    const int ticket = ++m_next;
    m_watches[ticket] = Watch{fd, 0, {}, deadline, false};
    m_changed.notify_all();
    return ticket;
}

int SocketWatchdog::watchConnecting(int port, std::set<int> before,
                                    std::chrono::steady_clock::time_point deadline) {
    const std::lock_guard lock(m_mutex);
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
    const int ticket = ++m_next;
    m_watches[ticket] = Watch{-1, port, std::move(before), deadline, false};
    m_changed.notify_all();
    return ticket;
}

std::set<int> SocketWatchdog::OpenSockets() {
    std::set<int> sockets;
    if (DIR *fds = ::opendir("/proc/self/fd")) {
        while (const dirent *entry = ::readdir(fds)) {
            const int fd = std::atoi(entry->d_name);
            struct stat info {};
            // The entries "." and ".." become 0 in atoi and drop out together with the standard
            // streams.
            if (fd > 2 && ::fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode))
                sockets.insert(fd);
        }
        ::closedir(fds);
    }
    return sockets;
}

namespace {

// The peer's port in host byte order, or -1 for a socket that has no peer or is not an IP socket.
int peerPort(int fd) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &length) != 0)
        return -1;
    if (peer.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in *>(&peer)->sin_port);
    if (peer.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 *>(&peer)->sin6_port);
    return -1;
}

} // namespace

bool SocketWatchdog::release(int ticket) {
    const std::lock_guard lock(m_mutex);
    const auto at = m_watches.find(ticket);
    if (at == m_watches.end())
        return false;
    // A fired entry stays in the table until this point, so the news is not lost.
    const bool fired = at->second.fired;
    m_watches.erase(at);
    return fired;
}

void SocketWatchdog::run() {
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        auto next = std::chrono::steady_clock::time_point::max();
        const auto now = std::chrono::steady_clock::now();
        for (auto &[ticket, watch] : m_watches) {
            if (watch.fired)
                continue;
            if (watch.deadline <= now) {
                // The blocked call sees the connection end and returns; the store is of no further use.
                if (watch.fd >= 0) {
                    ::shutdown(watch.fd, SHUT_RDWR);
                } else {
                    for (const int fd : OpenSockets())
                        if (!watch.before.count(fd) && peerPort(fd) == watch.port)
                            ::shutdown(fd, SHUT_RDWR);
                }
                watch.fired = true;
            } else if (watch.deadline < next) {
                next = watch.deadline;
            }
        }
        // max() is left over when no deadline is pending; the thread then sleeps until it is
        // notified.
        if (next == std::chrono::steady_clock::time_point::max())
            m_changed.wait(lock);
        else
            m_changed.wait_until(lock, next);
    }
}

} // namespace shoprank
