#pragma once

#include "cli/CliOptions.h"
#include "history/HistoryList.h"
#include "history/RankRecorder.h"
#include "results/ResultTable.h"
#include "search/CurlFetcher.h"
#include "search/SearchController.h"
#include "search/SearchView.h"
#include "store/RankStore.h"

#include <QEventLoop>

#include <cstdio>
#include <memory>
#include <vector>

namespace shoprank {

// Exit statuses of the terminal front end.
enum CliExit { kFound = 0, kNotFound = 1, kBadArguments = 2, kSearchFailed = 3 };

// The window's search without the window: the same controller, table and history lines, with the
// results printed instead of shown.
class HeadlessSearch : public QObject, public SearchView {
    Q_OBJECT
public:
    HeadlessSearch(CliOptions options, std::FILE *out, std::FILE *err, bool showProgress);

    // Runs the search to its end, prints the rows and a summary; returns the exit status.
    int run();

    // SearchView
    QString keyword() const override { return m_options.keyword; }
    bool popular() const override { return m_options.popular; }
    void setButtonCaption(const QString &) override {}
    void setButtonEnabled(bool) override {}
    void setPopularEnabled(bool) override {}
    void setPanel(Panel, const QString &) override {}
    void setProgress(int, int) override {}
    void showMessage(const QString &text) override { m_lastMessage = text; }
    void clearResults() override { m_table.clear(); }
    bool showResults(std::string_view block, int page, int pageCount) override;
    KeptPage keepPage(const QByteArray &, int) override { return {}; }

private:
    void print(std::FILE *to, const QString &text);

    CliOptions m_options;
    std::FILE *m_out;
    std::FILE *m_err;
    bool m_showProgress;

    ResultTable m_table;
    SearchContext context() const { return {m_options.seller, m_options.popular, m_options.keyword}; }

    std::unique_ptr<HistoryList> m_history;
    std::unique_ptr<RankStore> m_store;
    std::unique_ptr<RankRecorder> m_recorder;
    CurlFetcher m_fetcher;
    SearchController m_search;
    QEventLoop m_loop;

    int m_pagesFetched = 0;
    FetchFailure m_lastFailure = FetchFailure::Other;
    SearchEnd m_end = SearchEnd::LastPage;
    QString m_lastMessage;
    std::vector<int> m_ranks;
};

} // namespace shoprank
