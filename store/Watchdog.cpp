#include "store/Watchdog.h"

#include <sys/socket.h>

namespace shoprank {

SocketWatchdog &SocketWatchdog::instance() {
    static SocketWatchdog watchdog;
    return watchdog;
}

SocketWatchdog::~SocketWatchdog() {
    {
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
    m_watches[ticket] = Watch{fd, deadline, false};
    m_changed.notify_all();
    return ticket;
}

bool SocketWatchdog::release(int ticket) {
    const std::lock_guard lock(m_mutex);
    const auto at = m_watches.find(ticket);
    if (at == m_watches.end())
        return false;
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
                ::shutdown(watch.fd, SHUT_RDWR);
                watch.fired = true;
            } else if (watch.deadline < next) {
                next = watch.deadline;
            }
        }
        if (next == std::chrono::steady_clock::time_point::max())
            m_changed.wait(lock);
        else
            m_changed.wait_until(lock, next);
    }
}

} // namespace shoprank
