// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/SearchEnd.h"
#include "scrape/PageLayout.h"
#include "search/FetchFailure.h"
#include "search/PageFetcher.h"
#include "search/RequestPace.h"
#include "search/SearchView.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace shoprank {

// How long the search waits before asking again for a page that failed for a passing reason; after the
// last wait comes the last attempt.
struct RetryPolicy {
    std::chrono::milliseconds firstWait{1000};
    std::chrono::milliseconds secondWait{3000};
};

// One search from Query to the last page: requests page 1, then each further page once the previous page
// has been handled and the pace allows, until the last page, a page without results, a page that cannot
// be fetched or read, a sign-in or verification page, or Stop. Pages are asked for and read as the layout
// says. Whoever owns the fetcher hands its answers to pageArrived and fetchFailed.
class SearchController : public QObject {
    Q_OBJECT
public:
    // The layout a search is made with, taken anew as each search starts (a layout may be replaced while
    // the program runs; a search keeps the one it started with).
    using LayoutSource = std::function<PageLayout()>;

    // `host` empty: the layout's own; a test's server otherwise.
    SearchController(SearchDisplay &display, PageSink &sink, PageFetcher &fetcher, LayoutSource layout,
                     RequestPace &pace, std::string host = {}, QObject *parent = nullptr);
    // The same with one layout for every search.
    SearchController(SearchDisplay &display, PageSink &sink, PageFetcher &fetcher, const PageLayout &layout,
                     RequestPace &pace, std::string host = {}, QObject *parent = nullptr);

    // Another fetcher for the searches to come; nothing happens while one runs.
    void setFetcher(PageFetcher &fetcher);

    // Starts a search; nothing happens while one runs.
    void start();
    // Ends the search at once; nothing happens when none runs.
    void stop();
    // The fetcher's answer for the page on its way: the body and the HTTP status.
    void pageArrived(const QByteArray &result, int status);
    void fetchFailed(FetchFailure why);
    // The pause before the next request is over.
    void timerFired();

    // Ends every search after this many pages; 0, the window's choice, means no limit.
    void setPageLimit(int pages) { m_pageLimit = pages; }
    void setRetryPolicy(RetryPolicy policy) { m_retry = policy; }

    // True from start until the search has ended.
    bool searching() const { return m_searching; }
    const QTimer &timer() const { return m_pause; }

    // The search state, read-only from outside.
    bool StopRequested() const { return m_stopRequested; }
    int NextPage() const { return m_nextPage; }
    int PageCount() const { return m_pageCount; }

    // The pages of the search whose result list could not be read as it should.
    const std::vector<int> &suspectPages() const { return m_suspectPages; }
    // Pages that arrived and were read as result pages or as the end of the results.
    int pagesRead() const { return m_pagesRead; }
    // Pages that were read right: a result list read whole, or the marketplace's page for no results.
    int pagesReadRight() const { return m_pagesReadRight; }
    // Why the search ended, in words, when it ended without an answer: the message the person was shown.
    const QString &problem() const { return m_problem; }
    // Milliseconds since the marketplace last answered (a page, or a failure); -1 before its first answer.
    qint64 msSinceAnswer() const { return m_sinceAnswer.isValid() ? m_sinceAnswer.elapsed() : -1; }

    // The address of result page `page` (1-based) of the search under way or last made.
    std::string addressOf(int page) const;

signals:
    void searchStarted();
    // The page being fetched and the page total (0: not known yet).
    void fetching(int page, int total);
    void searchEnded(shoprank::SearchEnd why);

private:
    void endSearch(SearchEnd why);
    void retryTimer();
    void requestNext();
    void tell(const QString &message);

    SearchDisplay &m_display;
    PageSink &m_sink;
    PageFetcher *m_fetcher;
    LayoutSource m_layoutOf;
    PageLayout m_layout; // of the search running, or the last one
    RequestPace &m_pace;
    std::string m_host;
    QTimer m_pause;
    QTimer m_retryTimer;
    QElapsedTimer m_sinceAnswer;
    RetryPolicy m_retry;
    int m_failedAttempts = 0; // of the page on its way
    std::vector<int> m_suspectPages;
    bool m_stopRequested = false;
    int m_nextPage = 0;
    int m_pageCount = 0;
    int m_pagesRead = 0;
    int m_pagesReadRight = 0;
    QString m_problem;
    QByteArray m_page;
    QByteArray m_keyword; // in the layout's charset, as the search started with it
    bool m_popular = false;
    bool m_searching = false;
    int m_pageLimit = 0;
};

} // namespace shoprank
