// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/SearchController.h"

#include "base/Vocabulary.h"
#include "gbk/Gbk.h"
#include "scrape/ByteText.h"
#include "search/Layout.h"

#include <QCoreApplication>

#include <algorithm>

namespace shoprank {

namespace {
constexpr int kBusyRetryMs = 10; // the fetcher is still finishing the last page
constexpr int kAttempts = 3;     // a page that fails for a passing reason is asked for this often in all
} // namespace

SearchController::SearchController(SearchDisplay &display, PageSink &sink, PageFetcher &fetcher,
                                   const PageLayout &layout, RequestPace &pace, std::string host,
                                   QObject *parent)
    : SearchController(
          display, sink, fetcher, [&layout] { return layout; }, pace, std::move(host), parent) {}

SearchController::SearchController(SearchDisplay &display, PageSink &sink, PageFetcher &fetcher,
                                   LayoutSource layout, RequestPace &pace, std::string host, QObject *parent)
    : QObject(parent), m_display(display), m_sink(sink), m_fetcher(&fetcher), m_layoutOf(std::move(layout)),
      m_pace(pace), m_host(std::move(host)) {
    m_pause.setObjectName(QStringLiteral("tmr1"));
    m_pause.setSingleShot(true);
    // A coarse timer may fire a few milliseconds early; the wait is a courtesy that is never shortened.
    m_pause.setTimerType(Qt::PreciseTimer);
    connect(&m_pause, &QTimer::timeout, this, &SearchController::timerFired);
    m_retryTimer.setSingleShot(true);
    m_retryTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_retryTimer, &QTimer::timeout, this, &SearchController::retryTimer);
}

std::string SearchController::addressOf(int page) const {
    return SearchAddress(m_layout, View(m_keyword), page, m_popular, m_host);
}

void SearchController::setFetcher(PageFetcher &fetcher) {
    if (!m_searching)
        m_fetcher = &fetcher;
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
    m_fetcher->cancel();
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
    m_layout = m_layoutOf();
    m_keyword = m_layout.utf8 ? m_display.keyword().toUtf8() : ToGbk(m_display.keyword());
    // A redirect to the sign-in page is the answer: it is never followed, whether or not that host answers.
    // The fetcher's thread judges it, with its own copy of the layout's words for it.
    PageLayout signIn;
    signIn.signInHosts = m_layout.signInHosts;
    signIn.signInMarkers = m_layout.signInMarkers;
    m_fetcher->setRedirectStop(
        [signIn = std::move(signIn)](std::string_view address) { return IsSignInAddress(signIn, address); });
    m_fetcher->useLayout(m_layout);
    m_popular = m_display.popular();
    m_nextPage = 1;
    m_pageCount = 0;
    m_pagesRead = 0;
    m_pagesReadRight = 0;
    m_failedAttempts = 0;
    m_problem.clear();
    m_suspectPages.clear();
    m_display.setPanel(Panel::Rank,
                       QCoreApplication::translate("SearchController", "Your rank was not found yet"));
    m_sink.clearResults();
    emit searchStarted();
    requestNext();
}

void SearchController::pageArrived(const QByteArray &result, int status) {
    if (!m_searching)
        return;
    if (m_stopRequested) {
        endSearch(SearchEnd::Stopped);
        return;
    }
    m_failedAttempts = 0;
    m_sinceAnswer.start();
    ++m_pagesRead;
    if (const auto sent = m_fetcher->sentAt())
        m_pace.sentAt(*sent);

    m_page = result;
    const int page = m_nextPage - 1;
    const PageReading reading =
        ReadAnswer(m_layout, m_page, status, m_fetcher->answeredHost(), m_fetcher->stoppedAt());
    if (reading.kind == PageKind::NoResults)
        ++m_pagesReadRight;
    if (reading.kind != PageKind::Results) {
        // Only the marketplace's own page for a keyword without results is a verdict on the keyword; any
        // other page is kept for a report and said for what it is.
        SearchEnd end = SearchEnd::NoResults;
        QString message = QCoreApplication::translate("SearchController", "Keyword error, search stopped!");
        const bool person = m_display.reader() == Reader::Person;
        QStringList details; // for a details box in a window; said at once at a shell
        if (reading.kind != PageKind::NoResults) {
            end = reading.kind == PageKind::SignedOut ? SearchEnd::SignedOut
                  : reading.kind == PageKind::Blocked ? SearchEnd::Blocked
                                                      : SearchEnd::LayoutChanged;
            const CheckStatus status = StatusOf(end, false, false);
            message = QCoreApplication::translate("SearchController", "%1: %2.")
                          .arg(StatusText(status), StatusAdvice(status, m_display.reader()));
            const Result<QString> kept = m_sink.keepPage(m_page, page);
            details << (kept ? QCoreApplication::translate("SearchController", "The page was saved as %1.")
                                   .arg(*kept)
                             : QCoreApplication::translate("SearchController",
                                                           "The page could not be saved: %1.")
                                   .arg(kept.reason()));
        }
        // An error page of the server is no verdict on the keyword either: say what the server said.
        if (status != 0 && (status < 200 || status > 299))
            details << QCoreApplication::translate("SearchController", "The server answered HTTP %1.")
                           .arg(status);
        if (!details.isEmpty())
            message += (person ? QStringLiteral("\n\n") : QStringLiteral("\n")) + details.join(u'\n');
        tell(message);
        endSearch(end);
        return;
    }

    if (!reading.pageCount) {
        (void)m_sink.keepPage(m_page, page);
        tell(FromGbk(NotAnIntegerMessage(reading.pageCountText)));
        endSearch(SearchEnd::BadPageCount);
        return;
    }
    m_pageCount = *reading.pageCount;
    m_display.setPanel(Panel::PageTotal,
                       QCoreApplication::translate("SearchController", "%1 pages in all").arg(m_pageCount));

    m_sink.showResults(reading, page);
    if (!reading.suspect)
        ++m_pagesReadRight;
    if (reading.suspect) {
        m_suspectPages.push_back(page);
        (void)m_sink.keepPage(m_page, page);
    }

    // ">" rather than "==": a page announcing fewer pages than its own number ends the search too.
    if (m_nextPage > m_pageCount || (m_pageLimit > 0 && m_nextPage > m_pageLimit)) {
        endSearch(SearchEnd::LastPage);
        return;
    }
    m_pause.start(m_pace.msUntilNext());
}

void SearchController::timerFired() {
    m_pause.stop();
    if (!m_searching)
        return;
    if (m_nextPage > 1 && m_nextPage > m_pageCount) {
        endSearch(SearchEnd::LastPage);
        return;
    }
    requestNext();
}

void SearchController::requestNext() {
    // The pace counts between the starts of two requests, whoever made the one before.
    if (const int wait = m_pace.msUntilNext(); wait > 0) {
        m_pause.start(wait);
        return;
    }
    if (m_nextPage > 1) {
        m_display.setProgress(m_pageCount, m_nextPage);
        m_display.setPanel(
            Panel::Progress,
            QCoreApplication::translate("SearchController", "Searching page %1").arg(m_nextPage));
    }
    m_pace.settle();
    if (!m_fetcher->start(addressOf(m_nextPage))) {
        // The fetcher is still finishing the last page; ask again shortly.
        m_pause.start(kBusyRetryMs);
        return;
    }
    m_pace.started();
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
    if (const int wait = m_pace.msUntilNext(); wait > 0) {
        m_retryTimer.start(wait);
        return;
    }
    m_pace.settle();
    if (!m_fetcher->start(addressOf(page))) {
        m_retryTimer.start(kBusyRetryMs);
        return;
    }
    m_pace.started();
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
        progress = QCoreApplication::translate("SearchController", "Search failed");
    else if (why == SearchEnd::BadPageCount)
        progress = QCoreApplication::translate("SearchController", "Page count unreadable");
    else if (why == SearchEnd::LayoutChanged || why == SearchEnd::SignedOut || why == SearchEnd::Blocked)
        progress = StatusText(StatusOf(why, false, false));
    m_display.setPanel(Panel::Progress, progress);
    m_display.setPopularEnabled(true);
    m_display.setButtonEnabled(true);
    m_display.setButtonCaption(QCoreApplication::translate("SearchController", "Query"));
    emit searchEnded(why);
}

} // namespace shoprank
