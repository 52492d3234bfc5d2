// SPDX-License-Identifier: GPL-3.0-or-later
// The alerts after a run of the stored list, end to end: the list run against the loopback marketplace,
// the rules and channels kept in the rank database, the robot's address in the secrets file, and one
// digest a run delivered by the dispatcher to a loopback HTTPS robot.

#include "core/RunAlerts.h"
#include "core/AlertSettings.h"
#include "core/ListRun.h"
#include "core/Tracker.h"
#include "notify/SecretStore.h"
#include "tests/notify/RobotFixture.h"
#include "tests/support/FakeMarketplace.h"
#include "tests/support/ResultPages.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace shoprank {
namespace {

using test::HttpsReply;

// Runs the stored list against a loopback marketplace and checks what reaches a loopback robot
// afterwards. A test sets the rank the marketplace serves, calls runList(), and then counts the
// robot's requests and the lines collected from the sent and notSent signals. Each run is compared
// with the searches earlier runs left in the same database, so the order of the runs within a test
// matters. The last test needs no run: it builds results by hand and looks at the outcome made
// from them.
const Check kDress(Keyword(u"连衣裙"_s), Seller(u"小店A"_s), Mode::Normal);
const Check kSkirt(Keyword(u"短裙"_s), Seller(u"小店A"_s), Mode::Normal);

class RunAlertsTest : public test::RobotTest {
protected:
    void SetUp() override {
        TrackerOptions options;
        options.host = market.host();
        // The tracker is given the same secrets file that the channels' addresses are saved to
        // below.
        SecretStore secrets = SecretStore::InFile(folder.path());
        RunAlertsOptions alertOptions;
        alertOptions.send = settings();
        alertOptions.secrets = secrets;
        alertOptions.busAddress = QString(); // no desktop bus
        tracker = std::make_unique<Tracker>(DataFiles::in(folder.path()), options, alertOptions);
        ASSERT_TRUE(tracker->loadHistory());
        RankStore *store = tracker->store();
        ASSERT_NE(store, nullptr) << tracker->storeProblem().toStdString();
        ASSERT_TRUE(store->checkList().addCheck(kDress, u"女装"_s));
        // This check has no group and the other is in 女装, so neither belongs to 男装, the group of
        // the second channel.
        ASSERT_TRUE(store->checkList().addCheck(kSkirt));

        // A robot told of every check, and one told only of a group where nothing moves.
        Channel all = channel(ChannelKind::DingTalk);
        all.id = u"all"_s;
        Channel men = channel(ChannelKind::WeCom, "/men");
        men.id = u"men"_s;
        men.label = u"男装群"_s;
        // The addresses go into the secrets file before they are cleared below. The database then
        // holds channels without an address, and a digest can arrive only if the address is found
        // again in the secrets.
        for (const Channel &c : {all, men})
            ASSERT_TRUE(SaveChannelSecrets(secrets, c));
        all.address.clear();
        men.address.clear();
        // An empty group stands for every check.
        ASSERT_TRUE(SaveChannels(*store, {{all, QString(), {}}, {men, u"男装"_s, {}}}));
        script({HttpsReply::json(test::Ok())});

        alerts = &tracker->listRun().alerts();
        QObject::connect(alerts, &RunAlerts::notSent, [this](const QString &line) { notSent << line; });
        QObject::connect(alerts, &RunAlerts::sent, [this](const QString &line) { sent << line; });
    }

    // Runs the stored list as the window does and waits until its alerts are sent or kept.
    void runList() {
        // The spy exists before the run starts, so the end of the alerts cannot be missed.
        QSignalSpy finished(alerts, &RunAlerts::finished);
        // The list is read from the store again for each run.
        auto listed = tracker->store()->checkList().listedChecks();
        ASSERT_TRUE(listed);
        const Done started = tracker->listRun().start(*listed);
        ASSERT_TRUE(started) << started.reason().toStdString();
        ASSERT_TRUE(finished.wait(30'000));
        EXPECT_EQ(alerts->sending(), 0);
    }

    QString markdownOf(std::size_t n) const { return server.dingTalkText(n); }

    QTemporaryDir folder;
    // Declared before the marketplace, whose handler reads it. Atomic, so a test can change it
    // while requests are being answered.
    std::atomic<int> dressRank{45};
    test::FakeMarketplace market{[this](const test::HttpRequest &r) {
        // Only the query for 连衣裙, compared as GBK bytes, gets the rank under test. Other keywords
        // get 7 each time, so 短裙 does not move between runs.
        const int rank = r.query("q") == std::optional(test::Gbk(kDress.keyword())) ? dressRank.load() : 7;
        return test::ServePages(test::SearchPages(2, {{rank, u"小店A"_s}}))(r);
    }};
    std::unique_ptr<Tracker> tracker;
    RunAlerts *alerts = nullptr;
    QStringList notSent;
    QStringList sent;
};

TEST_F(RunAlertsTest, ARunWhereARankMovedSendsOneDigestAndARunWhereNothingMovedSendsNothing) {
    runList(); // the first searches: nothing to compare with
    EXPECT_EQ(server.requestCount(), 0u);

    // From 45 to 3 is the climb of 42 places that the digest must show.
    dressRank = 3;
    runList();
    ASSERT_EQ(server.requestCount(), 1u) << "one message, to the channel of every check";
    EXPECT_EQ(server.requests()[0].path(), "/robot/send");
    const QString text = markdownOf(0);
    EXPECT_TRUE(text.contains(u"连衣裙"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"↑42"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"短裙"_s)) << "it did not move: " << text.toStdString();
    EXPECT_EQ(sent.size(), 1);
    EXPECT_TRUE(notSent.isEmpty()) << notSent.join(u'\n').toStdString();

    // Rank 3 again is compared with the 3 of the run before, not with the first 45, so there is
    // nothing to tell.
    runList();
    EXPECT_EQ(server.requestCount(), 1u) << "nothing moved";
}

TEST_F(RunAlertsTest, AFailedSendIsToldOnceAndGoesOutWithTheNextRun) {
    runList();
    // The robot now answers 503, so the digest about the move to rank 3 is not delivered and has
    // to be kept.
    script({HttpsReply::json("busy", 503)});
    dressRank = 3;
    runList();
    ASSERT_EQ(notSent.size(), 1) << notSent.join(u'\n').toStdString();
    EXPECT_TRUE(notSent[0].contains(u"“运营群”"_s)) << notSent[0].toStdString();
    EXPECT_TRUE(notSent[0].contains(u"503"_s)) << notSent[0].toStdString();
    expectNoSecrets(notSent[0]);
    // The count so far is noted instead of assumed to be one, so the checks below hold however
    // many attempts the failed send took.
    const std::size_t attempts = server.requestCount();

    script({HttpsReply::json(test::Ok())});
    runList(); // nothing moved since: only what was kept goes out
    // This run compares 3 with 3 and has no news of its own; the single new request is the kept
    // digest, which still names 连衣裙.
    ASSERT_EQ(server.requestCount(), attempts + 1);
    const QString text = markdownOf(attempts);
    EXPECT_TRUE(text.contains(u"连衣裙"_s)) << text.toStdString();
    // Still the one line from the failed run: the later delivery adds no complaint.
    EXPECT_EQ(notSent.size(), 1);

    runList();
    EXPECT_EQ(server.requestCount(), attempts + 1) << "sent once, then forgotten";
}

TEST_F(RunAlertsTest, AChecksOutcomeCarriesItsGroupAndHowItMoved) {
    ListedCheck listed{1, kDress, u"女装"_s};
    CheckResult result;
    result.check = kDress;
    result.end = SearchEnd::LastPage;
    // The best rank is the lowest number, not the first one found, so 3 is expected.
    result.ranks = {12, 3};
    // From 30 to 3 is 27 places up. The 30 must come back as the previous best.
    result.change = Change{Change::Up, 27, 30, 3};
    const auto outcome = OutcomeOf(listed, result);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->group, u"女装"_s);
    EXPECT_EQ(outcome->status, CheckStatus::Found);
    EXPECT_EQ(outcome->best, 3);
    EXPECT_TRUE(outcome->hadPrevious);
    EXPECT_EQ(outcome->previousBest, 30);

    result.ranks.clear();
    // With no rank found and page 3 in doubt, the outcome is uncertain instead of not found, and
    // it has to give a reason.
    result.suspectPages = {3};
    result.change = Change{Change::Uncertain, 0, 30, std::nullopt};
    EXPECT_EQ(OutcomeOf(listed, result)->status, CheckStatus::Uncertain);
    EXPECT_FALSE(OutcomeOf(listed, result)->reason.isEmpty());

    // The doubtful page is still set here, so this also shows that being stopped outweighs it:
    // there is no outcome at all.
    result.end = SearchEnd::Stopped;
    EXPECT_FALSE(OutcomeOf(listed, result)) << "a stopped check tells nothing";

    result.end = SearchEnd::LastPage;
    result.suspectPages.clear();
    // A default Change stands for a check with no earlier search, so the outcome must not claim a
    // previous one.
    result.change = Change{}; // first search
    EXPECT_FALSE(OutcomeOf(listed, result)->hadPrevious);
}

} // namespace
} // namespace shoprank
