// SPDX-License-Identifier: GPL-3.0-or-later
// The tracking core through its public face: a check run against the loopback marketplace, a list of
// checks with the pause between requests, and the data folder it keeps.

#include "core/Tracker.h"
#include "core/CheckRun.h"
#include "core/ListRun.h"
#include "core/RunAlerts.h"
#include "history/HistoryLines.h"
#include "tests/support/FakeMarketplace.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ResultPages.h"
#include "tests/support/TestFetcher.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

using namespace Qt::StringLiterals;
using namespace shoprank;
using namespace shoprank::test;

namespace {

// What a person would see: the rank panel and the messages.
class SeenDisplay : public SearchDisplay {
public:
    explicit SeenDisplay(Check check) : m_check(std::move(check)) {}
    QString keyword() const override { return m_check.keyword(); }
    bool popular() const override { return m_check.popular(); }
    void setPanel(Panel panel, const QString &text) override {
        if (panel == Panel::Rank)
            rank = text;
    }
    void showMessage(const QString &text) override { messages << text; }
    QString rank;
    QStringList messages;

private:
    Check m_check;
};

class TrackerTest : public testing::Test {
protected:
    QTemporaryDir folder;
    std::atomic<int> sellerAt{45};
    std::mutex timesMutex;
    std::vector<std::chrono::steady_clock::time_point> requestTimes;
    FakeMarketplace server{[this](const HttpRequest &r) {
        {
            const std::lock_guard lock(timesMutex);
            requestTimes.push_back(std::chrono::steady_clock::now());
        }
        return ServePages(SearchPages(2, {{sellerAt.load(), u"小店A"_s}}))(r);
    }};
    const Check check{Keyword(u"丁字裤"_s), Seller(u"小店A"_s), Mode::Normal};

    TrackerOptions options() const {
        TrackerOptions o;
        o.host = server.host();
        return o;
    }
    CheckResult runOnce(Tracker &tracker, SeenDisplay &display) {
        CheckRun run(tracker, display);
        QSignalSpy finished(&run, &CheckRun::finished);
        run.start(check);
        EXPECT_TRUE(finished.wait(20000));
        return run.result();
    }
};

TEST_F(TrackerTest, ACheckKeepsItsRanksInTheHistoryAndTheDatabaseAndTellsHowTheyMoved) {
    Tracker tracker(DataFiles::in(folder.path()), options());
    ASSERT_TRUE(tracker.loadHistory());
    SeenDisplay display(check);

    const CheckResult first = runOnce(tracker, display);
    EXPECT_EQ(first.end, SearchEnd::LastPage);
    EXPECT_EQ(first.status(), CheckStatus::Found);
    EXPECT_EQ(first.ranks, std::vector<int>{45});
    EXPECT_EQ(first.pagesRead, 2);
    ASSERT_TRUE(first.change.has_value());
    EXPECT_EQ(first.change->kind, Change::First);
    EXPECT_EQ(display.rank, u"Your rank is 45"_s);

    sellerAt = 40;
    const CheckResult second = runOnce(tracker, display);
    ASSERT_TRUE(second.change.has_value());
    EXPECT_EQ(second.change->kind, Change::Up);
    EXPECT_EQ(second.change->places, 5);
    EXPECT_EQ(display.rank, u"Your rank is 40 (↑5 since last time)"_s);
    EXPECT_TRUE(display.messages.isEmpty()) << display.messages.join(u'\n').toStdString();

    QFile history(tracker.files().history);
    ASSERT_TRUE(history.open(QIODevice::ReadOnly));
    EXPECT_EQ(SplitHistoryLines(history.readAll().toStdString()).size(), 2u);
    const auto trend = tracker.store()->series().trend(check);
    ASSERT_TRUE(trend.ok());
    ASSERT_EQ(trend->searches.size(), 2u);
    EXPECT_EQ(trend->searches[1].pagesRead, 2);
}

TEST_F(TrackerTest, AListOfChecksNeverAsksSoonerThan100msAfterThePreviousRequest) {
    Tracker tracker(DataFiles::in(folder.path()), options());
    ASSERT_TRUE(tracker.loadHistory());
    ListRun list(tracker);
    QSignalSpy finished(&list, &ListRun::finished);
    ASSERT_TRUE(list.start({check, Check(Keyword(u"连衣裙"_s), Seller(u"小店A"_s), Mode::Popular),
                            Check(Keyword(u"短裙"_s), Seller(u"小店A"_s), Mode::Normal)}));
    ASSERT_TRUE(finished.wait(30000));
    ASSERT_EQ(list.results().size(), 3u);
    EXPECT_EQ(list.results()[1].check.keyword(), u"连衣裙"_s);
    for (const CheckResult &r : list.results())
        EXPECT_EQ(r.pagesRead, 2);
    const std::lock_guard lock(timesMutex);
    ASSERT_EQ(requestTimes.size(), 6u);
    // The times are the loopback server's, taken on its own thread: under load it may see a request late,
    // which shortens the gap after that one by as much (97.6 ms once, and 31 ms once, on two busy cores
    // running the whole suite). A request sent without the pace follows the one before by a millisecond or
    // two, so each gap is held to half the pace; and from the first request to the last, the whole span
    // cannot be shorter than the pace allows (a late sighting in between moves time from one gap to the
    // next).
    constexpr auto kServerLateness = std::chrono::milliseconds(5);
    for (std::size_t i = 1; i < requestTimes.size(); ++i)
        EXPECT_GE(requestTimes[i] - requestTimes[i - 1], std::chrono::milliseconds(50)) << "request " << i;
    EXPECT_GE(requestTimes.back() - requestTimes.front(),
              std::chrono::milliseconds(100) * (requestTimes.size() - 1) - kServerLateness);
}

TEST_F(TrackerTest, StopEndsTheCheckRunningAndRunsNoFurtherOne) {
    server.setHandler([](const HttpRequest &) { return HttpReply::silent(); });
    Tracker tracker(DataFiles::in(folder.path()), options());
    ListRun list(tracker);
    QSignalSpy finished(&list, &ListRun::finished);
    QSignalSpy started(&list, &ListRun::checkStarted);
    ASSERT_TRUE(list.start({check, check}));
    list.stop();
    ASSERT_EQ(finished.count(), 1);
    ASSERT_EQ(list.results().size(), 1u);
    EXPECT_EQ(list.results()[0].status(), CheckStatus::Stopped);
    EXPECT_EQ(started.count(), 1);
}

TEST_F(TrackerTest, TheDatabaseIsMadeAtTheFirstNeedAndTakesTheHistoryAndAReaderMakesNothing) {
    QFile history(folder.filePath(u"history.txt"_s));
    ASSERT_TRUE(history.open(QIODevice::WriteOnly));
    history.write(Gbk(u"小店A-普通搜索\"丁字裤\"的排名是[7] 第 1 页|Time:2026/12/10 08:00:05\r\n"_s).c_str());
    history.close();

    Tracker tracker(DataFiles::in(folder.path()), options());
    ASSERT_TRUE(tracker.loadHistory());
    EXPECT_FALSE(tracker.readStore().ok());
    EXPECT_FALSE(QFile::exists(tracker.files().database)) << "reading made no database";

    ASSERT_NE(tracker.store(), nullptr) << tracker.storeProblem().toStdString();
    const auto trend = tracker.store()->series().trend(check);
    ASSERT_TRUE(trend.ok());
    ASSERT_EQ(trend->searches.size(), 1u) << "the history's search was taken over";
    EXPECT_EQ(trend->searches[0].bestRank(), 7);
    EXPECT_TRUE(tracker.readStore().ok());
}

// The list runs beside nothing else: not beside the program's own search, not beside a run of the list in
// another program (a lock held by a real process).
TEST_F(TrackerTest, TheListRunsOnlyWhenNothingElseDoes) {
    Tracker tracker(DataFiles::in(folder.path()), options());
    ListRun &list = tracker.listRun();
    const std::vector<ListedCheck> checks{{1, check, {}}};
    ASSERT_TRUE(tracker.claimRun(u"the main window's search"_s));
    const Done refused = list.start(checks);
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.reason().contains(u"the main window's search"_s)) << refused.reason().toStdString();
    tracker.releaseRun();

    QProcess other;
    other.start(QStringLiteral(RUN_LOCK_HOLDER), {folder.path()});
    ASSERT_TRUE(other.waitForReadyRead(10000));
    const Done locked = list.start(checks);
    ASSERT_FALSE(locked.ok());
    EXPECT_TRUE(locked.reason().contains(u"run_lock_holder"_s)) << locked.reason().toStdString();
    EXPECT_FALSE(tracker.runClaimed()) << "a run refused holds nothing";
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(10000));

    QSignalSpy finished(&list, &ListRun::finished);
    ASSERT_TRUE(list.start(checks));
    EXPECT_FALSE(tracker.claimRun(u"another"_s).ok());
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(list.results().size(), 1u);
    EXPECT_FALSE(tracker.runClaimed());
}

} // namespace

namespace {

// A setting written to shoprank.conf while a program runs (by hand, from a terminal, or by 定时查询) is
// what its next request and its next message go by.
TEST_F(TrackerTest, SettingsChangedElsewhereReachARunningProgram) {
    Tracker tracker(DataFiles::in(folder.path()));
    EXPECT_EQ(tracker.pace().paceMs(), 100);
    QFile conf(folder.filePath(u"shoprank.conf"_s));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("pace_ms=1500\nalerts_ca=/etc/ssl/company.pem\n");
    conf.close();
    EXPECT_EQ(tracker.pace().paceMs(), 1500);
    EXPECT_EQ(AlertSendSettings(tracker).caFile, u"/etc/ssl/company.pem"_s);
    ASSERT_TRUE(tracker.setSetting(u"pace_ms"_s, u"1000"_s));
    EXPECT_EQ(tracker.pace().paceMs(), 1000);
}

} // namespace

namespace {

// The list run knows the page fetcher only as the interface: a fetcher of another kind (here the tests'
// own, answering from memory) runs a whole list, and is told when the run ends.
TEST_F(TrackerTest, AListRunFetchesThroughWhateverFetcherTheSeamGives) {
    TrackerOptions options;
    options.host = "mk.test";
    test::TestFetcher *made = nullptr;
    options.makeFetcher = [&made](FetchWay way) {
        auto fetcher = std::make_unique<test::TestFetcher>(
            [](const std::string &url) {
                const bool second = url.find("&s=40") != std::string::npos;
                return test::TestFetcher::Answer{SearchPages(2, {{43, u"小店A"_s}})[second ? 1 : 0]};
            },
            way);
        made = fetcher.get();
        return fetcher;
    };
    Tracker tracker(DataFiles::in(folder.path()), options);
    QSignalSpy finished(&tracker.listRun(), &ListRun::finished);
    ASSERT_TRUE(tracker.listRun().start(std::vector<Check>{check}));
    ASSERT_TRUE(finished.wait(10000));
    ASSERT_EQ(tracker.listRun().results().size(), 1u);
    EXPECT_EQ(tracker.listRun().results()[0].ranks, std::vector<int>{43});
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->urls.size(), 2u);
    EXPECT_TRUE(made->urls[0].starts_with("http://mk.test/search?q=")) << made->urls[0];
    for (int i = 0; i < 100 && made->runsEnded == 0; ++i)
        QTest::qWait(10);
    EXPECT_EQ(made->runsEnded, 1) << "the run's end lets the fetcher go of what it held";
    EXPECT_EQ(server.requestCount(), 0u) << "nothing went over the network";
}

} // namespace
