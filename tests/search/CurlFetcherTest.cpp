// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/CurlFetcher.h"
#include "tests/support/FakeMarketplace.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace std::chrono_literals;
using shoprank::CurlFetcher;
using shoprank::FetcherSettings;
using shoprank::FetchFailure;
using shoprank::test::FakeMarketplace;
using shoprank::test::HttpReply;
using shoprank::test::HttpRequest;

namespace {

// Runs CurlFetcher against a FakeMarketplace and checks what it sends, what it reports and when it
// can be started again. The usual path is fetch(), which starts a request, waits for doneString or
// error and folds whichever came into an Outcome. A table runs this path once for each kind of
// server fault. The tests for busy, cancel and destruction also use the signals directly, because
// they have to act while a request is under way.
struct Outcome {
    bool ok = false;
    QByteArray body;
    int status = 0;
    // Filled from the error signal only. If it is empty while ok is false, neither signal came in
    // time.
    std::optional<FetchFailure> failure;
};

// Starts one fetch and waits for its single completion.
Outcome fetch(CurlFetcher &fetcher, const std::string &url) {
    // Both spies are connected before the start, so a completion cannot slip by unseen.
    QSignalSpy done(&fetcher, &CurlFetcher::doneString);
    QSignalSpy failed(&fetcher, &CurlFetcher::error);
    EXPECT_TRUE(fetcher.start(url));
    EXPECT_TRUE(fetcher.busy());
    // Waits about 10 s at most, in slices of 100 ms. The wait ends early for doneString only, so
    // an error is noticed when its slice is over. The limit must stay above the timeouts that the
    // tests expect to see reported.
    for (int i = 0; i < 100 && done.isEmpty() && failed.isEmpty(); ++i)
        done.wait(100);
    // The sum catches a fetch that reports both ways as well as one that never reports.
    EXPECT_EQ(done.size() + failed.size(), 1);
    EXPECT_FALSE(fetcher.busy());
    Outcome outcome;
    outcome.ok = !done.isEmpty();
    if (outcome.ok) {
        // The signal arguments are read by position, body first and status second, so a change to
        // the signature of doneString must be followed here.
        outcome.body = done.first().at(0).toByteArray();
        outcome.status = done.first().at(1).toInt();
    } else if (!failed.isEmpty()) {
        outcome.failure = failed.first().at(0).value<FetchFailure>();
    }
    return outcome;
}

// The target needs its leading slash. It is appended as it stands, so percent escapes reach the
// fetcher unchanged.
std::string urlOf(const FakeMarketplace &server, const std::string &target) {
    return "http://" + server.host() + target;
}

TEST(CurlFetcherTest, SendsAPlainHttp10GetAndDeliversTheBytesUntouched) {
    // The length is given because the text holds a NUL: without it the string would end after two
    // bytes instead of nine.
    const std::string body = std::string("\xB6\xA1\0\xFF page", 9);
    FakeMarketplace server([&](const HttpRequest &) { return HttpReply::ok(body); });
    CurlFetcher fetcher;
    const Outcome outcome = fetch(fetcher, urlOf(server, "/search?q=%B6%A1&s=40"));
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.body.toStdString(), body);

    // Must stop the test when no request came, since front() of an empty list is undefined.
    ASSERT_EQ(server.requestCount(), 1u);
    const HttpRequest request = server.requests().front();
    EXPECT_EQ(request.requestLine, "GET /search?q=%B6%A1&s=40 HTTP/1.0");
    EXPECT_EQ(request.header("User-Agent"), "UtilMind HTTPGet");
    EXPECT_EQ(request.header("Accept"), "*/*");
    EXPECT_EQ(request.header("Referer"), "");
    EXPECT_EQ(request.header("Authorization"), "");
    EXPECT_EQ(request.header("Accept-Encoding"), "");
}

struct FaultCase {
    const char *name;
    HttpReply reply;
    std::optional<FetchFailure> failure; // none: a success
};

// GoogleTest calls this to print a parameter, and would otherwise dump the bytes of the struct. It
// is found through the type of its argument, so it has to stay in the same namespace as FaultCase.
void PrintTo(const FaultCase &c, std::ostream *out) {
    *out << c.name;
}

class FetchFaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(FetchFaultTest, OnlyANonEmptyBodyIsASuccessAndAFailureSaysWhy) {
    FakeMarketplace server([&](const HttpRequest &) { return GetParam().reply; });
    // The limits are short to keep the test quick, and spaced so that the intended one fires
    // first. A silent server meets the 500 ms stall limit. One byte every 100 ms avoids that but
    // brings only about six bytes in 600 ms, well under 100. A steady faster stream is left to the
    // 3 s total.
    FetcherSettings settings;
    settings.stallTimeout = 500ms;
    settings.lowSpeedBytes = 100;
    settings.lowSpeedTime = 600ms;
    settings.totalTimeout = 3s;
    CurlFetcher fetcher(settings);
    const Outcome outcome = fetch(fetcher, urlOf(server, "/search?q=x"));
    // The status plays no part in success: a 404 or 500 with a body is delivered, and the status
    // travels along for the receiver to judge.
    EXPECT_EQ(outcome.ok, !GetParam().failure.has_value());
    EXPECT_EQ(outcome.failure, GetParam().failure);
    if (outcome.ok) {
        EXPECT_EQ(outcome.status, GetParam().reply.status);
    }
}

// The whole body takes bytes / step * everyMs. The table's 1000 single bytes at 100 ms would need
// 100 s, and 60000 bytes in steps of 20 at 10 ms about 30 s, both far beyond the 3 s total limit.
HttpReply trickle(int everyMs, std::size_t bytes, int step = 1) {
    HttpReply r;
    r.kind = HttpReply::Kind::Trickle;
    r.trickleMs = everyMs;
    r.trickleBytes = step;
    r.body = std::string(bytes, 'x');
    return r;
}

HttpReply replyOf(HttpReply::Kind kind, int status = 200, std::string body = "page") {
    HttpReply r;
    r.kind = kind;
    r.status = status;
    r.body = std::move(body);
    return r;
}

// A connection closed without an answer counts as EmptyAnswer, just like a reply with an empty
// body. A reset in the middle of a body is a failure even though bytes have already arrived, so a
// partial page is not delivered.
INSTANTIATE_TEST_SUITE_P(
    Cases, FetchFaultTest,
    testing::Values(
        FaultCase{"NotFoundWithABody", replyOf(HttpReply::Kind::Normal, 404, "not here"), std::nullopt},
        FaultCase{"ServerErrorWithABody", replyOf(HttpReply::Kind::Normal, 500, "oops"), std::nullopt},
        FaultCase{"EmptyBody", replyOf(HttpReply::Kind::Normal, 200, ""), FetchFailure::EmptyAnswer},
        FaultCase{"ResetMidBody", replyOf(HttpReply::Kind::ResetMidBody, 200, std::string(20000, 'x')),
                  FetchFailure::Reset},
        FaultCase{"ClosedWithoutAnswer", replyOf(HttpReply::Kind::CloseAtOnce), FetchFailure::EmptyAnswer},
        FaultCase{"SilentServer", replyOf(HttpReply::Kind::Silent), FetchFailure::TimedOut},
        // A byte every 100 ms never stalls, but is far too slow for a page.
        FaultCase{"Trickle", trickle(100, 1000), FetchFailure::TooSlow},
        // Fast enough (ten times the lowest speed, so a busy machine cannot make it too slow), but no
        // page may take this long.
        FaultCase{"SlowerThanTheTotalLimit", trickle(10, 60000, 20), FetchFailure::TimedOut}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CurlFetcherTest, RefusedConnectionAndUnknownHostAreFailures) {
    // The server is started only to obtain a port that nobody listens on once it is gone. The URL
    // is therefore declared outside the block.
    std::string url;
    {
        FakeMarketplace server;
        url = urlOf(server, "/search?q=x");
    } // the port is closed again
    CurlFetcher fetcher;
    // The same fetcher serves both calls, which also shows that a failure leaves it ready for
    // another start.
    EXPECT_EQ(fetch(fetcher, url).failure, FetchFailure::Refused);
    // .invalid never resolves (RFC 2606), and is answered without asking any name server.
    EXPECT_EQ(fetch(fetcher, "http://shoprank.invalid/search?q=x").failure, FetchFailure::HostNotFound);
}

TEST(CurlFetcherTest, BodyOverTheLimitIsAFailure) {
    FakeMarketplace server([](const HttpRequest &r) {
        HttpReply reply = HttpReply::ok(std::string(4096, 'x'));
        reply.contentLength = r.target != "/announced"; // the limit holds with or without a length
        return reply;
    });
    FetcherSettings settings;
    // The reply has 4096 bytes. Going over the limit must fail the fetch, not deliver the first
    // 1000 bytes.
    settings.maxBodyBytes = 1000;
    CurlFetcher fetcher(settings);
    EXPECT_EQ(fetch(fetcher, urlOf(server, "/announced")).failure, FetchFailure::TooLarge);
    EXPECT_EQ(fetch(fetcher, urlOf(server, "/unannounced")).failure, FetchFailure::TooLarge);
}

TEST(CurlFetcherTest, FollowsRedirectsUpToFive) {
    FakeMarketplace server([](const HttpRequest &r) {
        // The number in the path is how many redirects are still to come: /5 leads through /4, /3,
        // /2 and /1 to /0, five redirects in all, and /6 needs one too many. The paths must be
        // numeric, as std::stoi throws otherwise.
        const int hop = std::stoi(r.path().substr(1));
        if (hop == 0)
            return HttpReply::ok("arrived");
        HttpReply reply;
        reply.status = 302;
        // A location without scheme and host, so the fetcher has to resolve it against the address
        // it came from.
        reply.headers = {{"Location", "/" + std::to_string(hop - 1)}};
        return reply;
    });
    CurlFetcher fetcher;
    const Outcome five = fetch(fetcher, urlOf(server, "/5"));
    EXPECT_TRUE(five.ok);
    EXPECT_EQ(five.body, "arrived");
    EXPECT_EQ(fetch(fetcher, urlOf(server, "/6")).failure, FetchFailure::TooManyRedirects);
}

TEST(CurlFetcherTest, RedirectToAnotherSchemeIsNotFollowed) {
    FakeMarketplace server([](const HttpRequest &) {
        HttpReply reply;
        reply.status = 302;
        // The target is a local file, so following it would deliver that file as if it were a
        // page.
        reply.headers = {{"Location", "file:///etc/passwd"}};
        return reply;
    });
    CurlFetcher fetcher;
    EXPECT_EQ(fetch(fetcher, urlOf(server, "/")).failure, FetchFailure::BadRedirect);
}

TEST(CurlFetcherTest, RefusesASecondStartWhileBusyAndInsideItsHandler) {
    FakeMarketplace server([](const HttpRequest &) { return HttpReply::ok("page"); });
    CurlFetcher fetcher;
    // Starts as true so that the later false proves two things: the handler ran, and its start was
    // refused.
    bool startedFromHandler = true;
    QObject::connect(&fetcher, &CurlFetcher::doneString,
                     [&] { startedFromHandler = fetcher.start(urlOf(server, "/again")); });
    QSignalSpy done(&fetcher, &CurlFetcher::doneString);
    ASSERT_TRUE(fetcher.start(urlOf(server, "/first")));
    // A refused start is dropped, not queued, which is why the server sees one request in the end.
    EXPECT_FALSE(fetcher.start(urlOf(server, "/second")));
    ASSERT_TRUE(done.wait(5000));
    EXPECT_FALSE(startedFromHandler);
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST(CurlFetcherTest, CancelFreesTheFetcherAtOnceAndNothingIsReported) {
    // Only the first request is left hanging. The count is atomic so that it also holds if the
    // server answers on another thread.
    std::atomic<int> asked{0};
    FakeMarketplace server(
        [&](const HttpRequest &) { return ++asked == 1 ? HttpReply::silent() : HttpReply::ok("second"); });
    CurlFetcher fetcher; // the full 60 s stall limit
    QSignalSpy done(&fetcher, &CurlFetcher::doneString);
    QSignalSpy failed(&fetcher, &CurlFetcher::error);
    ASSERT_TRUE(fetcher.start(urlOf(server, "/first")));
    // Waits until the request has reached the server, so that the cancel meets a fetch that is
    // really in progress.
    QTRY_COMPARE(server.requestCount(), 1u);
    fetcher.cancel();
    // Checked before any events are processed: the fetcher must be free when cancel() returns, not
    // some time later.
    EXPECT_FALSE(fetcher.busy());
    const Outcome second = fetch(fetcher, urlOf(server, "/second"));
    EXPECT_EQ(second.body, "second");
    // Gives a late signal from the cancelled fetch time to turn up before the counts are checked.
    QTest::qWait(100);
    // These spies have watched since before the first start, so they cover both fetches, while
    // fetch() counts with spies of its own.
    EXPECT_EQ(done.size(), 1) << "only the second fetch reports";
    EXPECT_TRUE(failed.isEmpty());
}

TEST(CurlFetcherTest, DestroyingItCancelsAFetchInProgressPromptly) {
    FakeMarketplace server([](const HttpRequest &) { return HttpReply::silent(); });
    // Held by pointer so that the test can destroy it at a chosen moment while the spies live on.
    auto fetcher = std::make_unique<CurlFetcher>(); // the full 60 s stall limit
    QSignalSpy done(fetcher.get(), &CurlFetcher::doneString);
    QSignalSpy failed(fetcher.get(), &CurlFetcher::error);
    ASSERT_TRUE(fetcher->start(urlOf(server, "/search?q=x")));
    while (server.requestCount() == 0)
        QTest::qWait(10);
    QElapsedTimer clock;
    clock.start();
    fetcher.reset();
    // Without the cancel this would wait out the stall limit.
    EXPECT_LT(clock.elapsed(), 5000);
    // Delivers whatever may still be queued, so that the empty spies mean nothing was reported,
    // not merely that it had not arrived yet.
    QCoreApplication::processEvents();
    EXPECT_TRUE(done.isEmpty());
    EXPECT_TRUE(failed.isEmpty());
}

} // namespace
