#pragma once

#include "scrape/SearchEnd.h"
#include "search/FetchFailure.h"
#include "search/PageFetcher.h"
#include "search/SearchAddress.h"
#include "search/SearchView.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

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

// One search from Query to the last page: requests page 1, then each further page from a 100 ms
// one-shot timer once the previous page has been handled, until the last page, a page without results,
// a page that cannot be fetched, or Stop.
class SearchController : public QObject {
    Q_OBJECT
public:
    SearchController(SearchView &view, PageFetcher &fetcher, std::string host = std::string(kSearchHost),
                     QObject *parent = nullptr);

    // Query when idle, Stop while searching.
    void btn1Click();
    void htpgt1DoneString(const QByteArray &result, int status);
    void htpgt1Error(FetchFailure why);
    void tmr1Timer();

    // Ends every search after this many pages; 0, the window's choice, means no limit.
    void setPageLimit(int pages) { m_pageLimit = pages; }
    void setRetryPolicy(RetryPolicy policy) { m_retry = policy; }

    // True from Query until the search has ended.
    bool searching() const { return m_searching; }
    const QTimer &timer() const { return tmr1; }

    // The search state, read-only from outside.
    bool StopRequested() const { return m_stopRequested; }
    int NextPage() const { return m_nextPage; }
    int PageCount() const { return m_pageCount; }
    std::string_view ResultBlock() const { return m_resultBlock; } // points into the last page received

    // The pages of the search whose result list could not be read as it should.
    const std::vector<int> &suspectPages() const { return m_suspectPages; }

signals:
    void searchStarted();
    void searchEnded(shoprank::SearchEnd why);

private:
    void endSearch(SearchEnd why);
    void retryTimer();
    std::string addressOf(int page) const;

    SearchView &m_view;
    PageFetcher &m_fetcher;
    std::string m_host;
    QTimer tmr1;
    QTimer m_retryTimer;
    // Since the last page arrived: the 100 ms between requests are a courtesy to the marketplace and
    // never shorter.
    QElapsedTimer m_sincePage;
    RetryPolicy m_retry;
    int m_failedAttempts = 0; // of the page on its way
    std::vector<int> m_suspectPages;
    bool m_stopRequested = false;
    int m_nextPage = 0;
    int m_pageCount = 0;
    std::string_view m_resultBlock;
    QByteArray m_page;
    bool m_searching = false;
    int m_pageLimit = 0;
};

} // namespace shoprank
