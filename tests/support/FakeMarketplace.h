// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A real HTTP server on 127.0.0.1, started by a test, that answers with whatever the test's handler
// returns and remembers every request it was sent.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace shoprank::test {

struct HttpRequest {
    std::string requestLine; // e.g. "GET /search?q=%B6%A1 HTTP/1.0"
    std::string method;
    std::string target;
    std::string version;
    std::vector<std::pair<std::string, std::string>> headers;

    // Value of a header (name compared without case), empty when absent.
    std::string header(std::string_view name) const;
    std::string path() const;
    // A query key's value with its percent-escapes decoded to bytes.
    std::optional<std::string> query(std::string_view key) const;
};

struct HttpReply {
    enum class Kind {
        Normal,       // status line, headers, body
        Silent,       // read the request, then never answer
        ResetMidBody, // announce the body, send half of it, then reset the connection
        CloseAtOnce,  // close without a byte
        Trickle,      // the status line and headers, then the body trickleBytes every trickleMs
    };
    Kind kind = Kind::Normal;
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    bool contentLength = true;
    int delayMs = 0; // wait this long before answering
    int trickleMs = 0;
    int trickleBytes = 1;

    static HttpReply ok(std::string body) {
        HttpReply r;
        r.body = std::move(body);
        return r;
    }
    static HttpReply silent() {
        HttpReply r;
        r.kind = Kind::Silent;
        return r;
    }
};

std::string PercentDecode(std::string_view text);

class FakeMarketplace {
public:
    using Handler = std::function<HttpReply(const HttpRequest &)>;

    explicit FakeMarketplace(Handler handler = {});
    ~FakeMarketplace();
    FakeMarketplace(const FakeMarketplace &) = delete;
    FakeMarketplace &operator=(const FakeMarketplace &) = delete;

    void setHandler(Handler handler);
    std::uint16_t port() const { return m_port; }
    // "127.0.0.1:port", what the program takes as its search host.
    std::string host() const;

    std::vector<HttpRequest> requests() const;
    std::size_t requestCount() const;

    // Closes every connection and the listening socket: later connections are refused.
    void stop();

private:
    void acceptLoop();
    void serve(int fd);
    bool waitReadable(int fd, int timeoutMs) const; // false when stopping

    Handler handlerCopy() const;

    mutable std::mutex m_mutex;
    Handler m_handler;
    std::vector<HttpRequest> m_requests;
    std::vector<std::thread> m_connections;
    std::thread m_acceptor;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
};

} // namespace shoprank::test
