// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/SearchController.h"

#include "i18n/Translations.h"
#include "search/Layout.h"
#include "tests/support/QtPrinters.h"

#include "tests/support/FakeMarketplace.h"
#include "tests/support/ResultPages.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

using shoprank::PageFetcher;
using shoprank::Panel;
using shoprank::SearchController;
using shoprank::test::NoResultsPage;
using shoprank::test::PercentDecode;
using shoprank::test::ResultPage;
using shoprank::test::SearchPages;

using namespace Qt::StringLiterals;

using namespace std::chrono_literals;

namespace {

// Records every call the search makes on its display and its page sink, in order.
class RecorderView : public shoprank::SearchDisplay, public shoprank::PageSink {
public:
    // The starting values are those of a window at rest, so idle() holds before the first search
    // and has to hold again after the last.
    QString keywordText = QStringLiteral("丁字裤");
    bool popularChecked = false;
    QString caption = QStringLiteral("查询");
    bool buttonEnabled = true;
    bool popularEnabled = true;
    // Indexed by the number of the Panel value, which is also the number in the log: "panel0" is
    // PageTotal, "panel1" Progress and "panel2" Rank. A Panel value above 3 would write past the
    // array.
    QString panels[4];
    const QString &panel(shoprank::Panel p) const { return panels[int(p)]; }
    // Holds panel texts, progress, messages, clears and shown pages in one sequence, so a test can
    // check their order. Caption changes, enabling and kept pages are not logged; tests read those
    // from their own members.
    QStringList log;
    QStringList messages;
    QList<int> shownPages;

    QString keyword() const override { return keywordText; }
    bool popular() const override { return popularChecked; }
    void setButtonCaption(const QString &c) override { caption = c; }
    void setButtonEnabled(bool e) override { buttonEnabled = e; }
    void setPopularEnabled(bool e) override { popularEnabled = e; }
    void setPanel(shoprank::Panel panel, const QString &text) override {
        panels[int(panel)] = text;
        log << QStringLiteral("panel%1:%2").arg(int(panel)).arg(text);
    }
    // The log puts the position first, the reverse of the parameters: setProgress(3, 2) is logged
    // as "progress:2/3".
    void setProgress(int maximum, int position) override {
        log << QStringLiteral("progress:%1/%2").arg(position).arg(maximum);
    }
    void showMessage(const QString &text) override {
        messages << text;
        log << QStringLiteral("message:") + text;
    }
    void clearResults() override { log << QStringLiteral("clear"); }
    QList<int> keptPages;
    // Writes nothing to disk. The path it returns is the one the message about a kept page is
    // expected to quote.
    shoprank::Result<QString> keepPage(const QByteArray &, int number) override {
        keptPages << number;
        return QStringLiteral("/saved/p%1.html").arg(number);
    }
    void showResults(const shoprank::PageReading &, int page) override {
        shownPages << page;
        log << QStringLiteral("show:%1").arg(page);
    }

    bool idle() const { return caption == QStringLiteral("查询") && buttonEnabled && popularEnabled; }
};

// A fetcher the test completes by hand, keeping the real contract: busy until the handler has returned.
class ScriptedFetcher : public PageFetcher {
public:
    // One entry for each accepted start, in order, so its size is the number of requests made so
    // far. A start refused because a fetch is in flight leaves no entry.
    std::vector<std::string> urls;
    bool inFlight = false;
    int cancels = 0;

    // Filled together with urls, so the same index names the same request in both.
    std::vector<std::chrono::steady_clock::time_point> startedAt;

    shoprank::FetchWay way() const override { return shoprank::FetchWay::Direct; }
    bool start(const std::string &url) override {
        if (inFlight)
            return false;
        inFlight = true;
        urls.push_back(url);
        startedAt.push_back(std::chrono::steady_clock::now());
        return true;
    }
    // Only a cancel that hits a running fetch is counted. Clearing inFlight lets the next start be
    // accepted, and no signal is emitted for the cancelled page.
    void cancel() override {
        cancels += inFlight ? 1 : 0;
        inFlight = false;
    }
    bool busy() const override { return inFlight; }

    // The connected slot runs inside the emit, on the same thread, while inFlight is still true. A
    // controller that asked for the next page straight from its handler would therefore be refused
    // by start(); it has to come back later, through its timer.
    void deliver(const std::string &body, int status = 200) {
        ASSERT_TRUE(inFlight);
        emit doneString(QByteArray::fromStdString(body), status);
        inFlight = false;
    }
    // Keeps the same order as deliver(): the handler sees a busy fetcher, so a retry cannot be
    // started from inside it either.
    void fail(shoprank::FetchFailure why = shoprank::FetchFailure::Refused) {
        ASSERT_TRUE(inFlight);
        emit error(why);
        inFlight = false;
    }
};

// Drives a real SearchController with a recorded display and a hand-fed fetcher. Each test gets a
// new fixture, so the addresses, the log and the pace start empty.
class SearchControllerTest : public testing::Test {
protected:
    RecorderView view;
    ScriptedFetcher fetcher;
    shoprank::RequestPace pace;
    // Holds on to the members above it, so it must stay declared after them: it is then built last
    // and destroyed first. The view is passed twice, as display and as page sink, and "mk.test"
    // takes the place of the layout's host in the addresses.
    SearchController search{view, view, fetcher, shoprank::BuiltInLayout().layout, pace, "mk.test"};

    void SetUp() override {
        // The search's texts as the window shows them.
        static const bool chinese =
            shoprank::InstallProgramTranslation(QLocale(QLocale::Chinese, QLocale::China));
        ASSERT_TRUE(chinese);
        // Short delays of 10 ms and 30 ms keep the retry tests quick. Two entries mean two
        // retries, after which the next failure ends the search.
        search.setRetryPolicy({10ms, 30ms});
        QObject::connect(&fetcher, &PageFetcher::doneString, &search, &SearchController::pageArrived);
        QObject::connect(&fetcher, &PageFetcher::error, &search, &SearchController::fetchFailed);
    }

    // The Query/Stop button: Stop while a search runs, Query otherwise.
    void btn1Click() {
        // Asks the controller, not the caption, so a click also stops a search that is between
        // pages or waiting to retry.
        if (search.searching())
            search.stop();
        else
            search.start();
    }

    // Lets the 100 ms timer request the next page.
    void waitForRequest(std::size_t count) {
        // Waits at most 50 times 20 ms, about a second. qWait runs the event loop, without which
        // the controller's timer would never fire.
        for (int i = 0; i < 50 && fetcher.urls.size() < count; ++i)
            QTest::qWait(20);
        // The count covers every request since the fixture was made, not just those of the current
        // search. Equality also catches a request too many.
        ASSERT_EQ(fetcher.urls.size(), count);
    }
};

TEST_F(SearchControllerTest, OnePageSearchEndsAfterItWithoutTimer) {
    btn1Click();
    EXPECT_EQ(view.caption, QStringLiteral("停止"));
    EXPECT_FALSE(view.popularEnabled);
    EXPECT_EQ(view.panel(Panel::Progress), QStringLiteral("当前搜索第 1 页"));
    EXPECT_EQ(view.panel(Panel::Rank), QStringLiteral("目前没有搜索到你的排名"));
    // The first request goes out within the click itself, so nothing has to be waited for here.
    ASSERT_EQ(fetcher.urls, std::vector<std::string>{"http://mk.test/search?q=%B6%A1%D7%D6%BF%E3"});

    fetcher.deliver(SearchPages(1)[0]);
    EXPECT_EQ(view.panel(Panel::PageTotal), QStringLiteral("共有 1 页"));
    EXPECT_EQ(view.panel(Panel::Progress), QStringLiteral("搜索完毕"));
    EXPECT_EQ(view.shownPages, QList<int>{1});
    EXPECT_TRUE(view.idle());
    // With one page in all there is nothing left to schedule; an active timer would ask for a page
    // 2 that does not exist.
    EXPECT_FALSE(search.timer().isActive());
}

TEST_F(SearchControllerTest, ThreePagesAreRequestedWithTheirOffsetsAndProgress) {
    const auto pages = SearchPages(3);
    btn1Click();
    fetcher.deliver(pages[0]);
    waitForRequest(2);
    fetcher.deliver(pages[1]);
    waitForRequest(3);
    fetcher.deliver(pages[2]);

    EXPECT_EQ(fetcher.urls[1], "http://mk.test/search?q=%B6%A1%D7%D6%BF%E3&s=40");
    EXPECT_EQ(fetcher.urls[2], "http://mk.test/search?q=%B6%A1%D7%D6%BF%E3&s=80");
    // Comparing the whole log also catches an extra message or a call out of order. Progress
    // appears only from page 2 on, when the total is known: its maximum is the page count and its
    // position the page about to be read, so 2/3 follows page 1 and 3/3 follows page 2.
    EXPECT_EQ(view.log,
              QStringList({u"panel1:当前搜索第 1 页"_s, u"panel2:目前没有搜索到你的排名"_s, u"clear"_s,
                           u"panel0:共有 3 页"_s, u"show:1"_s, u"progress:2/3"_s, u"panel1:当前搜索第 2 页"_s,
                           u"panel0:共有 3 页"_s, u"show:2"_s, u"progress:3/3"_s, u"panel1:当前搜索第 3 页"_s,
                           u"panel0:共有 3 页"_s, u"show:3"_s, u"panel1:搜索完毕"_s}));
    EXPECT_TRUE(view.idle());
}

TEST_F(SearchControllerTest, KeywordAndModeAreThoseTheSearchStartedWith) {
    const auto pages = SearchPages(2);
    view.keywordText = QStringLiteral("a b&c");
    btn1Click();
    // Typed while page 1 is on its way: for the next search, not for page 2 of this one.
    view.keywordText = QStringLiteral("新词");
    // Ticked in mid-search as well: page 2 below must still be asked for without the tab
    // parameter, and only the next search has it.
    view.popularChecked = true;
    fetcher.deliver(pages[0]);
    waitForRequest(2);
    EXPECT_EQ(fetcher.urls[0], "http://mk.test/search?q=a%20b%26c");
    EXPECT_EQ(fetcher.urls[1], "http://mk.test/search?q=a%20b%26c&s=40");
    fetcher.deliver(pages[1]);
    btn1Click();
    waitForRequest(3);
    // The bytes are 新词 in GBK. Decoding the address first lets them be compared directly instead
    // of as escapes.
    EXPECT_EQ(PercentDecode(fetcher.urls[2]), "http://mk.test/search?q=\xD0\xC2\xB4\xCA&tab=coefp");
}

TEST_F(SearchControllerTest, PageWithoutResultsEndsWithTheKeywordMessage) {
    btn1Click();
    fetcher.deliver(NoResultsPage());
    EXPECT_EQ(view.messages, QStringList{QStringLiteral("关键词错误，搜索停止！")});
    // The search still counts as completed: the panel shows the normal end, and the message alone
    // tells that the keyword found nothing.
    EXPECT_EQ(view.panel(Panel::Progress), QStringLiteral("搜索完毕"));
    EXPECT_TRUE(view.shownPages.isEmpty());
    EXPECT_TRUE(view.idle());
}

TEST_F(SearchControllerTest, PageCountThatIsNoNumberEndsTheSearchWithItsMessage) {
    shoprank::test::PageOptions options;
    options.pageCountText = "abc";
    btn1Click();
    fetcher.deliver(ResultPage({shoprank::test::MakeItem(1)}, options));
    // The message quotes the count as it was cut out of the page, which for "abc" is a space
    // followed by "ab".
    EXPECT_EQ(view.messages, QStringList{QStringLiteral("' ab' is not a valid integer value")});
    // The search did not end normally, and the panel says how it ended.
    EXPECT_EQ(view.panel(Panel::Progress), QStringLiteral("页数无法识别"));
    EXPECT_TRUE(view.idle());
}

TEST_F(SearchControllerTest, PageAnnouncingFewerPagesThanItsOwnNumberEndsTheSearch) {
    shoprank::test::PageOptions options;
    // A total of 0 is below page 1 itself. The search must take this page as the last one, which a
    // test for equality with the total would miss.
    options.pageCount = 0;
    btn1Click();
    fetcher.deliver(ResultPage({shoprank::test::MakeItem(1)}, options));
    EXPECT_EQ(view.panel(Panel::Progress), QStringLiteral("搜索完毕"));
    EXPECT_TRUE(view.idle());
    // Longer than the 100 ms between requests, so a next page scheduled by mistake would have been
    // asked for by now.
    QTest::qWait(150);
    EXPECT_EQ(fetcher.urls.size(), 1u);
}

TEST_F(SearchControllerTest, StopBetweenPagesEndsTheSearchAtOnce) {
    const auto pages = SearchPages(3);
    btn1Click();
    fetcher.deliver(pages[0]);
    // Page 1 is handled and page 2 only scheduled, so Stop meets a running timer and no fetch in
    // flight.
    ASSERT_TRUE(search.timer().isActive());
    btn1Click(); // Stop
    EXPECT_EQ(view.panel(Panel::Progress), QStringLiteral("用户终止"));
    EXPECT_TRUE(view.idle());
    EXPECT_FALSE(search.timer().isActive());
    QTest::qWait(150);
    EXPECT_EQ(fetcher.urls.size(), 1u) << "no request after Stop";
}

TEST_F(SearchControllerTest, StopWhileFetchingCancelsTheFetchAndEndsAtOnce) {
    btn1Click();
    btn1Click();
    // The second click found a fetch in flight and cancelled it. No failure is reported for it,
    // hence no message below.
    EXPECT_EQ(fetcher.cancels, 1);
    EXPECT_EQ(view.panel(Panel::Progress), QStringLiteral("用户终止"));
    EXPECT_TRUE(view.messages.isEmpty());
    EXPECT_TRUE(view.idle());
    // The pace outlives the stopped search, so this request may come only after a wait, unlike the
    // first one of a fixture.
    btn1Click(); // and a new search starts normally, at the pace
    waitForRequest(2);
}

TEST_F(SearchControllerTest, PassingFailuresAreRetriedTwiceThenEndTheSearch) {
    const auto pages = SearchPages(3);
    btn1Click();
    fetcher.deliver(pages[0]);
    waitForRequest(2);
    // Page 2 fails three times in all: the first attempt and two retries, which are requests 2, 3
    // and 4. Each retry is announced in the progress panel and no message appears until the last
    // failure.
    fetcher.fail(shoprank::FetchFailure::Reset);
    EXPECT_EQ(view.panel(Panel::Progress), QStringLiteral("重试第 2 页（第 1 次）"));
    EXPECT_TRUE(view.messages.isEmpty());
    waitForRequest(3);
    EXPECT_EQ(fetcher.urls[2], fetcher.urls[1]) << "the same page again";
    fetcher.fail(shoprank::FetchFailure::TimedOut);
    EXPECT_EQ(view.panel(Panel::Progress), QStringLiteral("重试第 2 页（第 2 次）"));
    waitForRequest(4);
    fetcher.fail(shoprank::FetchFailure::Refused);
    // The message names the failure that ended the search, the refused connection, and not the
    // reset or the timeout before it.
    EXPECT_EQ(view.messages, QStringList{u"error\n连接被拒绝"_s});
    EXPECT_EQ(view.panel(Panel::Progress), QStringLiteral("搜索失败"));
    EXPECT_TRUE(view.idle());
    EXPECT_EQ(view.shownPages, QList<int>{1});
}

TEST_F(SearchControllerTest, ARetriedPageThatArrivesGoesOnAsIfNothingHappened) {
    const auto pages = SearchPages(2);
    btn1Click();
    // Here the very first page fails, before any total is known. The requests are page 1, page 1
    // again and then page 2, so the retry must not move the page number on.
    fetcher.fail(shoprank::FetchFailure::EmptyAnswer);
    waitForRequest(2);
    fetcher.deliver(pages[0]);
    waitForRequest(3);
    EXPECT_EQ(fetcher.urls[2], "http://mk.test/search?q=%B6%A1%D7%D6%BF%E3&s=40");
    fetcher.deliver(pages[1]);
    EXPECT_EQ(view.shownPages, (QList<int>{1, 2}));
    EXPECT_EQ(view.panel(Panel::Progress), QStringLiteral("搜索完毕"));
    EXPECT_TRUE(view.messages.isEmpty());
}

TEST_F(SearchControllerTest, LastingFailuresEndTheSearchWithoutARetry) {
    btn1Click();
    // A page that is too large is not among the passing failures: the message comes at the first
    // attempt and the search is idle before the event loop runs again.
    fetcher.fail(shoprank::FetchFailure::TooLarge);
    EXPECT_EQ(view.messages, QStringList{u"error\n页面过大"_s});
    EXPECT_EQ(view.panel(Panel::Progress), QStringLiteral("搜索失败"));
    EXPECT_TRUE(view.idle());
    QTest::qWait(50);
    EXPECT_EQ(fetcher.urls.size(), 1u);
}

TEST_F(SearchControllerTest, StopWhileWaitingToRetryEndsTheSearch) {
    search.setRetryPolicy({100ms, 100ms});
    btn1Click();
    fetcher.fail(shoprank::FetchFailure::Reset);
    // The controller still counts as searching while it waits to retry, so this click is a Stop
    // and not a new search.
    btn1Click();
    EXPECT_EQ(view.panel(Panel::Progress), QStringLiteral("用户终止"));
    // Outlasts the 100 ms retry delay, so a retry left pending after Stop would show up as a
    // second address.
    QTest::qWait(200);
    EXPECT_EQ(fetcher.urls.size(), 1u);
    EXPECT_TRUE(view.messages.isEmpty());
}

// A page that is no result page is said for what it is, with what to do, and kept; only the marketplace's
// own page for a keyword without results is a verdict on the keyword.
TEST_F(SearchControllerTest, APageOfAnotherKindIsNamedAndKept) {
    // Both status and body decide the kind: an otherwise plain page is Blocked for its 429, and a
    // captcha page is Blocked although it came with 200.
    struct Case {
        std::string page;
        int status;
        shoprank::SearchEnd end;
        QString message;
    };
    const Case cases[] = {
        {shoprank::test::LoginPage(), 200, shoprank::SearchEnd::SignedOut,
         u"需要登录：请重新登录淘宝：运行 shoprank-cli session signin 并用手机扫码（或粘贴浏览器的 Cookie：shoprank-cli session set）。"_s},
        {"<html>slow down</html>", 429, shoprank::SearchEnd::Blocked,
         u"被拦截：淘宝暂时拦着查询：请稍后再查，并放慢查询（pace_ms）。"_s},
        {"<html><div id=\"nocaptcha\"></div></html>", 200, shoprank::SearchEnd::Blocked,
         u"被拦截：淘宝暂时拦着查询：请稍后再查，并放慢查询（pace_ms）。"_s},
        {"<html><div class=\"grid-v2\">new markup</div></html>", 200, shoprank::SearchEnd::LayoutChanged,
         u"页面格式已变：淘宝改了页面：用 shoprank-cli layout update 取得新的页面格式，或自己写一个（shoprank-cli layout show）。"_s},
    };
    // Runs on across the cases, because they share one fetcher whose addresses are never cleared.
    std::size_t requests = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Made anew for each case, so it holds only the end of this case's search.
        QSignalSpy ended(&search, &SearchController::searchEnded);
        view.messages.clear();
        view.keptPages.clear();
        btn1Click();
        waitForRequest(++requests);
        fetcher.deliver(c.page, c.status);
        ASSERT_EQ(ended.size(), 1);
        EXPECT_EQ(ended[0][0].value<shoprank::SearchEnd>(), c.end);
        ASSERT_EQ(view.messages.size(), 1);
        // Only the beginning is compared: the reason, what to do and the saved path. Anything the
        // message says after that is left open.
        EXPECT_TRUE(view.messages[0].startsWith(c.message + u"\n页面已保存为 /saved/p1.html。"_s))
            << view.messages[0].toStdString();
        EXPECT_EQ(view.keptPages, QList<int>{1});
        EXPECT_TRUE(view.idle());
    }
}

TEST_F(SearchControllerTest, SuspectPagesAndUnreadableCountsAreKeptAndTheSearchGoesOn) {
    const auto pages = SearchPages(2);
    QSignalSpy ended(&search, &SearchController::searchEnded);
    // Page 1 lists its items without a nick: read, but not as it should be.
    std::vector<shoprank::test::Item> nameless{shoprank::test::MakeItem(1, {}),
                                               shoprank::test::MakeItem(2, {})};
    // Two pages are announced so that there is something to go on to: a suspect page 1 must not
    // keep page 2 from being asked for.
    shoprank::test::PageOptions two;
    two.pageCount = 2;
    btn1Click();
    fetcher.deliver(ResultPage(nameless, two));
    waitForRequest(2);
    fetcher.deliver(pages[1]);
    EXPECT_EQ(view.keptPages, QList<int>{1});
    EXPECT_EQ(search.suspectPages(), std::vector<int>{1});
    EXPECT_EQ(view.shownPages, (QList<int>{1, 2}));
    ASSERT_EQ(ended.size(), 1);
    // The suspect page does not change how the search ends: it is reported through suspectPages()
    // while the end is the ordinary last page.
    EXPECT_EQ(ended[0][0].value<shoprank::SearchEnd>(), shoprank::SearchEnd::LastPage);

    shoprank::test::PageOptions options;
    options.pageCountText = "x9";
    btn1Click();
    // Checked before the new search has received a page, so the list must be emptied by the start
    // itself.
    EXPECT_TRUE(search.suspectPages().empty()) << "a new search starts afresh";
    waitForRequest(3);
    fetcher.deliver(ResultPage({shoprank::test::MakeItem(1)}, options));
    // The kept pages are not cleared between the two searches: the first 1 is the suspect page
    // from before, the second the page whose count could not be read.
    EXPECT_EQ(view.keptPages, (QList<int>{1, 1}));
}

TEST_F(SearchControllerTest, AnErrorPageWithoutResultsNamesTheServersStatus) {
    btn1Click();
    fetcher.deliver(NoResultsPage(), 500);
    // The page is still read as one without results, whatever its status; a status of 500 only
    // adds a second line to the keyword message.
    EXPECT_EQ(view.messages, QStringList{u"关键词错误，搜索停止！\n服务器返回 HTTP 500。"_s});
}

TEST_F(SearchControllerTest, PagesAreNeverAskedForSoonerThan100msAfterThePreviousOne) {
    const auto pages = SearchPages(8);
    btn1Click();
    // Counted between the starts of two requests, as the marketplace sees them, however long a page takes.
    for (std::size_t page = 1; page < pages.size(); ++page) {
        // Page numbers start at 1 and indexes at 0, so pages[page - 1] is the page numbered page,
        // and startedAt[page] belongs to the one after it. Eight pages give seven gaps; the last
        // page is requested but not delivered.
        fetcher.deliver(pages[page - 1]);
        waitForRequest(page + 1);
        EXPECT_GE(fetcher.startedAt[page] - fetcher.startedAt[page - 1], std::chrono::milliseconds(100))
            << "before page " << page + 1;
    }
}

TEST_F(SearchControllerTest, QueryAfterASearchClearsTheTableButKeepsPageTotalAndProgress) {
    const auto pages = SearchPages(2);
    btn1Click();
    fetcher.deliver(pages[0]);
    waitForRequest(2);
    fetcher.deliver(pages[1]);
    // Drops the first search's entries, so that what follows is only what starting a search does.
    view.log.clear();
    btn1Click();
    // Neither panel0 nor a progress entry is here: the old total stays on display until the new
    // search has read a page.
    EXPECT_EQ(view.log,
              QStringList({u"panel1:当前搜索第 1 页"_s, u"panel2:目前没有搜索到你的排名"_s, u"clear"_s}));
    EXPECT_EQ(view.panel(Panel::PageTotal), QStringLiteral("共有 2 页"));
}

} // namespace
