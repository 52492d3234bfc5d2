// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A real HTTPS server on 127.0.0.1, started by a test with a certificate the test made, that answers
// with whatever the test's handler returns and remembers every request, body included.

#include "tests/support/FakeMarketplace.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

using SSL_CTX = struct ssl_ctx_st;

namespace shoprank::test {

// A self-signed certificate for 127.0.0.1 (its own CA), made by /usr/bin/openssl in `folder`.
struct TestCertificate {
    std::string certFile;
    std::string keyFile;
};
TestCertificate MakeCertificate(const std::string &folder);

struct HttpsRequest : HttpRequest {
    std::string body;
};

struct HttpsReply {
    enum class Kind {
        Normal,
        Silent,      // read the request, then never answer
        CloseAtOnce, // read the request, then close without a byte
    };
    Kind kind = Kind::Normal;
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;

    static HttpsReply json(std::string body, int status = 200) {
        HttpsReply r;
        r.status = status;
        r.body = std::move(body);
        return r;
    }
    static HttpsReply silent() {
        HttpsReply r;
        r.kind = Kind::Silent;
        return r;
    }
};

class HttpsServer {
public:
    using Handler = std::function<HttpsReply(const HttpsRequest &)>;

    explicit HttpsServer(const TestCertificate &certificate, Handler handler = {});
    ~HttpsServer();
    HttpsServer(const HttpsServer &) = delete;
    HttpsServer &operator=(const HttpsServer &) = delete;

    void setHandler(Handler handler);
    std::uint16_t port() const { return m_port; }
    // "https://127.0.0.1:port" + pathAndQuery
    std::string url(std::string_view pathAndQuery) const;

    std::vector<HttpsRequest> requests() const;
    std::size_t requestCount() const;
    // The Markdown text of the DingTalk message of request `n`; empty when there is none.
    QString dingTalkText(std::size_t n) const;

    void stop();

private:
    void acceptLoop();
    void serve(int fd);
    bool waitReadable(int fd, int timeoutMs) const;

    SSL_CTX *m_context = nullptr;
    mutable std::mutex m_mutex;
    Handler m_handler;
    std::vector<HttpsRequest> m_requests;
    std::vector<std::thread> m_connections;
    std::set<int> m_open;
    std::thread m_acceptor;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
};

} // namespace shoprank::test
