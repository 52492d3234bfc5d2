// SPDX-License-Identifier: GPL-3.0-or-later
#include "notify/AlertDelivery.h"
#include "notify/AlertDispatcher.h"
#include "notify/Digest.h"
#include "notify/Outbox.h"
#include "tests/notify/NotifyTestSupport.h"
#include "tests/notify/RobotFixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace shoprank {
namespace {

using test::HttpsReply;
using test::Moved;
using test::Ok;

// Follows a digest from DeliverDigest or AlertDispatcher to a robot, and checks what stays behind
// in the state folder when it cannot be sent. The folder links one call to the next: kept messages
// and the sends counted by the rate limit are found there again by later calls, other processes
// and a fresh Outbox. Most tests script a failure, deliver, script a success and deliver again,
// then compare outcome, item count and request count. Digests come from Evaluate on one made-up
// move, which has to pass the default rules, since value() needs a result.
Digest digestOf(const QString &keyword, int before, int now) {
    return Evaluate({Moved(keyword, before, now)}, AlertRules{}).value();
}

// gtest builds a new fixture object for each test, so each starts with an empty state folder and
// sees no message or send count of another.
class Delivery : public test::RobotTest {
protected:
    QString folder() const { return m_state.path(); }
    // Needs at least one request on the server: back() is undefined on an empty list.
    QString lastBody() const { return QString::fromStdString(server.requests().back().body); }

private:
    // Deletes the folder with the fixture, so whatever reads it, such as an Outbox, has to be done
    // by the end of the test.
    QTemporaryDir m_state;
};

TEST_F(Delivery, EachKindGetsItsOwnBody) {
    QList<Channel> channels;
    const struct {
        ChannelKind kind;
        const char *path;
    } kinds[] = {{ChannelKind::DingTalk, "/dingtalk"},
                 {ChannelKind::WeCom, "/wecom"},
                 {ChannelKind::Webhook, "/hook"}};
    for (const auto &[kind, path] : kinds) {
        Channel c = channel(kind, path);
        // Each channel needs an id of its own, because kept messages and the rate limit are looked
        // up by id.
        c.id = ChannelKindName(kind);
        channels << c;
    }
    const Digest digest = digestOf(QStringLiteral("连衣裙"), 30, 3);
    const QList<DeliveryReport> reports = DeliverDigest(channels, digest, folder(), settings());
    ASSERT_EQ(reports.size(), 3);
    for (const DeliveryReport &report : reports)
        EXPECT_EQ(report.outcome, DeliveryReport::Outcome::Sent) << report.line.toStdString();
    QHash<QString, QByteArray> bodies;
    // Bodies are sorted by path, not by arrival, so the test does not depend on the order in which
    // the channels are served.
    for (const test::HttpsRequest &request : server.requests()) {
        EXPECT_EQ(request.header("Content-Type"), "application/json; charset=utf-8");
        bodies.insert(QString::fromStdString(request.path()), QByteArray::fromStdString(request.body));
    }
    // The expected bodies come from the same formatting functions, so this proves that each kind
    // gets its own format, not that the format is right.
    EXPECT_EQ(bodies.value(QStringLiteral("/dingtalk")), DingTalkMessage(digest));
    EXPECT_EQ(bodies.value(QStringLiteral("/wecom")), WeComMessage(digest));
    EXPECT_EQ(bodies.value(QStringLiteral("/hook")), WebhookMessage(digest));
}

TEST_F(Delivery, AFailedSendIsReportedOnceAndGoesOutWithTheNextDigest) {
    const Channel robot = channel(ChannelKind::DingTalk);
    script({HttpsReply::json("busy", 503)});
    const QList<DeliveryReport> failed =
        DeliverDigest({robot}, digestOf(QStringLiteral("first run"), 40, 2), folder(), settings());
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0].outcome, DeliveryReport::Outcome::Kept);
    // The reason is built from what a server answered, yet the report must stay one line.
    EXPECT_EQ(failed[0].line.count(u'\n'), 0);
    EXPECT_TRUE(failed[0].line.contains(QStringLiteral("“运营群”"))) << failed[0].line.toStdString();
    EXPECT_TRUE(failed[0].line.contains(QStringLiteral("HTTP 503"))) << failed[0].line.toStdString();
    expectNoSecrets(failed[0].line);
    // All three attempts belong to one delivery and yield one report, not three.
    EXPECT_EQ(server.requestCount(), 3u);

    script({HttpsReply::json(Ok())});
    const QList<DeliveryReport> next =
        DeliverDigest({robot}, digestOf(QStringLiteral("second run"), 3, 40), folder(), settings());
    ASSERT_EQ(next.size(), 1);
    EXPECT_EQ(next[0].outcome, DeliveryReport::Outcome::Sent) << next[0].line.toStdString();
    // One item kept from the first run plus one from this run, sent together in a single message.
    EXPECT_EQ(next[0].items, 2);
    EXPECT_TRUE(lastBody().contains(QStringLiteral("first run")));
    EXPECT_TRUE(lastBody().contains(QStringLiteral("second run")));

    // Sent once: nothing is kept any more, and a run without changes sends nothing.
    EXPECT_TRUE(DeliverDigest({robot}, std::nullopt, folder(), settings()).isEmpty());
    // Three failed attempts and one success make four; the call without a digest added none.
    EXPECT_EQ(server.requestCount(), 4u);
}

// A message kept for later goes out with the next one whatever the check did since: both moves are told.
TEST_F(Delivery, AKeptMoveGoesOutBesideTheCheckNextMove) {
    const Channel robot = channel(ChannelKind::DingTalk);
    // A fixed start, with the second check an hour later, gives the two moves of the same keyword
    // different run times.
    const QDateTime first(QDate(2026, 12, 14), QTime(8, 0));
    script({HttpsReply::json("busy", 503)});
    ASSERT_EQ(DeliverDigest({robot}, Evaluate({Moved(u"连衣裙"_s, 26, 12)}, AlertRules{}, first).value(),
                            folder(), settings())[0]
                  .outcome,
              DeliveryReport::Outcome::Kept);
    script({HttpsReply::json(Ok())});
    const QList<DeliveryReport> next = DeliverDigest(
        {robot}, Evaluate({Moved(u"连衣裙"_s, 12, 20)}, AlertRules{}, first.addSecs(3600)).value(), folder(),
        settings());
    ASSERT_EQ(next.size(), 1);
    EXPECT_EQ(next[0].outcome, DeliveryReport::Outcome::Sent);
    // Two items, 26 → 12 and 12 → 20. Folding them into one move, 26 → 20, would hide that the
    // rank fell and rose between the messages.
    EXPECT_EQ(next[0].items, 2);
    EXPECT_TRUE(lastBody().contains(u"26 → 12"_s)) << lastBody().toStdString();
    EXPECT_TRUE(lastBody().contains(u"12 → 20"_s)) << lastBody().toStdString();
    // Sent: nothing is kept any more.
    EXPECT_TRUE(DeliverDigest({robot}, std::nullopt, folder(), settings()).isEmpty());
}

TEST_F(Delivery, WhatWasKeptGoesOutEvenWhenTheNextRunHasNothing) {
    const Channel robot = channel(ChannelKind::WeCom);
    // The robot refuses in the body, so this reaches the outbox by another way than the HTTP 503
    // above: after one attempt instead of three.
    script({HttpsReply::json(R"({"errcode":45009,"errmsg":"api freq out of limit"})")});
    ASSERT_EQ(
        DeliverDigest({robot}, digestOf(QStringLiteral("kept"), 40, 2), folder(), settings())[0].outcome,
        DeliveryReport::Outcome::Kept);
    script({HttpsReply::json(Ok())});
    // No digest still means a look at the outbox; the result is empty only when nothing is kept
    // either.
    const QList<DeliveryReport> reports = DeliverDigest({robot}, std::nullopt, folder(), settings());
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].outcome, DeliveryReport::Outcome::Sent);
    EXPECT_TRUE(lastBody().contains(QStringLiteral("kept")));
}

TEST_F(Delivery, RateLimitHoldsWhatWouldExceedItAcrossRuns) {
    const Channel robot = channel(ChannelKind::DingTalk);
    SendSettings limited = settings();
    limited.perMinute = 3;
    // No waiting at all: a message over the limit is kept at once instead of holding the call
    // until a place frees.
    limited.maxRateWait = std::chrono::milliseconds(0);
    // Every run is a call of its own: the limit lives in the state file.
    for (int run = 0; run < 3; ++run)
        ASSERT_EQ(
            DeliverDigest({robot}, digestOf(QStringLiteral("run%1").arg(run), 40, 2), folder(), limited)[0]
                .outcome,
            DeliveryReport::Outcome::Sent);
    const QList<DeliveryReport> fourth =
        DeliverDigest({robot}, digestOf(QStringLiteral("run3"), 40, 2), folder(), limited);
    EXPECT_EQ(fourth[0].outcome, DeliveryReport::Outcome::Kept);
    EXPECT_TRUE(fourth[0].line.contains(QStringLiteral("“运营群”"))) << fourth[0].line.toStdString();
    // The fourth digest was stopped before it reached the network, so the count stays at the three
    // that were sent.
    EXPECT_EQ(server.requestCount(), 3u);
    // Three sends have used up the three places, so the test message is refused without a request.
    EXPECT_FALSE(SendTestMessage(robot, folder(), limited).ok()) << "a test message counts too";
    EXPECT_EQ(server.requestCount(), 3u);

    // A place that frees within maxRateWait is waited for.
    SendSettings shortWindow = settings();
    shortWindow.perMinute = 1;
    // One place in 600 ms: the second run has to wait at most about that long, well within the
    // 5000 ms allowed, and then goes out.
    shortWindow.rateWindow = std::chrono::milliseconds(600);
    shortWindow.maxRateWait = std::chrono::milliseconds(5'000);
    Channel other = robot;
    // The limit is counted by channel id; under the old id the three sends above would count
    // against this window too.
    other.id = QStringLiteral("other");
    for (int run = 0; run < 2; ++run)
        EXPECT_EQ(
            DeliverDigest({other}, digestOf(QStringLiteral("w%1").arg(run), 40, 2), folder(), shortWindow)[0]
                .outcome,
            DeliveryReport::Outcome::Sent);
    // Three sends under the first id and two under the second.
    EXPECT_EQ(server.requestCount(), 5u);
}

TEST_F(Delivery, ProgramsSendingAtOnceShareTheRateLimit) {
    const QString address = channel(ChannelKind::DingTalk).address;
    // A QProcess can be neither copied nor moved, so the vector holds pointers.
    std::vector<std::unique_ptr<QProcess>> programs;
    for (int i = 0; i < 4; ++i) {
        programs.push_back(std::make_unique<QProcess>());
        programs.back()->start(
            QStringLiteral(NOTIFY_PROBE),
            {folder(), address, settings().caFile, QStringLiteral("program%1").arg(i), QStringLiteral("2")});
    }
    int sent = 0;
    int kept = 0;
    // Waiting begins only after all four have started; waiting in the loop above would run them
    // one after another and nothing would compete for the limit.
    for (const auto &program : programs) {
        ASSERT_TRUE(program->waitForFinished(30'000));
        const QString line = QString::fromUtf8(program->readAllStandardOutput());
        expectNoSecrets(line);
        (program->exitCode() == 0 ? sent : kept) += 1;
        EXPECT_TRUE(program->exitCode() == 0 || program->exitCode() == 3) << line.toStdString();
    }
    EXPECT_EQ(sent, 2);
    EXPECT_EQ(kept, 2);
    // The two programs that kept their message must not have asked the robot at all.
    EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(Delivery, TestMessageAnswersInWords) {
    const Channel robot = channel(ChannelKind::DingTalk);
    auto ok = SendTestMessage(robot, folder(), settings());
    ASSERT_TRUE(ok.ok()) << ok.reason().toStdString();
    EXPECT_TRUE(ok->contains(QStringLiteral("“运营群”"))) << ok->toStdString();
    // Missing keys in a QJsonObject give empty values, so a body of another shape fails the check
    // below instead of crashing the test.
    const QJsonObject body =
        QJsonDocument::fromJson(QByteArray::fromStdString(server.requests().back().body)).object();
    EXPECT_TRUE(body.value(QStringLiteral("markdown"))
                    .toObject()
                    .value(QStringLiteral("text"))
                    .toString()
                    .contains(QStringLiteral("ShopRank")))
        << "a robot guarded by the keyword ShopRank takes it";

    script({HttpsReply::json(R"({"errcode":310000,"errmsg":"sign not match"})")});
    auto refused = SendTestMessage(robot, folder(), settings());
    ASSERT_FALSE(refused.ok());
    // The robot's own code and text are passed on, so the person setting up the channel can tell a
    // wrong signature from a missing keyword.
    EXPECT_TRUE(refused.reason().contains(QStringLiteral("errcode 310000: sign not match")))
        << refused.reason().toStdString();
    expectNoSecrets(refused.reason());
}

// A robot that takes the message and never answers gets it once: kept, it goes out with the next digest,
// which says it may repeat.
TEST_F(Delivery, AMessageThatMayHaveArrivedIsNotSentTwiceAndSaysSoWhenKept) {
    script({HttpsReply::silent()});
    const Channel robot = channel(ChannelKind::WeCom);
    const QList<DeliveryReport> first =
        DeliverDigest({robot}, digestOf(QStringLiteral("连衣裙"), 40, 2), folder(), settings());
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0].outcome, DeliveryReport::Outcome::Kept);
    EXPECT_TRUE(first[0].line.contains(QStringLiteral("may have arrived"))) << first[0].line.toStdString();
    EXPECT_EQ(server.requestCount(), 1u) << "not sent again within the run";

    script({HttpsReply::json(Ok())});
    // Another keyword than the first digest, so the two moves cannot be taken for one.
    Digest next = digestOf(QStringLiteral("短裙"), 30, 20);
    next.runTime = next.runTime.addSecs(3600);
    // Each item carries its own run time beside the digest's, so both have to move by the hour to
    // look like a later run.
    for (DigestItem &item : next.items)
        item.runTime = next.runTime;
    const QList<DeliveryReport> second = DeliverDigest({robot}, next, folder(), settings());
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second[0].outcome, DeliveryReport::Outcome::Sent);
    ASSERT_EQ(server.requestCount(), 2u);
    const QString body = QString::fromStdString(server.requests()[1].body);
    // The warning belongs to the kept item: the robot was silent about it, so it may have been
    // shown already.
    EXPECT_TRUE(body.contains(QStringLiteral("may have come already"))) << body.toStdString();
}

TEST_F(Delivery, DispatcherNeverHoldsUpItsThread) {
    script({HttpsReply::silent()});
    AlertDispatcher dispatcher(folder(), settings());
    // The spies are attached before deliver(), so no signal can be missed.
    QSignalSpy notSent(&dispatcher, &AlertDispatcher::notSent);
    QSignalSpy reported(&dispatcher, &AlertDispatcher::reported);
    QSignalSpy finished(&dispatcher, &AlertDispatcher::finished);
    bool ticked = false;
    // Fires on the next pass of the event loop, so it can only run if this thread is given back.
    QTimer::singleShot(0, [&] { ticked = true; });
    dispatcher.deliver({channel(ChannelKind::WeCom)}, digestOf(QStringLiteral("slow"), 40, 2));
    // Read straight after deliver() returns: the delivery is under way or queued, not finished.
    EXPECT_EQ(dispatcher.pending(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticked; }, 5'000))
        << "the event loop runs while the robot is silent";
    // Still nothing finished when the timer has fired, so the loop ran during the delivery and not
    // after it.
    EXPECT_EQ(finished.size(), 0);
    // The silent robot is given up only when the send times out, so this wait has to be longer
    // than the fixture's time limits.
    ASSERT_TRUE(finished.wait(20'000));
    ASSERT_EQ(notSent.size(), 1);
    EXPECT_TRUE(notSent[0][0].toString().contains(QStringLiteral("“运营群”")));
    expectNoSecrets(notSent[0][0].toString());
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported[0][0].value<DeliveryReport>().outcome, DeliveryReport::Outcome::Kept);

    // The script changes only after finished, so the slow delivery cannot pick up this success.
    script({HttpsReply::json(Ok())});
    QSignalSpy answered(&dispatcher, &AlertDispatcher::testAnswered);
    dispatcher.sendTest(channel(ChannelKind::WeCom));
    ASSERT_TRUE(answered.wait(10'000));
    // The signal carries the channel's label, whether it worked, and the words to show, in that
    // order.
    EXPECT_EQ(answered[0][0].toString(), QStringLiteral("运营群"));
    EXPECT_TRUE(answered[0][1].toBool()) << answered[0][2].toString().toStdString();
}

TEST_F(Delivery, ClosingTheDispatcherKeepsWhatIsUnderWay) {
    script({HttpsReply::silent()});
    const Channel robot = channel(ChannelKind::Webhook);
    {
        SendSettings slow = settings();
        // Far longer than the test should take, so the send ends because the dispatcher closes and
        // not because its time is up.
        slow.totalTimeout = std::chrono::milliseconds(30'000);
        AlertDispatcher dispatcher(folder(), slow);
        dispatcher.deliver({robot}, digestOf(QStringLiteral("under way"), 40, 2));
        dispatcher.deliver({robot}, digestOf(QStringLiteral("queued"), 40, 2));
        // Waits until the first message has reached the server; closing earlier would test two
        // queued messages instead of one under way and one queued.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 1; }, 10'000));
    } // closes while the robot is silent: stopped, not waited out
    // A new Outbox on the same folder sees what was stored there, not what the closed dispatcher
    // had in memory.
    auto kept = Outbox(folder()).held(robot.id);
    ASSERT_TRUE(kept.ok()) << kept.reason().toStdString();
    // Two separate questions: the check above asks whether the outbox could be read, this one
    // whether it holds anything for the channel.
    ASSERT_TRUE(kept->has_value());
    // The interrupted digest and the queued one are held together, one item each.
    EXPECT_EQ((*kept)->items.size(), 2);
    // The queued digest went straight to the outbox; closing did not send it.
    EXPECT_EQ(server.requestCount(), 1u);
}

} // namespace
} // namespace shoprank
