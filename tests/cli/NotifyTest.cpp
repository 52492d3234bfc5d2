// SPDX-License-Identifier: GPL-3.0-or-later
// shoprank-cli batch --notify as a real program: the alerts of the stored list's run sent to a loopback
// HTTPS robot by the rules and channels the window keeps, a failed send kept for the next run, the desktop
// notification on a private bus (or plain words when there is no bus), and --group=G.

#include "cli/CliCommand.h"
#include "core/AlertSettings.h"
#include "core/CheckScheduler.h"
#include "core/OverviewModel.h"
#include "core/Tracker.h"
#include "notify/SecretStore.h"
#include "store/RankStore.h"
#include "tests/cli/CliHarness.h"
#include "tests/notify/RobotFixture.h"
#include "tests/support/FakeMarketplace.h"
#include "tests/support/NotificationServer.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/ResultPages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

using namespace Qt::StringLiterals;

namespace shoprank {
namespace {

using test::CliHarness;
using test::CliRun;
using test::HttpsReply;

// One row of the option test: the words after `batch` and what the parser should make of them.
// With a non-empty `refusal` the row expects an error, and `notify` and `file` are not looked at.
struct NotifyWords {
    const char *name;
    QStringList arguments;
    NotifyTarget notify;
    QString file;
    QString refusal; // part of the message; empty: taken
};

class NotifyOptionTest : public testing::TestWithParam<NotifyWords> {};

TEST_P(NotifyOptionTest, ReadsWhereTheAlertsGo) {
    const auto parsed = ParseCliArguments(QStringList{u"batch"_s} + GetParam().arguments);
    // A refused row returns here, before the `parsed->` lines, because a failed result holds no
    // options to read.
    if (!GetParam().refusal.isEmpty()) {
        ASSERT_FALSE(parsed.ok());
        EXPECT_TRUE(parsed.reason().contains(GetParam().refusal)) << parsed.reason().toStdString();
        return;
    }
    ASSERT_TRUE(parsed.ok()) << parsed.reason().toStdString();
    EXPECT_EQ(parsed->notify, GetParam().notify);
    EXPECT_EQ(parsed->file, GetParam().file);
}

// The rows pin how the word after `--notify` is read: `desktop` picks the target, while another
// word such as `list.tsv` is taken as the batch's file and the target stays Channels. With both,
// `--notify desktop list.tsv` gives Desktop and the file. The lambda turns `name` into the test's
// suffix, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, NotifyOptionTest,
    testing::Values(
        NotifyWords{"None", {}, NotifyTarget::None, {}, {}},
        NotifyWords{"Channels", {u"--notify"_s}, NotifyTarget::Channels, {}, {}},
        NotifyWords{"Desktop", {u"--notify"_s, u"desktop"_s}, NotifyTarget::Desktop, {}, {}},
        NotifyWords{"DesktopInOneWord", {u"--notify=desktop"_s}, NotifyTarget::Desktop, {}, {}},
        NotifyWords{"ThenAFile", {u"--notify"_s, u"list.tsv"_s}, NotifyTarget::Channels, u"list.tsv"_s, {}},
        NotifyWords{"DesktopThenAFile",
                    {u"--notify"_s, u"desktop"_s, u"list.tsv"_s},
                    NotifyTarget::Desktop,
                    u"list.tsv"_s,
                    {}},
        NotifyWords{"Elsewhere", {u"--notify=mail"_s}, NotifyTarget::None, {}, u"--notify takes"_s},
        NotifyWords{"EmptyGroup", {u"--group="_s}, NotifyTarget::None, {}, u"--group needs"_s}),
    [](const testing::TestParamInfo<NotifyWords> &info) { return std::string(info.param.name); });

// Two loopback servers stand on either side of the program: `market` answers its searches, and the
// robot server inherited from RobotTest takes its alerts. The list, channels and settings lie in
// `cli.folder` and last from one run to the next within a test, so a second run compares its ranks
// with those of the first.
class NotifyCliTest : public test::RobotTest {
protected:
    void SetUp() override {
        // Only the first check gets a group. The `--group=女装` test tells the two checks apart by
        // that.
        ASSERT_EQ(cli.run({u"checks"_s, u"add"_s, u"--seller"_s, u"小店A"_s, u"--group=女装"_s, u"连衣裙"_s})
                      .status,
                  0);
        ASSERT_EQ(cli.run({u"checks"_s, u"add"_s, u"--seller"_s, u"小店A"_s, u"短裙"_s}).status, 0);
        {
            // The block ends the store's life before a test starts the program on the same
            // database.
            auto store = RankStore::openSqlite(cli.databasePath());
            ASSERT_TRUE(store) << store.reason().toStdString();
            Channel robot = channel(ChannelKind::DingTalk);
            SecretStore secrets = SecretStore::InFile(cli.folder.path());
            // The order matters: the secrets are saved while `robot` still has its address, and
            // only then is the address cleared for the copy kept in the database. Cleared first,
            // there would be no address left to save. As it is, the secrets file alone holds the
            // address, which the test that removes `secrets.json` relies on.
            ASSERT_TRUE(SaveChannelSecrets(secrets, robot));
            robot.address.clear();
            ASSERT_TRUE(SaveChannels(*store, {{robot, QString(), {}}}));
        }
        // `alerts_ca` names the fixture's own certificate file, since a certificate made for a
        // loopback server is not among the system's trusted ones.
        QFile conf(cli.folder.filePath(u"shoprank.conf"_s));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("alerts_ca=" + QByteArray::fromStdString(s_certificate.certFile) + '\n');
        conf.close();
        // No keyring and no desktop: the secrets file, and a bus that is not there.
        cli.environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path=/nonexistent/bus"_s);
        // The robot accepts messages unless a test scripts another answer. Scripting again does
        // not set `requestCount()` back, so later tests count on from the earlier total.
        script({HttpsReply::json(test::Ok())});
    }

    // Runs the stored list against `market`, with `more` added after the host. Nothing here asks
    // for alerts: a test that wants them passes `--notify` itself.
    CliRun batch(const QStringList &more = {}) const {
        return cli.run(QStringList{u"batch"_s, u"--host"_s, QString::fromStdString(market.host())} + more);
    }

    QString markdownOf(std::size_t n) const { return server.dingTalkText(n); }

    CliHarness cli;
    // What the market shows. A test changes these between runs and the handler below reads them at
    // each request, so the next run sees the new state. They are atomic so that this holds
    // whichever thread the handler runs on, and they are declared before `market` so that they are
    // built before it and destroyed after it.
    std::atomic<int> dressRank{45};
    std::atomic<bool> skirtFound{true};
    std::atomic<bool> signedOut{false};
    test::FakeMarketplace market{[this](const test::HttpRequest &r) {
        // Signed out comes first: every search then gets the login form, whatever its keyword.
        if (signedOut)
            return test::HttpReply::ok("<form action=\"/member/login.jhtml\"></form>");
        // The keyword is compared in its GBK bytes. Any other query counts as the skirt's.
        const bool dress = r.query("q") == std::optional(test::Gbk(u"连衣裙"_s));
        // The skirt's pages without 小店A in them: the search works, but the seller is not found.
        if (!dress && !skirtFound)
            return test::ServePages(test::SearchPages(2))(r);
        // The skirt's rank is fixed at 7, so between two runs that both find it only the dress can
        // move.
        const int rank = dress ? dressRank.load() : 7;
        return test::ServePages(test::SearchPages(2, {{rank, u"小店A"_s}}))(r);
    }};
};

// The folder's files as they stand, copied into `to`: the same list, the same searches before, the same
// channels, secrets and settings.
void CopyFolder(const QString &from, const QString &to) {
    // Hidden files are asked for by name because QDir leaves them out otherwise. QFile::copy does
    // not overwrite, so `to` must not hold files of the same names yet; the callers pass a fresh
    // temporary folder.
    for (const QString &name : QDir(from).entryList(QDir::Files | QDir::Hidden)) {
        if (!name.endsWith(u".lock"_s)) {
            ASSERT_TRUE(QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name)))
                << name.toStdString();
        }
    }
}

// One run, three starters — the window's core object, shoprank-cli batch, the schedule — and one road for
// their alerts: each delivers the same digest for the same results.
TEST_F(NotifyCliTest, EveryStarterOfARunSendsTheSameDigest) {
    ASSERT_EQ(batch().status, 0); // the searches every starter compares with
    dressRank = 3;
    QStringList texts;
    // Called once after each starter. `texts` holds the digests so far, so the total must be 1,
    // then 2, then 3: a starter that sent nothing, or sent twice, fails here.
    const auto delivered = [&] {
        EXPECT_EQ(server.requestCount(), std::size_t(texts.size() + 1));
        texts << markdownOf(server.requestCount() - 1);
    };

    // The window's core object.
    {
        // Each starter gets its own copy, taken while the last known rank is still 45. In a shared
        // folder the first run would store 3, and the next would compare 3 with 3 and have nothing
        // to send.
        QTemporaryDir copy;
        CopyFolder(cli.folder.path(), copy.path());
        TrackerOptions options;
        options.host = market.host();
        RunAlertsOptions alerts;
        alerts.busAddress = QString(); // no desktop here
        Tracker tracker(DataFiles::in(copy.path()), options, alerts);
        ASSERT_TRUE(tracker.loadHistory());
        // The spy is connected before the run starts, so the signal cannot be missed. `wait` then
        // turns the event loop until the alerts are done, or gives up after 30 seconds.
        QSignalSpy sent(&tracker.listRun().alerts(), &RunAlerts::finished);
        ASSERT_TRUE(tracker.listRun().start(tracker.store()->checkList().listedChecks().value()));
        ASSERT_TRUE(sent.wait(30'000));
        delivered();
    }
    // shoprank-cli batch --notify, as cron or the systemd timer starts it.
    {
        QTemporaryDir copy;
        CopyFolder(cli.folder.path(), copy.path());
        // `--history` points the program at the copy, which `batch()` has no part in. `cli.run`
        // returns once the program has ended, so the digest can be counted straight away.
        const CliRun run = cli.run({u"batch"_s, u"--history"_s, QDir(copy.path()).filePath(u"history.txt"_s),
                                    u"--host"_s, QString::fromStdString(market.host()), u"--notify"_s});
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        delivered();
    }
    // The window's schedule, its time come.
    {
        QTemporaryDir copy;
        CopyFolder(cli.folder.path(), copy.path());
        TrackerOptions options;
        options.host = market.host();
        RunAlertsOptions alerts;
        alerts.busAddress = QString();
        Tracker tracker(DataFiles::in(copy.path()), options, alerts);
        ASSERT_TRUE(tracker.loadHistory());
        Schedule schedule = Schedule::daily({QTime(8, 0)}).value();
        schedule.setEnabled(true);
        // The schedule has to be in the store before `scheduler.load()` reads it below.
        ASSERT_TRUE(SaveSchedule(*tracker.store(), schedule));
        CheckScheduler::Options clock;
        // The scheduler's clock starts 300 ms before the 08:00 run is due, on today's date, and
        // moves on with real time. The test so reaches the due time in a moment, at whatever hour
        // it runs.
        const QDateTime start(QDate::currentDate(), QTime(7, 59, 59, 700));
        QElapsedTimer since;
        since.start();
        // The lambda holds copies, so `since` must already be started when it is captured; a copy
        // keeps the same starting point.
        clock.clock = [start, since] { return start.addMSecs(since.elapsed()); };
        CheckScheduler scheduler(tracker, clock);
        ASSERT_TRUE(scheduler.load());
        QSignalSpy sent(&tracker.listRun().alerts(), &RunAlerts::finished);
        ASSERT_TRUE(sent.wait(30'000));
        // Nothing in this block calls `start()`, and the trigger confirms that the schedule began
        // the run.
        EXPECT_EQ(tracker.listRun().trigger(), ListRun::Trigger::Schedule);
        delivered();
    }
    ASSERT_EQ(texts.size(), 3);
    // The content is checked before the texts are compared, as three equal but wrong digests would
    // otherwise pass. From 45 to 3 is 42 places up, hence ↑42.
    EXPECT_TRUE(texts[0].contains(u"连衣裙"_s) && texts[0].contains(u"↑42"_s)) << texts[0].toStdString();
    EXPECT_EQ(texts[1], texts[0]);
    EXPECT_EQ(texts[2], texts[0]);
}

// One run counted once: the terminal's line, the digest's headline and the window's list say the same.
TEST_F(NotifyCliTest, OneCountOfARunInTheTerminalTheDigestAndTheList) {
    // The first run finds the dress at 45 and no skirt, which is exit status 1. The second finds
    // the dress at 3 (up) and the skirt at 7 (new), giving the one `up` and one `new` of `counts`.
    skirtFound = false;
    ASSERT_EQ(batch({u"--notify"_s}).status, 1);
    dressRank = 3;     // up
    skirtFound = true; // newly found
    const CliRun run = batch({u"--notify"_s});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QString counts = u"up 1 · new 1 · down 0 · lost 0 · failed/could not tell 0"_s;
    EXPECT_TRUE(run.err.contains(u"2 keywords · "_s + counts)) << run.err.toStdString();
    // The total over both runs: the first run, with nothing to compare with, sent no message.
    ASSERT_EQ(server.requestCount(), 1u) << run.err.toStdString();
    EXPECT_TRUE(markdownOf(0).contains(u"changed rank ("_s + counts + u")"_s)) << markdownOf(0).toStdString();
    auto store = RankStore::openSqlite(cli.databasePath());
    ASSERT_TRUE(store);
    std::vector<CheckOverview> rows = store->overviews().read().value();
    // `shown` points into `rows`, so `rows` must stay alive and unchanged until the counting is
    // done.
    std::vector<const CheckOverview *> shown;
    shown.reserve(rows.size());
    for (const CheckOverview &row : rows)
        shown.push_back(&row);
    EXPECT_EQ(CountsText(CountsOf(shown)), counts);
}

// A signed-out answer ends the run at its first page and makes one message for the run, saying what to do,
// not one per check.
TEST_F(NotifyCliTest, ASignedOutRunEndsAtOnceAndSendsOneMessage) {
    signedOut = true;
    const CliRun run = batch({u"--notify"_s});
    EXPECT_EQ(run.status, 3) << run.err.toStdString();
    // One request for a list of two checks: the second keyword is not searched at all.
    EXPECT_EQ(market.requestCount(), 1u);
    ASSERT_EQ(server.requestCount(), 1u) << run.err.toStdString();
    const QString text = markdownOf(0);
    EXPECT_TRUE(text.contains(u"signed-out"_s) || text.contains(u"sign in"_s)) << text.toStdString();
    // The two counts add up to 1 when the message names a single check, once. A message listing
    // both would give at least 2.
    EXPECT_EQ(text.count(u"连衣裙"_s) + text.count(u"短裙"_s), 1) << text.toStdString();
}

// A kept rule that cannot be used (written by hand) falls back to its default with one warning: the run's
// message still goes out.
TEST_F(NotifyCliTest, AnUnusableKeptRuleLosesNoMessage) {
    ASSERT_EQ(batch({u"--notify"_s}).status, 0);
    {
        auto store = RankStore::openSqlite(cli.databasePath());
        ASSERT_TRUE(store);
        // Written straight into the settings, as a hand edit would be, with a negative `topN`. The
        // dress moves afterwards, so the next run has something to send under the rules that are
        // left.
        ASSERT_TRUE(store->settings().set(kAlertRulesSetting.toString(), uR"({"rules":{"topN":-5}})"_s));
    }
    dressRank = 3;
    const CliRun run = batch({u"--notify"_s});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(server.requestCount(), 1u) << run.err.toStdString();
    // Exactly one mention: a warning repeated for each check would fail here.
    EXPECT_EQ(run.err.count(u"“topN”"_s), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(u"Sent to DingTalk robot"_s)) << run.err.toStdString();
}

TEST_F(NotifyCliTest, ARobotWhoseAddressIsNowhereSaysWhereItWasLookedFor) {
    ASSERT_EQ(batch({u"--notify"_s}).status, 0);
    // Saved by a window into its keyring, which a cron job without a session bus cannot reach.
    ASSERT_TRUE(QFile::remove(cli.folder.filePath(u"secrets.json"_s)));
    dressRank = 3;
    const CliRun run = batch({u"--notify"_s});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(server.requestCount(), 0u);
    // The error output is cut into lines and filtered by the channel's name, so the size check
    // below means one line about this robot, not several.
    const QStringList notSent = run.err.split(u'\n').filter(u"“运营群”"_s);
    ASSERT_EQ(notSent.size(), 1) << run.err.toStdString();
    EXPECT_TRUE(notSent[0].contains(u"its address is not in the file "_s +
                                    cli.folder.filePath(u"secrets.json"_s) +
                                    u" (no desktop keyring is reachable from here)"_s))
        << notSent[0].toStdString();
}

// Four runs in one folder, each resting on the one before: first ranks, a move whose send fails, a
// run that delivers what was kept, and a run with nothing left to say.
TEST_F(NotifyCliTest, OneDigestWhenARankMovedAFailedSendKeptForTheNextRunAndTheStatusUnchanged) {
    CliRun run = batch({u"--notify"_s});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(server.requestCount(), 0u) << "first searches: nothing moved";

    dressRank = 3;
    script({HttpsReply::json("busy", 503)});
    run = batch({u"--notify"_s});
    EXPECT_EQ(run.status, 0) << "a send that failed changes no exit status: " << run.err.toStdString();
    const QStringList notSent = run.err.split(u'\n').filter(u"Not sent"_s);
    ASSERT_EQ(notSent.size(), 1) << run.err.toStdString();
    EXPECT_TRUE(notSent[0].contains(u"“运营群”"_s)) << notSent[0].toStdString();
    EXPECT_TRUE(notSent[0].contains(u"Kept for the next digest"_s)) << notSent[0].toStdString();
    expectNoSecrets(run.err);
    // The number of tries for a failed send is not fixed here, only that there was at least one.
    // Later totals are counted from this one.
    const std::size_t attempts = server.requestCount();
    ASSERT_GT(attempts, 0u);

    script({HttpsReply::json(test::Ok())});
    run = batch({u"--notify"_s});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // The dress is still at 3, so this run saw no move of its own. The single new message is the
    // kept one, with the ↑42 of the run before.
    ASSERT_EQ(server.requestCount(), attempts + 1) << run.err.toStdString();
    const QString text = markdownOf(attempts);
    EXPECT_TRUE(text.contains(u"连衣裙"_s) && text.contains(u"↑42"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"短裙"_s)) << text.toStdString();
    EXPECT_TRUE(run.err.contains(u"Sent to DingTalk robot “运营群” (1 item(s))."_s)) << run.err.toStdString();

    // Once delivered, the kept item is gone: a further run sends nothing.
    run = batch({u"--notify"_s});
    EXPECT_EQ(server.requestCount(), attempts + 1) << "nothing moved, nothing kept";
    EXPECT_FALSE(run.err.contains(u"Sent to"_s)) << run.err.toStdString();
}

TEST_F(NotifyCliTest, NotifyDesktopReachesTheDesktopsNotificationService) {
    test::PrivateBus bus;
    ASSERT_TRUE(bus.started()) << bus.error().toStdString();
    test::NotificationService desktop(bus);
    ASSERT_TRUE(desktop.registered());
    // Replaces the absent bus address that SetUp put in, and must come before the first run, which
    // takes its environment from here.
    cli.environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, bus.address());

    ASSERT_EQ(batch({u"--notify"_s, u"desktop"_s}).status, 0);
    EXPECT_TRUE(desktop.calls().isEmpty());
    // From 45 to 60 is 15 places down, the ↓15 expected in the body.
    dressRank = 60;
    const CliRun run = batch({u"--notify"_s, u"desktop"_s});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    ASSERT_EQ(desktop.calls().size(), 1) << run.err.toStdString();
    const test::NotifyCall call = desktop.calls()[0];
    EXPECT_TRUE(call.summary.contains(u"changed rank"_s)) << call.summary.toStdString();
    EXPECT_TRUE(call.body.contains(u"连衣裙"_s) && call.body.contains(u"↓15"_s)) << call.body.toStdString();
    EXPECT_EQ(server.requestCount(), 0u) << "the robot is not the desktop";
}

TEST_F(NotifyCliTest, WithoutASessionBusNotifyDesktopSaysSoPlainly) {
    // Three ways to a bus are closed. Besides the address itself, D-Bus can start a bus through
    // the X display, and the usual socket lies in the runtime folder, which here is a path the
    // test has not created.
    cli.environment.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
    cli.environment.remove(u"DISPLAY"_s);
    cli.environment.insert(u"XDG_RUNTIME_DIR"_s, cli.folder.filePath(u"runtime"_s));
    const CliRun run = batch({u"--notify"_s, u"desktop"_s});
    // This is a first run, so there is no move to report, yet the missing bus is still mentioned
    // and the exit status stays 0.
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(u"There is no desktop session bus here"_s)) << run.err.toStdString();
}

TEST_F(NotifyCliTest, GroupWithAnEqualsSignRunsThatGroupAndNoChannelIsSaidSo) {
    {
        auto store = RankStore::openSqlite(cli.databasePath());
        ASSERT_TRUE(store);
        // An empty list replaces the robot saved in SetUp.
        ASSERT_TRUE(SaveChannels(*store, {}));
    }
    const CliRun run = batch({u"--group=女装"_s, u"--notify"_s});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QString out = QString::fromUtf8(run.out);
    EXPECT_TRUE(out.contains(u"连衣裙"_s)) << out.toStdString();
    EXPECT_FALSE(out.contains(u"短裙"_s)) << out.toStdString();
    EXPECT_TRUE(run.err.contains(u"no alert channel is set up"_s)) << run.err.toStdString();

    // The parser's refusal of an empty group, seen from outside: exit status 2 and the reason in
    // the error output.
    const CliRun empty = batch({u"--group="_s});
    EXPECT_EQ(empty.status, 2);
    EXPECT_TRUE(empty.err.contains(u"--group needs the name of a group"_s)) << empty.err.toStdString();
}

} // namespace
} // namespace shoprank
