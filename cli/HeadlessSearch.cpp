#include "cli/HeadlessSearch.h"

#include "gbk/Gbk.h"
#include "history/HistoryImport.h"
#include "results/ResultExport.h"

#include <QDir>
#include <QFileInfo>

namespace shoprank {

HeadlessSearch::HeadlessSearch(CliOptions options, std::FILE *out, std::FILE *err, bool showProgress)
    : m_options(std::move(options)), m_out(out), m_err(err), m_showProgress(showProgress),
      m_search(*this, m_fetcher, m_options.host) {
    m_table.setSeller(ToGbk(m_options.seller));
    m_search.setPageLimit(m_options.pages);
    connect(&m_fetcher, &PageFetcher::doneString, this, [this] { ++m_pagesFetched; });
    connect(&m_fetcher, &PageFetcher::error, this, [this](FetchFailure why) { m_lastFailure = why; });
    connect(&m_search, &SearchController::searchStarted, this, [this] {
        if (m_recorder)
            for (const QString &message : m_recorder->startSearch(context()))
                print(m_err, message + u'\n');
    });
    connect(&m_search, &SearchController::searchEnded, this, [this](SearchEnd why) {
        m_end = why;
        if (m_recorder)
            for (const QString &message : m_recorder->endSearch(why))
                print(m_err, message + u'\n');
        m_loop.quit();
    });
}

void HeadlessSearch::print(std::FILE *to, const QString &text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), to);
    std::fflush(to);
}

bool HeadlessSearch::showResults(std::string_view block, int page, int pageCount) {
    const RankedPage added = m_table.show(block, page, pageCount);
    for (const int rank : added.sellerRanks())
        m_ranks.push_back(rank);
    if (m_recorder) {
        for (const QString &message : m_recorder->recordPage(added, context()))
            print(m_err, message + u'\n');
    }
    if (m_showProgress) {
        const int total =
            m_options.pages > 0 ? std::min(m_options.pages, m_search.PageCount()) : m_search.PageCount();
        print(m_err, QStringLiteral("\rpage %1 of %2").arg(page).arg(total));
    }
    return added.suspect;
}

int HeadlessSearch::run() {
    if (!m_options.historyFile.isEmpty()) {
        m_history = std::make_unique<HistoryList>(m_options.historyFile);
        // A history that cannot be read would be overwritten by the first save: better not to start.
        if (const auto problem = m_history->load()) {
            print(m_err, QStringLiteral("shoprank-cli: %1\n").arg(*problem));
            return kBadArguments;
        }
        m_store = std::make_unique<RankStore>(
            OpenRankStore(QFileInfo(m_options.historyFile).dir().filePath(QStringLiteral("shoprank.sqlite")),
                          m_history->lines()));
        m_recorder = std::make_unique<RankRecorder>(*m_history, m_store.get());
    }

    m_search.btn1Click();
    if (m_search.searching())
        m_loop.exec();
    if (m_showProgress && m_pagesFetched > 0)
        print(m_err, QStringLiteral("\n"));

    const QByteArray rows = m_options.format == OutputFormat::Csv    ? TableCsv(m_table)
                            : m_options.format == OutputFormat::Json ? TableJson(m_table)
                                                                     : TableText(m_table);
    std::fwrite(rows.constData(), 1, std::size_t(rows.size()), m_out);
    std::fflush(m_out);

    QString summary =
        QStringLiteral("pages fetched: %1\nrows: %2\n").arg(m_pagesFetched).arg(m_table.rowCount());
    if (m_ranks.empty()) {
        summary += QStringLiteral("%1: not found\n").arg(m_options.seller);
    } else {
        QStringList ranks;
        for (const int rank : m_ranks)
            ranks << QString::number(rank);
        summary += QStringLiteral("%1: rank %2\n").arg(m_options.seller, ranks.join(QStringLiteral(", ")));
    }
    print(m_err, summary);

    if (m_end == SearchEnd::Failed) {
        print(m_err, QStringLiteral("shoprank-cli: page %1 could not be fetched: %2\n")
                         .arg(m_pagesFetched + 1)
                         .arg(FetchFailureText(m_lastFailure)));
        return kSearchFailed;
    }
    if (m_end == SearchEnd::NoResults || m_end == SearchEnd::BadPageCount) {
        print(m_err, QStringLiteral("shoprank-cli: %1\n").arg(m_lastMessage));
        return kSearchFailed;
    }
    return m_ranks.empty() ? kNotFound : kFound;
}

} // namespace shoprank
