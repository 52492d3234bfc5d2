// SPDX-License-Identifier: GPL-3.0-or-later
#include "notify/ChannelSender.h"
#include "tests/notify/RobotFixture.h"
#include "tests/support/FakeMarketplace.h"

#include <QDateTime>
#include <QProcess>
#include <QUrl>

#include <gtest/gtest.h>

namespace shoprank {
namespace {

using test::HttpsReply;
using test::Ok;
using test::SigningSecret;
using test::Token;

// Posts messages with PostToChannel to a local HTTPS server and checks two sides: what the server
// received and how a failure is worded. A table of scripted answers runs through one parameterised
// test, and the single tests after it cover the signature, redirects, certificate and address
// scheme. Replies are scripted before the post, because the call returns only once the exchange is
// over. The number of requests is compared in each test, since that is where a retry, a followed
// redirect or an early refusal shows. Reasons of failed sends also go through expectNoSecrets.
struct AnswerCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits or underscores, as gtest demands.
    const char *name;
    // Given out in order. A row with fewer replies than requests, such as ServerError with one
    // reply for three attempts, relies on the last reply being repeated.
    std::vector<HttpsReply> replies;
    std::size_t requests; // attempts made: a passing failure is tried three times in all
    const char *words;    // part of the reason; empty: sent
    // Decides how the body is judged: "thanks" counts as success for a Webhook, while a DingTalk
    // answer that is not the robot's JSON is a failure even without an HTTP error.
    ChannelKind kind;
};

// A connection closed without an answer is tried again, unlike silence after the message was
// taken; the server counts the closed attempt too, hence two requests in ClosedThenSuccess.
HttpsReply closeAtOnce() {
    HttpsReply r;
    r.kind = HttpsReply::Kind::CloseAtOnce;
    return r;
}

// A robot refuses inside the body, through errcode, so no HTTP status is passed here; the rows
// about HTTP errors call HttpsReply::json with a status themselves.
HttpsReply robotSays(const char *json) {
    return HttpsReply::json(json);
}

// HTTP 429 and errcode 45009 both mean too many messages but take different paths: 429 followed by
// Ok() gives two requests and success, while 45009 in the body ends after one request with a
// reason.
const AnswerCase AnswerCases[] = {
    {"Accepted", {robotSays(R"({"errcode":0,"errmsg":"ok"})")}, 1, "", ChannelKind::DingTalk},
    {"SecurityRefused",
     {robotSays(R"({"errcode":310000,"errmsg":"keywords not in content"})")},
     1,
     "security settings refused the message (keyword, signature or IP address) (errcode 310000: keywords not "
     "in "
     "content)",
     ChannelKind::DingTalk},
    {"InvalidToken",
     {robotSays(R"({"errcode":93000,"errmsg":"invalid webhook url"})")},
     1,
     "address is not valid (its token was not accepted) (errcode 93000: invalid webhook url)",
     ChannelKind::WeCom},
    {"TooManyMessages",
     {robotSays(R"({"errcode":45009,"errmsg":"api freq out of limit"})")},
     1,
     "at most 20 a minute (errcode 45009: api freq out of limit)",
     ChannelKind::WeCom},
    {"OtherErrcode",
     {robotSays(R"({"errcode":12345,"errmsg":"something odd"})")},
     1,
     "errcode 12345: something odd",
     ChannelKind::DingTalk},
    {"ServerError", {HttpsReply::json("oops", 500)}, 3, "answered HTTP 500: oops", ChannelKind::DingTalk},
    // The message went out whole: sent again it could arrive twice.
    {"Silence", {HttpsReply::silent()}, 1, "no answer came", ChannelKind::WeCom},
    {"ServerErrorThenSuccess",
     {HttpsReply::json("", 502), HttpsReply::json(Ok())},
     2,
     "",
     ChannelKind::DingTalk},
    {"TooManyRequestsThenSuccess",
     {HttpsReply::json("", 429), HttpsReply::json(Ok())},
     2,
     "",
     ChannelKind::WeCom},
    {"ClosedThenSuccess", {closeAtOnce(), HttpsReply::json("")}, 2, "", ChannelKind::Webhook},
    {"NotFoundIsNotRetried", {HttpsReply::json("", 404)}, 1, "answered HTTP 404", ChannelKind::Webhook},
    // A long answer is told by its first line with words, never as a run of blanks.
    {"LongAnswerInOneLine",
     {HttpsReply::json(std::string(300, ' ') + "\n\n  busy,   try later \n" + std::string(100000, 'x'), 404)},
     1,
     "answered HTTP 404: busy, try later",
     ChannelKind::Webhook},
    {"NotARobotAnswer",
     {HttpsReply::json("<html>hi</html>")},
     1,
     "not a robot's answer",
     ChannelKind::DingTalk},
    {"WebhookTakesAnyAnswer", {HttpsReply::json("thanks")}, 1, "", ChannelKind::Webhook},
    {"AnswerEchoingTheAddress",
     {robotSays(R"({"errcode":300001,"errmsg":"token {target} is not exist"})")},
     1,
     "errcode 300001: token …",
     ChannelKind::DingTalk},
};

// RobotTest already brings testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second testing::Test base.
class AnswerTable : public test::RobotTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTable, AnswerInWordsWithoutTheAddress) {
    const AnswerCase &c = GetParam();
    script(c.replies);
    Channel target = channel(c.kind);
    target.signingSecret = SigningSecret; // used by DingTalk only; never shown by any
    const Done sent = PostToChannel(target, R"({"msgtype":"markdown"})", settings());
    // The view compares the text, not the pointer, so "" marks a row that must succeed.
    const bool sendable = std::string_view(c.words).empty();
    EXPECT_EQ(sent.ok(), sendable) << (sent.ok() ? "" : sent.reason().toStdString());
    // Checked before the early return, so rows that succeed are held to their number of attempts
    // as well.
    EXPECT_EQ(server.requestCount(), c.requests);
    if (sent.ok())
        return;
    const QString &reason = sent.reason();
    EXPECT_TRUE(reason.contains(QStringLiteral("“运营群”"))) << reason.toStdString();
    EXPECT_TRUE(reason.contains(QString::fromUtf8(c.words))) << reason.toStdString();
    // The signing secret was set for all kinds above, so a leak would show even in rows whose kind
    // does not sign.
    expectNoSecrets(reason);
}

INSTANTIATE_TEST_SUITE_P(Answers, AnswerTable, testing::ValuesIn(AnswerCases),
                         [](const testing::TestParamInfo<AnswerCase> &info) {
                             // Without this function gtest would number the rows, and a failure
                             // would not say which answer it was about.
                             return std::string(info.param.name);
                         });

using ChannelSender = test::RobotTest;

TEST_F(ChannelSender, DingTalkSignatureAsDingTalkDocumentsIt) {
    Channel robot = channel(ChannelKind::DingTalk);
    robot.signingSecret = SigningSecret;
    // The clock is read on both sides of the send, so the timestamp in the address can be bounded
    // without knowing it exactly; both bounds are inclusive because all three may fall in the same
    // millisecond.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(PostToChannel(robot, "{}", settings()).ok());
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    // Guards front() below, which is undefined on an empty list.
    ASSERT_EQ(server.requestCount(), 1u);
    const test::HttpsRequest request = server.requests().front();
    EXPECT_EQ(request.query("access_token").value_or(""), Token.toStdString());
    const std::string timestamp = request.query("timestamp").value_or("");
    // std::stoll throws on an empty string, so a missing timestamp has to stop the test here.
    ASSERT_FALSE(timestamp.empty());
    EXPECT_GE(std::stoll(timestamp), before);
    EXPECT_LE(std::stoll(timestamp), after);

    // Computed apart: openssl's HMAC-SHA256 of "timestamp\nsecret" keyed with the secret, in Base64.
    QProcess openssl;
    // -binary gives the raw 32 bytes of the digest; in Base64 they make 44 characters, the last of
    // them "=", so at least one character always needs encoding in the address.
    openssl.start(QStringLiteral("/usr/bin/openssl"),
                  {QStringLiteral("dgst"), QStringLiteral("-sha256"), QStringLiteral("-hmac"), SigningSecret,
                   QStringLiteral("-binary")});
    openssl.write(QByteArray::fromStdString(timestamp) + '\n' + SigningSecret.toUtf8());
    // openssl reads its input to the end before it prints the digest; with the channel left open
    // it would wait until the time limit.
    openssl.closeWriteChannel();
    ASSERT_TRUE(openssl.waitForFinished(10'000));
    const QByteArray expected = openssl.readAllStandardOutput().toBase64();
    EXPECT_EQ(QByteArray::fromStdString(request.query("sign").value_or("")), expected);
    // URL-encoded in the address: Base64's + / = never stand bare.
    const std::string target = request.target;
    // Looks at the raw target, because the parsed value above no longer shows how it was encoded.
    // A bare "+" in a query is commonly read as a space, which would spoil the signature.
    EXPECT_NE(target.find("&sign=" + QUrl::toPercentEncoding(QString::fromLatin1(expected)).toStdString()),
              std::string::npos)
        << target;
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("Content-Type"), "application/json; charset=utf-8");
}

TEST_F(ChannelSender, NeverFollowsARedirectToHttp) {
    // Listens on plain HTTP and counts what reaches it, so a followed redirect would be seen
    // there.
    test::FakeMarketplace plain;
    script({[&] {
        HttpsReply r = HttpsReply::json("", 302);
        r.headers = {{"Location", "http://" + plain.host() + "/robot/send"}};
        return r;
    }()});
    const Done sent = PostToChannel(channel(ChannelKind::WeCom), "{}", settings());
    ASSERT_FALSE(sent.ok());
    EXPECT_TRUE(sent.reason().contains(QStringLiteral("not https"))) << sent.reason().toStdString();
    EXPECT_EQ(plain.requestCount(), 0u);
    // One request also shows that a refused redirect is not taken for a passing failure and tried
    // again.
    EXPECT_EQ(server.requestCount(), 1u);
    expectNoSecrets(sent.reason());
}

// A message goes only where its address names: a redirect to another host is the channel's answer.
TEST_F(ChannelSender, NeverFollowsARedirectToAnotherHost) {
    // Shares the fixture's certificate and would answer with success, so a redirect that was
    // followed would make the send succeed and fail the test.
    test::HttpsServer elsewhere(s_certificate,
                                [](const test::HttpsRequest &) { return HttpsReply::json(Ok()); });
    std::string other = elsewhere.url("/robot/send");
    other.replace(other.find("127.0.0.1"), 9, "localhost");
    script({[&] {
        // 307 asks for the same method and body again, so following it would hand the whole
        // message to the other host.
        HttpsReply r = HttpsReply::json("", 307);
        r.headers = {{"Location", other}};
        return r;
    }()});
    const Done sent = PostToChannel(channel(ChannelKind::DingTalk), "{}", settings());
    ASSERT_FALSE(sent.ok());
    EXPECT_TRUE(sent.reason().contains(QStringLiteral("another host (localhost)")))
        << sent.reason().toStdString();
    EXPECT_EQ(elsewhere.requestCount(), 0u);
    EXPECT_EQ(server.requestCount(), 1u);
    expectNoSecrets(sent.reason());
}

TEST_F(ChannelSender, FollowsARedirectToHttpsStillPosting) {
    // The first request gets the redirect and the second gets the robot's success, so the count of
    // two is one message on its way, not a retry.
    script({[&] {
                HttpsReply r = HttpsReply::json("", 307);
                r.headers = {{"Location", server.url("/moved")}};
                return r;
            }(),
            HttpsReply::json(Ok())});
    ASSERT_TRUE(PostToChannel(channel(ChannelKind::DingTalk), R"({"a":1})", settings()).ok());
    ASSERT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(server.requests()[1].path(), "/moved");
    EXPECT_EQ(server.requests()[1].method, "POST");
    // A client that turned the redirected POST into a GET would lose the body, and the robot would
    // have nothing to show.
    EXPECT_EQ(server.requests()[1].body, R"({"a":1})");
}

TEST_F(ChannelSender, RefusesAnUntrustedCertificateAndAPlainAddress) {
    SendSettings systemCertificates = settings();
    // Without the fixture's CA file the test server's certificate has no trusted issuer, so the
    // handshake fails before any message is written.
    systemCertificates.caFile.clear();
    const Done untrusted = PostToChannel(channel(ChannelKind::DingTalk), "{}", systemCertificates);
    ASSERT_FALSE(untrusted.ok());
    EXPECT_EQ(server.requestCount(), 0u) << "nothing is sent before the certificate is trusted";
    expectNoSecrets(untrusted.reason());
    // Said as what a person can do about it.
    EXPECT_TRUE(untrusted.reason().contains(QStringLiteral("alerts_ca=")))
        << untrusted.reason().toStdString();

    Channel plain = channel(ChannelKind::Webhook);
    // Only the scheme changes, so the refusal can come from nothing else in the address.
    plain.address.replace(QStringLiteral("https://"), QStringLiteral("http://"));
    const Done refused = PostToChannel(plain, "{}", settings());
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.reason().contains(QStringLiteral("https://"))) << refused.reason().toStdString();
    // The count covers both halves of the test: neither attempt got as far as a request.
    EXPECT_EQ(server.requestCount(), 0u);
    expectNoSecrets(refused.reason());
}

} // namespace
} // namespace shoprank
