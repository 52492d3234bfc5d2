#include "search/SearchController.h"

#include "gbk/Gbk.h"
#include "scrape/ByteText.h"
#include "scrape/PageFields.h"

#include <QCoreApplication>

#include <algorithm>

namespace shoprank {

namespace {
constexpr int kPageGapMs = 100;
constexpr int kAttempts = 3; // a page that fails for a passing reason is asked for this often in all
} // namespace

SearchController::SearchController(SearchDisplay &display, PageSink &sink, PageFetcher &fetcher,
                                   std::string host, QObject *parent)
    : QObject(parent), m_display(display), m_sink(sink), m_fetcher(fetcher), m_host(std::move(host)) {
    m_pause.setObjectName(QStringLiteral("tmr1"));
    m_pause.setSingleShot(true);
    m_pause.setInterval(kPageGapMs);
    // A coarse timer may fire a few milliseconds early; the wait is a courtesy that is never shortened.
    m_pause.setTimerType(Qt::PreciseTimer);
    connect(&m_pause, &QTimer::timeout, this, &SearchController::timerFired);
    m_retryTimer.setSingleShot(true);
    m_retryTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_retryTimer, &QTimer::timeout, this, &SearchController::retryTimer);
}

std::string SearchController::addressOf(int page) const {
    return SearchAddress(m_host, View(m_keyword), page, m_popular);
}

void SearchController::tell(const QString &message) {
    m_problem = message;
    m_problem.replace(u'\n', u' ');
    m_display.showMessage(message);
}

void SearchController::stop() {
    if (!m_searching)
        return;
    // Stop ends the search at once: the page on its way would be thrown away anyway.
    m_stopRequested = true;
    m_fetcher.cancel();
    endSearch(SearchEnd::Stopped);
}

void SearchController::start() {
    if (m_searching)
        return;
    m_display.setPanel(Panel::Progress,
                       QCoreApplication::translate("SearchController", "Searching page %1").arg(1));
    m_display.setPopularEnabled(false);
    m_stopRequested = false;
    m_display.setButtonCaption(QCoreApplication::translate("SearchController", "Stop"));
    m_searching = true;
    // One search is one keyword in one ordering: what is typed meanwhile is for the next search, so no
    // page of it is ever asked for, ranked or kept under another keyword.
    m_keyword = ToGbk(m_display.keyword());
    m_popular = m_display.popular();
    m_nextPage = 2;
    m_pageCount = 0;
    m_pagesRead = 0;
    m_failedAttempts = 0;
    m_problem.clear();
    m_suspectPages.clear();
    m_display.setPanel(Panel::Rank,
                       QCoreApplication::translate("SearchController", "Your rank was not found yet"));
    m_sink.clearResults();
    emit searchStarted();
    emit fetching(1, 0);
    m_fetcher.start(addressOf(1));
}

void SearchController::pageArrived(const QByteArray &result, int status) {
    if (!m_searching)
        return;
    if (m_stopRequested) {
        endSearch(SearchEnd::Stopped);
        return;
    }
    m_failedAttempts = 0;
    m_sincePage.start();
    m_sinceAnswer.start();
    ++m_pagesRead;

    m_page = result;
    const int page = m_nextPage - 1;
    m_resultBlock = ResultBlockOf(View(m_page));
    if (m_resultBlock.empty()) {
        const PageKind kind = KindOf(View(m_page));
        QString message = QCoreApplication::translate("SearchController", "Keyword error, search stopped!");
        // A page of another kind is no verdict on the keyword: say so, and keep it for a report.
        if (kind == PageKind::Other) {
            const Result<QString> kept = m_sink.keepPage(m_page, page);
            message += u'\n' + (kept ? QCoreApplication::translate(
                                           "SearchController",
                                           "This is not a search result page (a login or verification page, "
                                           "an error, or a changed layout). It was saved as %1.")
                                           .arg(*kept)
                                     : QCoreApplication::translate(
                                           "SearchController",
                                           "This is not a search result page (a login or verification page, "
                                           "an error, or a changed layout). It could not be saved: %1.")
                                           .arg(kept.reason()));
        }
        // An error page of the server is no verdict on the keyword either: say what the server said.
        if (status != 0 && (status < 200 || status > 299))
            message +=
                u'\n' +
                QCoreApplication::translate("SearchController", "The server answered HTTP %1.").arg(status);
        tell(message);
        endSearch(kind == PageKind::Other ? SearchEnd::OtherPage : SearchEnd::NoResults);
        return;
    }

    const PageCountReading count = PageCountOf(View(m_page));
    if (!count.value) {
        (void)m_sink.keepPage(m_page, page);
        tell(FromGbk(NotAnIntegerMessage(count.text)));
        endSearch(SearchEnd::BadPageCount);
        return;
    }
    m_pageCount = *count.value;
    m_display.setPanel(Panel::PageTotal,
                       QCoreApplication::translate("SearchController", "%1 pages in all").arg(m_pageCount));

    if (m_sink.showResults(m_resultBlock, page, m_pageCount)) {
        m_suspectPages.push_back(page);
        (void)m_sink.keepPage(m_page, page);
    }

    // ">" rather than "==": a page announcing fewer pages than its own number ends the search too.
    if (m_nextPage > m_pageCount || (m_pageLimit > 0 && m_nextPage > m_pageLimit)) {
        endSearch(SearchEnd::LastPage);
        return;
    }
    // The pause counts from the page's arrival: reading and keeping it is no reason to wait longer.
    m_pause.start(int(std::max<qint64>(0, kPageGapMs - m_sincePage.elapsed())));
}

void SearchController::timerFired() {
    m_pause.stop();
    if (!m_searching)
        return;
    if (m_nextPage > m_pageCount) {
        endSearch(SearchEnd::LastPage);
        return;
    }
    if (const qint64 waited = m_sincePage.elapsed(); waited < kPageGapMs) {
        m_pause.start(int(kPageGapMs - waited));
        return;
    }
    m_display.setProgress(m_pageCount, m_nextPage);
    m_display.setPanel(Panel::Progress,
                       QCoreApplication::translate("SearchController", "Searching page %1").arg(m_nextPage));
    if (!m_fetcher.start(addressOf(m_nextPage))) {
        // The fetcher is still finishing the last page; ask again shortly.
        m_pause.start(kPageGapMs);
        return;
    }
    emit fetching(m_nextPage, m_pageLimit > 0 ? std::min(m_pageLimit, m_pageCount) : m_pageCount);
    ++m_nextPage;
}

void SearchController::fetchFailed(FetchFailure why) {
    if (!m_searching)
        return;
    const int page = m_nextPage - 1; // the page that was on its way
    m_sinceAnswer.start();
    ++m_failedAttempts;
    if (IsTransient(why) && m_failedAttempts < kAttempts) {
        m_display.setPanel(Panel::Progress,
                           QCoreApplication::translate("SearchController", "Retrying page %1 (attempt %2)")
                               .arg(page)
                               .arg(m_failedAttempts));
        m_retryTimer.start(m_failedAttempts == 1 ? m_retry.firstWait : m_retry.secondWait);
        return;
    }
    m_display.showMessage(QStringLiteral("error\n") + FetchFailureText(why));
    m_problem = QCoreApplication::translate("SearchController", "page %1 could not be fetched: %2")
                    .arg(page)
                    .arg(FetchFailureText(why));
    endSearch(SearchEnd::Failed);
}

void SearchController::retryTimer() {
    if (!m_searching)
        return;
    const int page = m_nextPage - 1;
    if (!m_fetcher.start(addressOf(page)))
        m_retryTimer.start(kPageGapMs);
}

void SearchController::endSearch(SearchEnd why) {
    m_pause.stop();
    m_retryTimer.stop();
    m_searching = false;
    // How it ended, in a word: a search that ended without an answer never reads as complete.
    QString progress = QCoreApplication::translate("SearchController", "Search complete");
    if (why == SearchEnd::Stopped)
        progress = QCoreApplication::translate("SearchController", "Stopped by the user");
    else if (why == SearchEnd::Failed)
        progress = QCoreApplication::translate("SearchController", "Search interrupted");
    else if (why == SearchEnd::BadPageCount)
        progress = QCoreApplication::translate("SearchController", "Page count unreadable");
    else if (why == SearchEnd::OtherPage)
        progress = QCoreApplication::translate("SearchController", "Not a result page");
    m_display.setPanel(Panel::Progress, progress);
    m_display.setPopularEnabled(true);
    m_display.setButtonEnabled(true);
    m_display.setButtonCaption(QCoreApplication::translate("SearchController", "Query"));
    emit searchEnded(why);
}

} // namespace shoprank
