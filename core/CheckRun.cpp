// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CheckRun.h"

#include "core/ChangeWords.h"
#include "core/Keeping.h"

#include <QCoreApplication>

#include <algorithm>

namespace shoprank {

CheckRun::CheckRun(Keeping &keeping, SearchDisplay &display, ResultTable *table, PageFetcher *fetcher,
                   QObject *parent)
    : QObject(parent), m_keeping(keeping), m_display(display),
      m_ownTable(table ? nullptr : std::make_unique<ResultTable>()),
      m_table(table ? table : m_ownTable.get()), m_ownFetcher(fetcher ? nullptr : keeping.makeFetcher()),
      m_fetcher(fetcher ? fetcher : m_ownFetcher.get()),
      m_search(
          display, *this, *m_fetcher, [this] { return m_keeping.layoutFor(m_result.check); }, keeping.pace(),
          keeping.options().host) {
    m_search.setRetryPolicy(keeping.options().retry);
    m_search.setPageLimit(keeping.options().pageLimit);
    // A fetcher of its own is wired here; the window hands its fetcher's answers over itself.
    if (m_ownFetcher)
        wire(*m_ownFetcher);
    connect(&m_search, &SearchController::searchStarted, this, [this] {
        warn(m_keeping.recorder().startSearch(m_result.check));
        emit started(m_result.check);
    });
    connect(&m_search, &SearchController::fetching, this, &CheckRun::fetching);
    connect(&m_search, &SearchController::searchEnded, this, &CheckRun::ended);
}

CheckRun::~CheckRun() = default;

void CheckRun::wire(PageFetcher &fetcher) {
    connect(&fetcher, &PageFetcher::doneString, &m_search, &SearchController::pageArrived);
    connect(&fetcher, &PageFetcher::error, &m_search, &SearchController::fetchFailed);
}

void CheckRun::useFetcher(PageFetcher &fetcher) {
    if (running())
        return;
    m_ownFetcher.reset();
    m_fetcher = &fetcher;
    m_search.setFetcher(fetcher);
}

void CheckRun::endRun() {
    // After the answer's handler has returned (the fetcher is busy until then), and only when no check has
    // started meanwhile.
    QMetaObject::invokeMethod(
        this,
        [this, started = m_starts] {
            if (!running() && started == m_starts)
                m_fetcher->endRun();
        },
        Qt::QueuedConnection);
}

void CheckRun::warn(const QStringList &messages) {
    for (const QString &message : messages)
        emit warning(message);
}

void CheckRun::begin(const Check &check) {
    m_result = CheckResult{};
    m_result.check = check;
    m_table->setSeller(check.seller());
    // The database is opened at the first search, not before: a window is on screen first.
    m_keeping.prepareRecording();
}

void CheckRun::replay(const Check &check, const SearchRecord &record) {
    if (running())
        return;
    begin(check);
    m_replaying = true;
    m_withSession = false;
    clearResults();
    warn(m_keeping.recorder().startSearch(m_result.check));
    emit started(m_result.check);
    for (const auto &[reading, page] : record.pages)
        showResults(reading, page);
    finish(record);
    m_replaying = false;
}

void CheckRun::start(const Check &check) {
    if (running())
        return;
    // The layout says which way its pages are fetched (a layout replaced meanwhile may say another), and a
    // phone's check is fetched as a phone's browser asks.
    const PageLayout layout = m_keeping.layoutFor(check);
    if (m_ownFetcher && !m_ownFetcher->fetchesFor(layout)) {
        m_ownFetcher = m_keeping.makeFetcher(layout);
        m_fetcher = m_ownFetcher.get();
        wire(*m_fetcher);
        m_search.setFetcher(*m_fetcher);
    }
    begin(check);
    ++m_starts;
    m_record = SearchRecord{};
    // The session as it is kept now: the same cookies keep the fetcher's connection and what the
    // marketplace set on the way.
    const std::vector<std::string> cookies = m_keeping.sessionCookies(check);
    m_withSession = !cookies.empty();
    m_fetcher->setCookies(cookies);
    m_keptPages.clear();
    m_search.start();
}

void CheckRun::stop() {
    m_search.stop();
}

void CheckRun::clearResults() {
    m_table->clear();
}

void CheckRun::showResults(const PageReading &reading, int page) {
    if (!m_replaying)
        m_record.pages.emplace_back(reading, page);
    const RankedPage added = m_table->show(reading, page);
    m_result.pageCount = added.pageCount;
    for (const RankedRow &row : added.rows) {
        if (!row.sellers)
            continue;
        if (!m_result.best() || row.rank < *m_result.best())
            m_result.bestTitle = row.title;
        m_display.setPanel(Panel::Rank, ResultTable::rankText(row.rank));
        m_result.ranks.push_back(row.rank);
    }
    warn(m_keeping.recorder().recordPage(added));
}

Result<QString> CheckRun::keepPage(const QByteArray &page, int number) {
    Result<QString> kept = m_keeping.archive().keep(page, m_result.check.keyword(), number);
    if (kept)
        m_keptPages.push_back(*kept);
    return kept;
}

void CheckRun::ended(SearchEnd why) {
    m_record.end = why;
    // A page the layout could not read is the page a newer layout from the feed must read before it is
    // trusted.
    if (why == SearchEnd::LayoutChanged) {
        for (const QString &page : m_keptPages)
            m_keeping.layoutUpdates().noteUnread(page, m_result.check);
        // The feed may already hold the mend (at most once an hour); the next search reads with it. A list's
        // run looks when the list ends.
        if (m_looksAtFeed && m_keeping.layoutUpdates().due(QDateTime::currentDateTimeUtc()))
            (void)m_keeping.lookAtFeed(m_result.check.keyword(), this, [](const FeedFind &) {});
    }
    m_record.pagesRead = m_search.pagesRead();
    m_record.suspectPages = m_search.suspectPages();
    m_record.problem = m_search.problem();
    // A page read right with the session is the marketplace accepting it: `session show` tells when it
    // last did. A changed page, a sign-in or a verification page is no such page.
    if (m_withSession && m_search.pagesReadRight() > 0)
        m_keeping.session().accepted();
    // The page a verification stands on (the last that arrived), for the seller to solve; a page read right
    // means none stands.
    if (why == SearchEnd::Blocked)
        m_keeping.setVerificationAddress(
            QString::fromStdString(m_search.addressOf(std::max(1, m_search.pagesRead()))));
    else if (m_search.pagesReadRight() > 0)
        m_keeping.setVerificationAddress({});
    // What the marketplace set on the way is kept for the next run, as a browser keeps it.
    if (m_withSession)
        if (const QString note = m_keeping.session().update(m_fetcher->cookies(), m_keeping.layout(),
                                                            m_keeping.options().host);
            !note.isEmpty())
            emit warning(note);
    finish(m_record);
}

void CheckRun::finish(const SearchRecord &how) {
    m_result.end = how.end;
    m_result.pagesRead = how.pagesRead;
    m_result.suspectPages = how.suspectPages;
    m_result.problem = how.problem;
    // Pages not read right are kept as the reason too: whoever looks at the search later sees which.
    QString kept = m_result.problem;
    if (kept.isEmpty() && !m_result.suspectPages.empty())
        kept = QCoreApplication::translate("Rank", "pages %1 could not be read completely")
                   .arg(PageList(m_result.suspectPages));
    warn(m_keeping.recorder().endSearch(how.end, m_result.pagesRead, kept));
    m_result.searchId = m_keeping.recorder().searchId();
    if (m_result.searchId && m_keeping.store())
        if (Result<Change> change = m_keeping.store()->moves().changeOf(*m_result.searchId))
            m_result.change = *change;
    m_display.setPanel(Panel::Rank, RankPanelText(m_result));
    m_keeping.searchEnded();
    emit finished(m_result);
}

} // namespace shoprank
