// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/HttpsServer.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <QProcess>
#include <QString>
#include <QStringList>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace shoprank::test {

namespace {

// Serves HTTPS on a loopback port with a throwaway certificate, one thread and one request per
// connection. MakeCertificate must run first, as the constructor loads its two files before it
// opens the socket and starts acceptLoop. serve does the TLS handshake, gathers head and body,
// records the request and sends the handler's reply. One mutex guards the handler, the requests,
// the threads and the set of open sockets. stop wakes the polling threads through a pipe that is
// never drained, and shuts the open sockets down to end reads that poll cannot interrupt.
HttpsRequest parseHead(const std::string &head) {
    HttpsRequest request;
    const std::size_t lineEnd = head.find("\r\n");
    request.requestLine = head.substr(0, lineEnd);
    const std::size_t sp1 = request.requestLine.find(' ');
    const std::size_t sp2 = request.requestLine.rfind(' ');
    // Two separate spaces are needed; with one, sp1 equals sp2 and method, target and version stay
    // empty.
    if (sp1 != std::string::npos && sp2 > sp1) {
        request.method = request.requestLine.substr(0, sp1);
        request.target = request.requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
        request.version = request.requestLine.substr(sp2 + 1);
    }
    std::size_t at = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (at < head.size()) {
        std::size_t end = head.find("\r\n", at);
        // The head comes without its closing blank line, so the last header runs to the end of the
        // text.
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

// Returns false as soon as OpenSSL reports a failure, for instance when the client has closed the
// connection.
bool writeAll(SSL *ssl, std::string_view data) {
    while (!data.empty()) {
        const int n = SSL_write(ssl, data.data(), static_cast<int>(data.size()));
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

// The folder must exist already. The key is written without a passphrase (-nodes) so that the
// server can load it unattended, and the address is put in subjectAltName because that is where
// clients look for an IP. Throws when openssl cannot start, fails or takes over a minute.
TestCertificate MakeCertificate(const std::string &folder) {
    TestCertificate certificate{folder + "/cert.pem", folder + "/key.pem"};
    QProcess openssl;
    openssl.start(QStringLiteral("/usr/bin/openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                   QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                   QStringLiteral("-keyout"), QString::fromStdString(certificate.keyFile),
                   QStringLiteral("-out"), QString::fromStdString(certificate.certFile)});
    if (!openssl.waitForFinished(60'000) || openssl.exitCode() != 0)
        throw std::runtime_error("openssl req failed: " + openssl.readAllStandardError().toStdString());
    return certificate;
}

HttpsServer::HttpsServer(const TestCertificate &certificate, Handler handler)
    : m_handler(std::move(handler)) {
    m_context = SSL_CTX_new(TLS_server_method());
    // The certificate goes in before the key, so that OpenSSL also rejects a key that does not
    // belong to it.
    if (!m_context ||
        SSL_CTX_use_certificate_file(m_context, certificate.certFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(m_context, certificate.keyFile.c_str(), SSL_FILETYPE_PEM) != 1)
        throw std::runtime_error("cannot load the test certificate");
    if (::pipe(m_wake) != 0)
        throw std::runtime_error("pipe");
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
        ::listen(m_listen, 16) != 0)
        throw std::runtime_error("bind/listen on 127.0.0.1");
    socklen_t length = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &length);
    m_port = ntohs(addr.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
}

HttpsServer::~HttpsServer() {
    // Must come before the context is freed, since connection threads create their sessions from
    // it; stop joins them.
    stop();
    ::close(m_wake[0]);
    ::close(m_wake[1]);
    SSL_CTX_free(m_context);
}

void HttpsServer::setHandler(Handler handler) {
    std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
}

std::string HttpsServer::url(std::string_view pathAndQuery) const {
    return "https://127.0.0.1:" + std::to_string(m_port) + std::string(pathAndQuery);
}

std::vector<HttpsRequest> HttpsServer::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

// Reads markdown.text from the JSON body: {"markdown":{"text":"hi"}} gives "hi". A body that is
// not JSON, or lacks either key, gives an empty string as well.
QString HttpsServer::dingTalkText(std::size_t n) const {
    const auto all = requests();
    if (n >= all.size())
        return {};
    const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(all[n].body)).object();
    return body.value(QStringLiteral("markdown")).toObject().value(QStringLiteral("text")).toString();
}

std::size_t HttpsServer::requestCount() const {
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

void HttpsServer::stop() {
    if (m_stopping.exchange(true))
        return;
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(m_wake[1], &byte, 1);
    // The acceptor ends first, so that no socket can join m_open after the shutdowns below.
    if (m_acceptor.joinable())
        m_acceptor.join();
    ::close(m_listen);
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(m_mutex);
        // Ends reads that wait inside OpenSSL.
        for (const int fd : m_open)
            ::shutdown(fd, SHUT_RDWR);
        connections.swap(m_connections);
    }
    // Joined with the mutex released, because a connection thread takes it to record its request
    // and to leave m_open.
    for (auto &t : connections)
        t.join();
}

// True only when fd itself is ready. A timeout, a failed poll and the wake byte all give false,
// and stopping wins when both are ready.
bool HttpsServer::waitReadable(int fd, int timeoutMs) const {
    pollfd fds[2] = {{fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    const int n = ::poll(fds, 2, timeoutMs);
    return n > 0 && !(fds[1].revents & POLLIN) && !m_stopping;
}

void HttpsServer::acceptLoop() {
    for (;;) {
        if (!waitReadable(m_listen, -1))
            return;
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard lock(m_mutex);
        // Added before the thread starts, and under the same lock, so the thread's erase cannot
        // come first.
        m_open.insert(fd);
        m_connections.emplace_back([this, fd] {
            serve(fd);
            {
                // Leaves the set before the close: once closed, the number may be reused, and stop
                // would shut down a stranger's socket.
                std::lock_guard lock(m_mutex);
                m_open.erase(fd);
            }
            ::close(fd);
        });
    }
}

void HttpsServer::serve(int fd) {
    // Bounds each blocking read at 10 seconds. The handshake, and a TLS record that arrives only
    // in part, wait inside OpenSSL, where waitReadable does not reach.
    timeval limit{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    SSL *ssl = SSL_new(m_context);
    // The session does not own the socket: SSL_free leaves it open, and acceptLoop's thread closes
    // it after serve returns.
    SSL_set_fd(ssl, fd);
    // A client that does not trust the certificate ends here, before any request.
    if (SSL_accept(ssl) != 1) {
        SSL_free(ssl);
        ERR_clear_error();
        return;
    }
    std::string data;
    char buffer[4096];
    std::size_t headEnd = std::string::npos;
    std::size_t length = 0;
    for (;;) {
        // Runs once, when the blank line first appears; no Content-Length means no body.
        if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
            const HttpsRequest head = parseHead(data.substr(0, headEnd));
            const std::string contentLength = head.header("Content-Length");
            length = contentLength.empty() ? 0 : std::stoul(contentLength);
        }
        // The 4 is the blank line's "\r\n\r\n". With headEnd 100 and length 20, reading goes on
        // until 124 bytes are there, and the body starts at 104.
        if (headEnd != std::string::npos && data.size() >= headEnd + 4 + length)
            break;
        // Bytes OpenSSL has already decrypted no longer show on the socket, so polling for them
        // could wait in vain; they are read first.
        if (SSL_pending(ssl) == 0 && !waitReadable(fd, 10'000)) {
            SSL_free(ssl);
            return;
        }
        const int n = SSL_read(ssl, buffer, sizeof buffer);
        if (n <= 0) {
            SSL_free(ssl);
            ERR_clear_error();
            return;
        }
        data.append(buffer, static_cast<std::size_t>(n));
    }
    HttpsRequest request = parseHead(data.substr(0, headEnd));
    request.body = data.substr(headEnd + 4, length);
    // Copied under the lock and called outside it, so a handler may use the server's own methods.
    Handler handler;
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
        handler = m_handler;
    }
    const HttpsReply reply = handler ? handler(request) : HttpsReply::json(R"({"errcode":0,"errmsg":"ok"})");
    if (reply.kind == HttpsReply::Kind::Silent) {
        pollfd wake{m_wake[0], POLLIN, 0};
        ::poll(&wake, 1, -1);
        SSL_free(ssl);
        return;
    }
    if (reply.kind == HttpsReply::Kind::CloseAtOnce) {
        // Freed without SSL_shutdown, so the client sees the connection drop with no TLS closing
        // message.
        SSL_free(ssl);
        return;
    }
    std::string out =
        "HTTP/1.1 " + std::to_string(reply.status) + (reply.status < 400 ? " OK" : " Error") + "\r\n";
    for (const auto &[key, value] : reply.headers) {
        out += key;
        out += ": ";
        out += value;
        out += "\r\n";
    }
    out += "Content-Type: application/json\r\nContent-Length: ";
    out += std::to_string(reply.body.size());
    out += "\r\nConnection: close\r\n\r\n";
    out += reply.body;
    writeAll(ssl, out);
    // Sends the TLS closing message, by which the client can tell a complete reply from one cut
    // short.
    SSL_shutdown(ssl);
    SSL_free(ssl);
}

} // namespace shoprank::test
