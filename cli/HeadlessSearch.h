#pragma once

#include "cli/Checks.h"
#include "history/PageArchive.h"
#include "history/RankRecorder.h"
#include "results/ResultTable.h"
#include "search/CurlFetcher.h"
#include "search/SearchController.h"
#include "search/SearchView.h"

#include <QEventLoop>

#include <functional>
#include <optional>
#include <vector>

namespace shoprank {

// How one check of the terminal front end went.
struct CheckResult {
    SearchEnd end = SearchEnd::LastPage;
    int pagesRead = 0;
    std::vector<int> ranks;          // every rank of the seller
    std::vector<int> suspectPages;   // pages whose list could not be read right
    QString problem;                 // why the check failed, in words
    std::optional<QString> searchId; // in the rank database

    bool found() const { return !ranks.empty(); }
    bool failed() const { return end != SearchEnd::LastPage && end != SearchEnd::Stopped; }
    // Every page read, the seller not found, but some page not read right: no verdict.
    bool uncertain() const { return !found() && end == SearchEnd::LastPage && !suspectPages.empty(); }
};

// One check with the window's own search: the same controller, fetcher, table, history and database,
// without the window.
class HeadlessSearch : public QObject, public SearchView {
    Q_OBJECT
public:
    struct Settings {
        std::string host;
        int pages = 0;
        // Told of the progress of the search: the page being fetched and the page total (0: not known yet).
        std::function<void(int page, int total)> progress;
    };
    HeadlessSearch(Check check, Settings settings, RankRecorder &recorder, PageArchive &archive);

    // Runs the check to its end.
    CheckResult run();
    // Stops it, as Stop in the window does.
    void stop();

    const ResultTable &table() const { return m_table; }

    // SearchView
    QString keyword() const override { return m_check.keyword; }
    bool popular() const override { return m_check.popular; }
    void setButtonCaption(const QString &) override {}
    void setButtonEnabled(bool) override {}
    void setPopularEnabled(bool) override {}
    void setPanel(Panel, const QString &) override {}
    void setProgress(int maximum, int position) override;
    void showMessage(const QString &text) override;
    void clearResults() override { m_table.clear(); }
    bool showResults(std::string_view block, int page, int pageCount) override;
    KeptPage keepPage(const QByteArray &page, int number) override;

    std::function<void(const QString &)> onWarning; // what the recording could not keep

private:
    SearchContext context() const { return {m_check.seller, m_check.popular, m_check.keyword}; }
    void warn(const QStringList &messages);

    Check m_check;
    Settings m_settings;
    RankRecorder &m_recorder;
    PageArchive &m_archive;
    ResultTable m_table;
    CurlFetcher m_fetcher;
    SearchController m_search;
    QEventLoop m_loop;
    CheckResult m_result;
    FetchFailure m_lastFailure = FetchFailure::Other;
    QString m_lastMessage;
};

} // namespace shoprank
