#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace shoprank {

// Shuts a socket down when a wait on it passes its deadline, so that a call blocked on it returns with an
// error. libpq bounds its connecting but not its waiting for an answer: a server, or a proxy before it,
// that takes a statement and says nothing would otherwise hold the caller for ever.
class SocketWatchdog {
public:
    static SocketWatchdog &instance();
    ~SocketWatchdog();
    SocketWatchdog(const SocketWatchdog &) = delete;
    SocketWatchdog &operator=(const SocketWatchdog &) = delete;

    // Watches `fd` until release(); a ticket for it.
    int watch(int fd, std::chrono::steady_clock::time_point deadline);
    // Watches the connection being made to `port` while its socket is not known yet (a driver opens it and
    // talks over it before handing it out): at the deadline, every socket to that port that is not in
    // `before` (the sockets open before the connection began) is shut down.
    int watchConnecting(int port, std::set<int> before, std::chrono::steady_clock::time_point deadline);
    // The socket descriptors open in this process now.
    static std::set<int> OpenSockets();
    // Stops watching; true when the deadline had passed and the socket was shut down.
    bool release(int ticket);

private:
    SocketWatchdog() = default;
    void run();

    struct Watch {
        int fd = -1;
        int port = 0; // when fd is not known: the peer's port, and the sockets to leave alone
        std::set<int> before;
        std::chrono::steady_clock::time_point deadline;
        bool fired = false;
    };
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<int, Watch> m_watches;
    int m_next = 0;
    bool m_quit = false;
    std::thread m_thread;
};

} // namespace shoprank
