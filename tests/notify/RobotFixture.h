// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A loopback HTTPS robot for the tests of sending: its certificate is made once per test program, and
// each test gets a server that answers from a script.

#include "notify/Channel.h"
#include "notify/ChannelSender.h"
#include "tests/support/HttpsServer.h"
#include "tests/support/QtPrinters.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

namespace shoprank::test {

inline const QString Token = QStringLiteral("0123456789abcdef-TOKEN-fedcba9876543210");
inline const QString SigningSecret = QStringLiteral("SEC0123456789abcdefSIGNING");

inline std::string Ok() {
    return R"({"errcode":0,"errmsg":"ok"})";
}

class RobotTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        s_certDir = std::make_unique<QTemporaryDir>();
        s_certificate = MakeCertificate(s_certDir->path().toStdString());
    }
    static void TearDownTestSuite() { s_certDir.reset(); }

    // Answers the n-th request with replies[n], and every later one with the last; "{target}" in a
    // body becomes the request's path and query.
    void script(std::vector<HttpsReply> replies) {
        auto count = std::make_shared<std::atomic<std::size_t>>(0);
        server.setHandler([replies = std::move(replies), count](const HttpsRequest &request) {
            HttpsReply reply = replies[std::min(count->fetch_add(1), replies.size() - 1)];
            if (const auto at = reply.body.find("{target}"); at != std::string::npos)
                reply.body.replace(at, 8, request.target);
            return reply;
        });
    }

    SendSettings settings() const {
        SendSettings s;
        s.caFile = QString::fromStdString(s_certificate.certFile);
        s.connectTimeout = std::chrono::milliseconds(3'000);
        s.totalTimeout = std::chrono::milliseconds(800);
        s.retryPause = std::chrono::milliseconds(10);
        return s;
    }

    Channel channel(ChannelKind kind, const char *path = "/robot/send") const {
        Channel c;
        c.id = QStringLiteral("team");
        c.label = QStringLiteral("运营群");
        c.kind = kind;
        c.language = Language::English;
        c.address = QString::fromStdString(server.url(path)) + QStringLiteral("?access_token=") + Token;
        return c;
    }

    // No trace of the address, the token or the signing secret.
    static void expectNoSecrets(const QString &text) {
        EXPECT_FALSE(text.contains(Token)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("access_token"))) << text.toStdString();
        EXPECT_FALSE(text.contains(SigningSecret)) << text.toStdString();
    }

    static inline std::unique_ptr<QTemporaryDir> s_certDir;
    static inline TestCertificate s_certificate;
    HttpsServer server{s_certificate};
};

} // namespace shoprank::test
