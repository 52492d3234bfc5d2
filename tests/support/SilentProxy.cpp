// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/SilentProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace shoprank::test {

namespace {

// Relays loopback connections to a PostgreSQL server until the log-in is through, then swallows
// the traffic. One thread accepts clients and starts a relay thread for each, which copies both
// ways and searches the server's bytes for ReadyForQuery. To stop, the destructor writes one byte
// to m_wake; the polls all watch that pipe and nothing reads it, so the single byte stays there to
// wake each thread.
bool sendAll(int fd, const char *data, std::size_t size) {
    while (size > 0) {
        // send may take only part of the data, so the loop goes on from there. MSG_NOSIGNAL turns
        // a closed peer into an error instead of a SIGPIPE that would end the test.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// ReadyForQuery: 'Z', length 5, and the transaction state (idle, in a transaction, failed).
bool holdsReadyForQuery(const std::string &stream) {
    // The search covers all bytes so far, since the message may be split between two reads. A 'Z'
    // inside other text is passed over unless the length and state follow.
    for (std::size_t at = stream.find('Z'); at != std::string::npos; at = stream.find('Z', at + 1))
        if (at + 6 <= stream.size() && stream.compare(at + 1, 4, std::string("\0\0\0\5", 4)) == 0 &&
            (stream[at + 5] == 'I' || stream[at + 5] == 'T' || stream[at + 5] == 'E'))
            return true;
    return false;
}

} // namespace

SilentProxy::SilentProxy(int serverPort) : m_serverPort(serverPort) {
    if (::pipe(m_wake) != 0)
        throw std::runtime_error("pipe");
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in the address is still 0, so the kernel picks one and getsockname reads it back.
    if (::bind(m_listen, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
        ::listen(m_listen, 16) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        throw std::runtime_error("listen");
    m_port = ntohs(address.sin_port);
    // Started last, as the thread uses the listening socket and the pipe at once.
    m_acceptor = std::thread([this] { acceptLoop(); });
}

SilentProxy::~SilentProxy() {
    m_stopping = true;
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(m_wake[1], &byte, 1);
    // Once the acceptor has ended, no more threads are added, so the list taken below is complete.
    m_acceptor.join();
    std::vector<std::thread> connections;
    {
        const std::lock_guard lock(m_mutex);
        connections.swap(m_connections);
    }
    for (std::thread &t : connections)
        t.join();
    ::close(m_listen);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

void SilentProxy::acceptLoop() {
    for (;;) {
        pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN))
            return;
        const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        const std::lock_guard lock(m_mutex);
        m_connections.emplace_back([this, client] {
            relay(client);
            ::close(client);
        });
    }
}

void SilentProxy::relay(int client) {
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(std::uint16_t(m_serverPort));
    if (::connect(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(server);
        return;
    }
    std::string fromServer;
    bool silent = false;
    char buffer[16384];
    for (;;) {
        pollfd fds[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0 || (fds[2].revents & POLLIN))
            break;
        // Silent: whatever comes is read and dropped, and the connections stay open.
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            if (!silent && !sendAll(server, buffer, std::size_t(n)))
                break;
        }
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            const ssize_t n = ::recv(server, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            if (silent)
                continue;
            if (!sendAll(client, buffer, std::size_t(n)))
                break;
            fromServer.append(buffer, std::size_t(n));
            // Checked after the bytes were passed on, so the client does get ReadyForQuery and
            // believes itself logged in before the silence begins.
            if (holdsReadyForQuery(fromServer)) {
                silent = true;
                ++m_silenced;
            }
        }
    }
    ::close(server);
}

} // namespace shoprank::test
