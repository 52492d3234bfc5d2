// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CheckResult.h"
#include "results/ResultTable.h"
#include "search/PageFetcher.h"
#include "search/SearchController.h"
#include "search/SearchView.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace shoprank {

class Keeping;

// What one search read, to serve another check of the same keyword and mode without asking again: the
// pages as read, and how the search ended.
struct SearchRecord {
    std::vector<std::pair<PageReading, int>> pages; // each page read, and its number
    SearchEnd end = SearchEnd::Interrupted;
    int pagesRead = 0;
    std::vector<int> suspectPages;
    QString problem;
};

// One check run through the tracker: the search, the table it fills, the history and database it writes,
// the change it made, and the panels and messages a person sees. The window runs its searches through
// one, the command line and the list of checks through others.
class CheckRun : public QObject, private PageSink {
    Q_OBJECT
public:
    // `display` shows the search. `table` takes its rows (the window's own, or one of the run's when
    // null). `fetcher` fetches its pages (the window's, which hands its answers over itself; when null
    // the run has one of its own, made for the layout in use, and a new one when the layout asks for
    // another way of fetching).
    CheckRun(Keeping &keeping, SearchDisplay &display, ResultTable *table = nullptr,
             PageFetcher *fetcher = nullptr, QObject *parent = nullptr);
    ~CheckRun() override;

    // Starts the check; nothing happens while one runs.
    void start(const Check &check);
    // The check of the same keyword and mode as the search `record` tells of: its rows and rank from those
    // pages, kept as a search of its own, without a request.
    void replay(const Check &check, const SearchRecord &record);
    // What the last search read (not a replay).
    const SearchRecord &record() const { return m_record; }
    // Ends it at once; nothing happens when none runs.
    void stop();
    // After a page the layout could not read, whether this run looks at the layout feed itself (a single
    // search) or leaves it to the list it is part of.
    void setLooksAtFeed(bool looks) { m_looksAtFeed = looks; }
    bool running() const { return m_search.searching(); }

    SearchController &search() { return m_search; }
    PageFetcher &fetcher() { return *m_fetcher; }
    // Fetches with `fetcher` from the next check on (the window's, made anew for another layout).
    void useFetcher(PageFetcher &fetcher);
    // The run it served has ended: the fetcher lets go of what it held for it.
    void endRun();
    const ResultTable &table() const { return *m_table; }
    // The check running, or the last one.
    const CheckResult &result() const { return m_result; }

signals:
    void started(const shoprank::Check &check);
    // The page being fetched and the page total (0: not known yet).
    void fetching(int page, int total);
    // What could not be kept (the history file, the database), once per search and place.
    void warning(const QString &message);
    void finished(const shoprank::CheckResult &result);

private:
    void clearResults() override;
    void showResults(const PageReading &reading, int page) override;
    Result<QString> keepPage(const QByteArray &page, int number) override;
    void ended(SearchEnd why);
    void begin(const Check &check);
    void finish(const SearchRecord &how);
    void warn(const QStringList &messages);
    void wire(PageFetcher &fetcher);

    Keeping &m_keeping;
    SearchDisplay &m_display;
    std::unique_ptr<ResultTable> m_ownTable;
    ResultTable *m_table;
    std::unique_ptr<PageFetcher> m_ownFetcher;
    PageFetcher *m_fetcher;
    SearchController m_search;
    bool m_withSession = false; // the check's pages were asked for with the seller's session
    bool m_replaying = false;
    int m_starts = 0; // searches started, to tell a run's end from the next run's start
    CheckResult m_result;
    SearchRecord m_record;
    bool m_looksAtFeed = true;
    QStringList m_keptPages; // the pages of this search kept in pages/
};

} // namespace shoprank
