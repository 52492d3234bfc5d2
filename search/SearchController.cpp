#include "search/SearchController.h"

#include "gbk/Gbk.h"
#include "scrape/ByteText.h"
#include "scrape/PageFields.h"

namespace shoprank {

namespace {
const QString kQuery = QStringLiteral("查询");
const QString kStop = QStringLiteral("停止");
} // namespace

SearchController::SearchController(SearchView &view, PageFetcher &fetcher, std::string host, QObject *parent)
    : QObject(parent), m_view(view), m_fetcher(fetcher), m_host(std::move(host)) {
    tmr1.setObjectName(QStringLiteral("tmr1"));
    tmr1.setSingleShot(true);
    tmr1.setInterval(100);
    connect(&tmr1, &QTimer::timeout, this, &SearchController::tmr1Timer);
    connect(&m_fetcher, &PageFetcher::doneString, this, &SearchController::htpgt1DoneString);
    connect(&m_fetcher, &PageFetcher::error, this, &SearchController::htpgt1Error);
}

std::string SearchController::addressOf(int page) const {
    const QByteArray keyword = ToGbk(m_view.keyword());
    return SearchAddress(m_host, View(keyword), page, m_view.popular());
}

void SearchController::btn1Click() {
    if (m_searching) {
        m_stopRequested = true;
        m_view.setButtonEnabled(false);
        m_view.setButtonCaption(kQuery);
        // With nothing on its way there is no page left to end the search, so it ends now.
        if (!m_fetcher.busy() && !tmr1.isActive())
            endSearch(SearchEnd::Stopped);
        return;
    }

    m_view.setPanel(Panel::Progress, QStringLiteral("当前搜索第 1 页"));
    m_view.setPopularEnabled(false);
    m_stopRequested = false;
    m_view.setButtonCaption(kStop);
    m_searching = true;
    m_nextPage = 2;
    m_view.setPanel(Panel::Rank, QStringLiteral("目前没有搜索到你的排名"));
    m_view.clearResults();
    emit searchStarted();
    m_fetcher.start(addressOf(1));
}

void SearchController::htpgt1DoneString(const QByteArray &result) {
    if (!m_searching)
        return;
    if (m_stopRequested) {
        endSearch(SearchEnd::Stopped);
        return;
    }

    m_page = result;
    m_resultBlock = ResultBlockOf(View(m_page));
    if (m_resultBlock.empty()) {
        m_view.showMessage(QStringLiteral("关键词错误，搜索停止！"));
        endSearch(SearchEnd::NoResults);
        return;
    }

    const PageCountReading count = PageCountOf(View(m_page));
    if (!count.value) {
        m_view.showMessage(FromGbk(NotAnIntegerMessage(count.text)));
        endSearch(SearchEnd::BadPageCount);
        return;
    }
    m_pageCount = *count.value;
    m_view.setPanel(Panel::PageTotal, QStringLiteral("共有 %1 页").arg(m_pageCount));

    m_view.showResults(m_resultBlock, m_nextPage - 1);

    // ">" rather than "==": a page announcing fewer pages than its own number ends the search too.
    if (m_nextPage > m_pageCount || (m_pageLimit > 0 && m_nextPage > m_pageLimit)) {
        endSearch(SearchEnd::LastPage);
        return;
    }
    tmr1.start();
}

void SearchController::tmr1Timer() {
    tmr1.stop();
    if (m_nextPage > m_pageCount) {
        endSearch(SearchEnd::LastPage);
        return;
    }
    m_view.setProgress(m_pageCount, m_nextPage);
    m_view.setPanel(Panel::Progress, QStringLiteral("当前搜索第 %1 页").arg(m_nextPage));
    if (!m_fetcher.start(addressOf(m_nextPage))) {
        // The fetcher is still finishing the last page; ask again shortly.
        tmr1.start();
        return;
    }
    ++m_nextPage;
}

void SearchController::htpgt1Error() {
    if (!m_searching)
        return;
    m_view.showMessage(QStringLiteral("error"));
    // A stop waiting for this fetch would otherwise wait for ever.
    if (m_stopRequested) {
        endSearch(SearchEnd::Stopped);
        return;
    }
    emit fetchFailed();
}

void SearchController::endSearch(SearchEnd why) {
    tmr1.stop();
    m_searching = false;
    m_view.setPanel(Panel::Progress,
                    why == SearchEnd::Stopped ? QStringLiteral("用户终止") : QStringLiteral("搜索完毕"));
    m_view.setPopularEnabled(true);
    m_view.setButtonEnabled(true);
    m_view.setButtonCaption(kQuery);
    emit searchEnded(why);
}

} // namespace shoprank
