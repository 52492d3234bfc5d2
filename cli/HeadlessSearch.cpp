/*
 * Runs one keyword check without a window by acting as the view that the search controller drives.
 * For each page the controller calls showResults(), which ranks the block in the table, collects
 * the seller's ranks and records the page. Signals connected in the constructor count the pages,
 * remember the last fetch failure and open and close the recorded search. run() waits in its own
 * event loop until the search ends, then completes the result they all share.
 */
#include "cli/HeadlessSearch.h"

#include "gbk/Gbk.h"

#include <QCoreApplication>

namespace shoprank {

// Members are built in the order the header declares them, so m_fetcher must stay above m_search,
// which is built with it.
HeadlessSearch::HeadlessSearch(Check check, Settings settings, RankRecorder &recorder, PageArchive &archive)
    : m_check(std::move(check)), m_settings(std::move(settings)), m_recorder(recorder), m_archive(archive),
      m_search(*this, m_fetcher, m_settings.host) {
    m_table.setSeller(ToGbk(m_check.seller));
    m_search.setPageLimit(m_settings.pages);
    connect(&m_fetcher, &PageFetcher::doneString, this, [this] { ++m_result.pagesRead; });
    connect(&m_fetcher, &PageFetcher::error, this, [this](FetchFailure why) { m_lastFailure = why; });
    connect(&m_search, &SearchController::searchStarted, this, [this] {
        warn(m_recorder.startSearch(context()));
        if (m_settings.progress)
            m_settings.progress(1, 0);
    });
    connect(&m_search, &SearchController::searchEnded, this, [this](SearchEnd why) {
        m_result.end = why;
        warn(m_recorder.endSearch(why));
        m_loop.quit();
    });
}

void HeadlessSearch::warn(const QStringList &messages) {
    if (onWarning)
        for (const QString &message : messages)
            onWarning(message);
}

void HeadlessSearch::setProgress(int maximum, int position) {
    if (m_settings.progress) {
        // A page limit caps the total: limit 3 with 10 pages shows 3, limit 0 shows 10.
        const int total = m_settings.pages > 0 ? std::min(m_settings.pages, maximum) : maximum;
        m_settings.progress(position, total);
    }
}

void HeadlessSearch::showMessage(const QString &text) {
    m_lastMessage = text;
}

bool HeadlessSearch::showResults(std::string_view block, int page, int pageCount) {
    const RankedPage added = m_table.show(block, page, pageCount);
    for (const int rank : added.sellerRanks())
        m_result.ranks.push_back(rank);
    warn(m_recorder.recordPage(added, context()));
    // Tells the controller that the list was not read right; run() later collects such pages from
    // suspectPages().
    return added.suspect;
}

SearchView::KeptPage HeadlessSearch::keepPage(const QByteArray &page, int number) {
    const PageArchive::Saved saved = m_archive.keep(page, m_check.keyword, number);
    return {saved.path, saved.problem};
}

void HeadlessSearch::stop() {
    // The same click starts and stops a search, so without this test stopping an idle search would
    // start one.
    if (m_search.searching())
        m_search.btn1Click();
}

CheckResult HeadlessSearch::run() {
    m_search.btn1Click();
    // The search may already have ended inside the click. Its quit() would then have come before
    // exec(), and the loop would never return.
    if (m_search.searching())
        m_loop.exec();
    m_result.suspectPages = m_search.suspectPages();
    m_result.searchId = m_recorder.searchId();
    switch (m_result.end) {
    case SearchEnd::Failed:
        // NextPage() is already one past the page being fetched: 4 means that page 3 failed.
        m_result.problem = QCoreApplication::translate("HeadlessSearch", "page %1 could not be fetched: %2")
                               .arg(m_search.NextPage() - 1)
                               .arg(FetchFailureText(m_lastFailure));
        break;
    case SearchEnd::NoResults:
    case SearchEnd::BadPageCount:
    case SearchEnd::OtherPage:
        m_result.problem = m_lastMessage;
        // Keeps the problem on one line.
        m_result.problem.replace(u'\n', u' ');
        break;
    default:
        break;
    }
    return m_result;
}

} // namespace shoprank
