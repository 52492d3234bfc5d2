#include "search/SearchController.h"

#include "gbk/Gbk.h"
#include "scrape/ByteText.h"
#include "scrape/PageFields.h"

#include <QCoreApplication>

namespace shoprank {

namespace {
const QString kQuery = QStringLiteral("查询");
const QString kStop = QStringLiteral("停止");
constexpr int kPageGapMs = 100;
constexpr int kAttempts = 3; // a page that fails for a passing reason is asked for this often in all
} // namespace

SearchController::SearchController(SearchView &view, PageFetcher &fetcher, std::string host, QObject *parent)
    : QObject(parent), m_view(view), m_fetcher(fetcher), m_host(std::move(host)) {
    tmr1.setObjectName(QStringLiteral("tmr1"));
    tmr1.setSingleShot(true);
    tmr1.setInterval(kPageGapMs);
    // A coarse timer may fire a few milliseconds early; the wait is a courtesy that is never shortened.
    tmr1.setTimerType(Qt::PreciseTimer);
    connect(&tmr1, &QTimer::timeout, this, &SearchController::tmr1Timer);
    m_retryTimer.setSingleShot(true);
    m_retryTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_retryTimer, &QTimer::timeout, this, &SearchController::retryTimer);
    connect(&m_fetcher, &PageFetcher::doneString, this, &SearchController::htpgt1DoneString);
    connect(&m_fetcher, &PageFetcher::error, this, &SearchController::htpgt1Error);
}

std::string SearchController::addressOf(int page) const {
    const QByteArray keyword = ToGbk(m_view.keyword());
    return SearchAddress(m_host, View(keyword), page, m_view.popular());
}

void SearchController::btn1Click() {
    if (m_searching) {
        // Stop ends the search at once: the page on its way would be thrown away anyway.
        m_stopRequested = true;
        m_fetcher.cancel();
        endSearch(SearchEnd::Stopped);
        return;
    }

    m_view.setPanel(Panel::Progress, QStringLiteral("当前搜索第 1 页"));
    m_view.setPopularEnabled(false);
    m_stopRequested = false;
    m_view.setButtonCaption(kStop);
    m_searching = true;
    m_nextPage = 2;
    m_failedAttempts = 0;
    m_suspectPages.clear();
    m_view.setPanel(Panel::Rank, QStringLiteral("目前没有搜索到你的排名"));
    m_view.clearResults();
    emit searchStarted();
    m_fetcher.start(addressOf(1));
}

void SearchController::htpgt1DoneString(const QByteArray &result, int status) {
    if (!m_searching)
        return;
    if (m_stopRequested) {
        endSearch(SearchEnd::Stopped);
        return;
    }
    m_failedAttempts = 0;
    m_sincePage.start();

    m_page = result;
    const int page = m_nextPage - 1;
    m_resultBlock = ResultBlockOf(View(m_page));
    if (m_resultBlock.empty()) {
        const PageKind kind = KindOf(View(m_page));
        QString message = QStringLiteral("关键词错误，搜索停止！");
        // A page of another kind is no verdict on the keyword: say so, and keep it for a report.
        if (kind == PageKind::Other) {
            const SearchView::KeptPage kept = m_view.keepPage(m_page, page);
            message +=
                u'\n' + (kept.problem.isEmpty()
                             ? QCoreApplication::translate(
                                   "SearchController",
                                   "This is not a search result page (a login or verification page, an "
                                   "error, or a changed layout). It was saved as %1.")
                                   .arg(kept.path)
                             : QCoreApplication::translate(
                                   "SearchController",
                                   "This is not a search result page (a login or verification page, an "
                                   "error, or a changed layout). It could not be saved: %1.")
                                   .arg(kept.problem));
        }
        // An error page of the server is no verdict on the keyword either: say what the server said.
        if (status != 0 && (status < 200 || status > 299))
            message +=
                u'\n' +
                QCoreApplication::translate("SearchController", "The server answered HTTP %1.").arg(status);
        m_view.showMessage(message);
        endSearch(kind == PageKind::Other ? SearchEnd::OtherPage : SearchEnd::NoResults);
        return;
    }

    const PageCountReading count = PageCountOf(View(m_page));
    if (!count.value) {
        m_view.keepPage(m_page, page);
        m_view.showMessage(FromGbk(NotAnIntegerMessage(count.text)));
        endSearch(SearchEnd::BadPageCount);
        return;
    }
    m_pageCount = *count.value;
    m_view.setPanel(Panel::PageTotal, QStringLiteral("共有 %1 页").arg(m_pageCount));

    if (m_view.showResults(m_resultBlock, page, m_pageCount)) {
        m_suspectPages.push_back(page);
        m_view.keepPage(m_page, page);
    }

    // ">" rather than "==": a page announcing fewer pages than its own number ends the search too.
    if (m_nextPage > m_pageCount || (m_pageLimit > 0 && m_nextPage > m_pageLimit)) {
        endSearch(SearchEnd::LastPage);
        return;
    }
    tmr1.start();
}

void SearchController::tmr1Timer() {
    tmr1.stop();
    if (!m_searching)
        return;
    if (m_nextPage > m_pageCount) {
        endSearch(SearchEnd::LastPage);
        return;
    }
    if (const qint64 waited = m_sincePage.elapsed(); waited < kPageGapMs) {
        tmr1.start(int(kPageGapMs - waited));
        return;
    }
    m_view.setProgress(m_pageCount, m_nextPage);
    m_view.setPanel(Panel::Progress, QStringLiteral("当前搜索第 %1 页").arg(m_nextPage));
    if (!m_fetcher.start(addressOf(m_nextPage))) {
        // The fetcher is still finishing the last page; ask again shortly.
        tmr1.start(kPageGapMs);
        return;
    }
    ++m_nextPage;
}

void SearchController::htpgt1Error(FetchFailure why) {
    if (!m_searching)
        return;
    const int page = m_nextPage - 1; // the page that was on its way
    ++m_failedAttempts;
    if (IsTransient(why) && m_failedAttempts < kAttempts) {
        m_view.setPanel(Panel::Progress,
                        QStringLiteral("重试第 %1 页（第 %2 次）").arg(page).arg(m_failedAttempts));
        m_retryTimer.start(m_failedAttempts == 1 ? m_retry.firstWait : m_retry.secondWait);
        return;
    }
    m_view.showMessage(QStringLiteral("error\n") + FetchFailureText(why));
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
    tmr1.stop();
    m_retryTimer.stop();
    m_searching = false;
    QString progress = QStringLiteral("搜索完毕");
    if (why == SearchEnd::Stopped)
        progress = QStringLiteral("用户终止");
    else if (why == SearchEnd::Failed)
        progress = QStringLiteral("搜索中断");
    m_view.setPanel(Panel::Progress, progress);
    m_view.setPopularEnabled(true);
    m_view.setButtonEnabled(true);
    m_view.setButtonCaption(kQuery);
    emit searchEnded(why);
}

} // namespace shoprank
