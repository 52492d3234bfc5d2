// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A TCP proxy on 127.0.0.1 before a PostgreSQL server that passes the connection and the log-in through
// and then goes silent: once the server has said it is ready for a query, nothing more is passed either
// way, and the connections stay open. What a hung server, or a proxy that lost its way, looks like.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace shoprank::test {

class SilentProxy {
public:
    explicit SilentProxy(int serverPort);
    ~SilentProxy();
    SilentProxy(const SilentProxy &) = delete;
    SilentProxy &operator=(const SilentProxy &) = delete;

    int port() const { return m_port; }
    // How many connections went silent after their log-in.
    int silenced() const { return m_silenced; }

private:
    void acceptLoop();
    void relay(int client);

    int m_serverPort;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_silenced{0};
    std::mutex m_mutex;
    std::vector<std::thread> m_connections;
    std::thread m_acceptor;
};

} // namespace shoprank::test
