// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/FakeMarketplace.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

namespace shoprank::test {

namespace {

// Answers plain HTTP on a loopback port, with one thread per connection, so that a test can script
// the replies and inspect what was sent. The constructor opens the socket and starts acceptLoop,
// which hands an accepted connection to serve; serve reads one request head, records it, asks the
// handler and sends the reply as its kind demands. One mutex guards the handler, the recorded
// requests and the connection threads. stop writes a byte to a pipe that is never drained, so that
// one byte wakes the acceptor and the connection threads polling it.
bool sameNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// send may take only part of the data, so the rest is offered again until none is left.
// MSG_NOSIGNAL turns a client that has hung up into a false result instead of a SIGPIPE, which
// would end the test process.
bool sendAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Takes the head without its closing blank line. Headers keep their order and their duplicates; a
// line without a colon is dropped.
HttpRequest parseRequest(const std::string &head) {
    HttpRequest request;
    std::size_t lineEnd = head.find("\r\n");
    request.requestLine = head.substr(0, lineEnd);
    const std::size_t sp1 = request.requestLine.find(' ');
    const std::size_t sp2 = request.requestLine.rfind(' ');
    // "GET /search?q=x HTTP/1.0" has its spaces at 3 and 15, so the target is the 11 characters
    // from 4. With fewer than two spaces the three parts stay empty and only requestLine is set.
    if (sp1 != std::string::npos && sp2 > sp1) {
        request.method = request.requestLine.substr(0, sp1);
        request.target = request.requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
        request.version = request.requestLine.substr(sp2 + 1);
    }
    std::size_t at = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (at < head.size()) {
        std::size_t end = head.find("\r\n", at);
        // The last header has no line break after it, as serve cuts the head off there.
        if (end == std::string::npos)
            end = head.size();
        const std::string line = head.substr(at, end - at);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::size_t v = colon + 1;
            while (v < line.size() && line[v] == ' ')
                ++v;
            request.headers.emplace_back(line.substr(0, colon), line.substr(v));
        }
        at = end + 2;
    }
    return request;
}

} // namespace

// Turns "%B6" into the single byte 0xB6. A "%" without two hex digits after it is kept as it
// stands, and so is a "+".
std::string PercentDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string HttpRequest::header(std::string_view name) const {
    for (const auto &[key, value] : headers)
        if (sameNoCase(key, name))
            return value;
    return {};
}

std::string HttpRequest::path() const {
    return target.substr(0, target.find('?'));
}

// Compares the key as sent, without decoding it, and the first match wins. For "/s?a&b=%41", "a"
// gives an empty string, "b" gives "A" and "c" gives nullopt.
std::optional<std::string> HttpRequest::query(std::string_view key) const {
    const std::size_t q = target.find('?');
    if (q == std::string::npos)
        return std::nullopt;
    std::string_view rest(target);
    rest.remove_prefix(q + 1);
    while (!rest.empty()) {
        const std::size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        const std::size_t eq = pair.find('=');
        if (pair.substr(0, eq) == key)
            return PercentDecode(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1));
        if (amp == std::string_view::npos)
            break;
        rest.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

FakeMarketplace::FakeMarketplace(Handler handler) : m_handler(std::move(handler)) {
    if (::pipe(m_wake) != 0)
        throw std::runtime_error("pipe");
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname reads back below, so tests
    // running side by side do not collide.
    addr.sin_port = 0;
    if (::bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
        ::listen(m_listen, 16) != 0)
        throw std::runtime_error("bind/listen on 127.0.0.1");
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    // Started last, because the thread uses the pipe and the listening socket at once.
    m_acceptor = std::thread([this] { acceptLoop(); });
}

FakeMarketplace::~FakeMarketplace() {
    stop();
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

void FakeMarketplace::setHandler(Handler handler) {
    std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
}

// serve calls the copy with the mutex released, so a handler may itself call setHandler or
// requests without a deadlock.
FakeMarketplace::Handler FakeMarketplace::handlerCopy() const {
    std::lock_guard lock(m_mutex);
    return m_handler;
}

std::string FakeMarketplace::host() const {
    return "127.0.0.1:" + std::to_string(m_port);
}

std::vector<HttpRequest> FakeMarketplace::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::size_t FakeMarketplace::requestCount() const {
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

void FakeMarketplace::stop() {
    // Only the first call does the work, so the destructor can follow a test's own stop.
    if (m_stopping.exchange(true))
        return;
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(m_wake[1], &byte, 1);
    if (m_acceptor.joinable())
        m_acceptor.join();
    ::close(m_listen);
    // The acceptor has been joined, so no thread can be added any more. The joins run without the
    // mutex because serve needs it to finish; holding it here would deadlock.
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(m_mutex);
        connections.swap(m_connections);
    }
    for (auto &t : connections)
        t.join();
}

bool FakeMarketplace::waitReadable(int fd, int timeoutMs) const {
    pollfd fds[2] = {{fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    const int n = ::poll(fds, 2, timeoutMs);
    if (n < 0 || (fds[1].revents & POLLIN) || m_stopping)
        return false;
    return true;
}

void FakeMarketplace::acceptLoop() {
    for (;;) {
        if (!waitReadable(m_listen, -1))
            return;
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard lock(m_mutex);
        m_connections.emplace_back([this, fd] {
            serve(fd);
            ::close(fd);
        });
    }
}

void FakeMarketplace::serve(int fd) {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
        if (!waitReadable(fd, 10'000))
            return;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        head.append(buffer, static_cast<std::size_t>(n));
    }
    HttpRequest request = parseRequest(head.substr(0, head.find("\r\n\r\n")));
    {
        // Recorded before the handler runs, so a client that has its answer finds its request
        // already counted.
        std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
    }
    const Handler handler = handlerCopy();
    const HttpReply reply = handler ? handler(request) : HttpReply::ok("");

    if (reply.delayMs > 0) {
        pollfd wake{m_wake[0], POLLIN, 0};
        // Zero means the delay ran out undisturbed; the wake byte makes poll return 1 and the
        // reply is given up.
        if (::poll(&wake, 1, reply.delayMs) != 0)
            return;
    }
    switch (reply.kind) {
    case HttpReply::Kind::Silent: {
        // Holds the connection open without an answer until stop, even if the client leaves
        // earlier.
        pollfd wake{m_wake[0], POLLIN, 0};
        ::poll(&wake, 1, -1);
        return;
    }
    case HttpReply::Kind::CloseAtOnce:
        return;
    default:
        break;
    }

    std::string out =
        "HTTP/1.0 " + std::to_string(reply.status) + (reply.status < 400 ? " OK" : " Error") + "\r\n";
    for (const auto &[key, value] : reply.headers) {
        out += key;
        out += ": ";
        out += value;
        out += "\r\n";
    }
    // Without this header the client can tell the end of the body only by the connection closing.
    if (reply.contentLength)
        out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    out += "Content-Type: text/html; charset=gbk\r\nConnection: close\r\n\r\n";

    if (reply.kind == HttpReply::Kind::ResetMidBody) {
        out += reply.body.substr(0, reply.body.size() / 2);
        sendAll(fd, out);
        // Lingering for zero seconds makes the close in acceptLoop's thread send a reset instead
        // of an orderly end. A body of 10 bytes is announced as 10, but only 5 are sent.
        linger reset{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        return;
    }
    if (reply.kind == HttpReply::Kind::Trickle) {
        if (!sendAll(fd, out))
            return;
        // At least 1, or a trickleBytes of 0 would never advance. Five bytes in steps of 2 go out
        // as 2, 2 and 1, with a wait before each piece, the first included.
        const std::size_t step = std::max<std::size_t>(1, std::size_t(reply.trickleBytes));
        for (std::size_t at = 0; at < reply.body.size(); at += step) {
            pollfd wake{m_wake[0], POLLIN, 0};
            if (::poll(&wake, 1, reply.trickleMs) != 0 ||
                !sendAll(fd, std::string_view(reply.body).substr(at, step)))
                return;
        }
        ::shutdown(fd, SHUT_WR);
        return;
    }
    out += reply.body;
    sendAll(fd, out);
    ::shutdown(fd, SHUT_WR);
}

} // namespace shoprank::test
