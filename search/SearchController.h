#pragma once

#include "search/PageFetcher.h"
#include "search/SearchAddress.h"
#include "search/SearchView.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <string>
#include <string_view>

namespace shoprank {

// Why a search ended.
enum class SearchEnd {
    LastPage,     // every page was read (or as many as the page limit allows)
    Stopped,      // the user pressed Stop
    NoResults,    // a page without a result list
    BadPageCount, // a page whose page count is no number
};

// One search from Query to the last page: requests page 1, then each further page from a 100 ms
// one-shot timer once the previous page has been handled, until the last page, a page without results,
// or Stop.
class SearchController : public QObject {
    Q_OBJECT
public:
    SearchController(SearchView &view, PageFetcher &fetcher, std::string host = std::string(kSearchHost),
                     QObject *parent = nullptr);

    // Query when idle, Stop while searching.
    void btn1Click();
    void htpgt1DoneString(const QByteArray &result);
    void htpgt1Error();
    void tmr1Timer();

    // Ends every search after this many pages; 0, the window's choice, means no limit.
    void setPageLimit(int pages) { m_pageLimit = pages; }

    // True from Query until the search has ended (also while stopping).
    bool searching() const { return m_searching; }
    const QTimer &timer() const { return tmr1; }

    // The search state, read-only from outside.
    bool StopRequested() const { return m_stopRequested; }
    int NextPage() const { return m_nextPage; }
    int PageCount() const { return m_pageCount; }
    std::string_view ResultBlock() const { return m_resultBlock; } // points into the last page received

signals:
    void searchStarted();
    void searchEnded(shoprank::SearchEnd why);
    // A page could not be fetched; the search waits for Stop.
    void fetchFailed();

private:
    void endSearch(SearchEnd why);
    std::string addressOf(int page) const;

    SearchView &m_view;
    PageFetcher &m_fetcher;
    std::string m_host;
    QTimer tmr1;
    bool m_stopRequested = false;
    int m_nextPage = 0;
    int m_pageCount = 0;
    std::string_view m_resultBlock;
    QByteArray m_page;
    bool m_searching = false; // the button reads "停止" or a stop is pending
    int m_pageLimit = 0;
};

} // namespace shoprank
