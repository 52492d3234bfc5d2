/*
 * Passes the ranks of one search on to two places: the seller's rows become lines in the history
 * list, and whole pages go to the rank store when there is one. startSearch must come first,
 * because it clears the warning flags and obtains the search id that recordPage and endSearch
 * need. Each call returns the messages for the user, and a failure in one place does not stop the
 * other.
 */
#include "history/RankRecorder.h"

#include "history/HistoryLine.h"
#include "store/RankStore.h"

#include <QCoreApplication>
#include <QDir>

namespace shoprank {

void RankRecorder::storeFailed(QStringList &messages) {
    if (m_storeWarned)
        return;
    m_storeWarned = true;
    messages << QCoreApplication::translate("RankRecorder",
                                            "The rank database \"%1\" could not be written: %2. The search "
                                            "goes on; its ranks are kept in the history file.")
                    .arg(m_store->name(), m_store->problem());
}

QStringList RankRecorder::startSearch(const SearchContext &context, const QDateTime &startedUtc) {
    m_historyWarned = false;
    m_storeWarned = false;
    // Cleared before the store is asked, so that without a store no id of an earlier search
    // remains for recordPage to write under.
    m_searchId.reset();
    QStringList messages;
    if (!m_store)
        return messages;
    m_searchId = m_store->beginSearch({context.keyword, context.popular, context.seller}, startedUtc);
    if (!m_searchId)
        storeFailed(messages);
    return messages;
}

QStringList RankRecorder::recordPage(const RankedPage &page, const SearchContext &context,
                                     const QDateTime &now) {
    QStringList messages;
    for (const RankedRow &row : page.rows) {
        // Other sellers' rows get no history line, but the store still receives the whole page
        // after the loop.
        if (!row.sellers)
            continue;
        // The very first row of a search (rank 1) gets the short line.
        const QByteArray line = row.rank == 1 ? ShortHistoryLine(context.keyword, row.rank)
                                              : LongHistoryLine(context.seller, context.popular,
                                                                context.keyword, row.rank, page.page, now);
        const std::optional<QString> failure = m_history.add(line);
        if (!failure || m_historyWarned)
            continue;
        m_historyWarned = true;
        messages << QCoreApplication::translate(
                        "RankRecorder", "The history file \"%1\" could not be saved: %2. The ranks stay "
                                        "in the history list; this search will not say so again.")
                        .arg(QDir::toNativeSeparators(m_history.filePath()), *failure);
    }
    // Without an id, because the search could not be begun or the store was set after the start,
    // the page is left out of the store.
    if (m_store && m_searchId && !m_store->recordPage(*m_searchId, page))
        storeFailed(messages);
    return messages;
}

QStringList RankRecorder::endSearch(SearchEnd why, const QDateTime &endedUtc) {
    QStringList messages;
    // The id is kept after the end, so searchId() still names this search until the next start.
    if (m_store && m_searchId && !m_store->endSearch(*m_searchId, why, endedUtc))
        storeFailed(messages);
    return messages;
}

} // namespace shoprank
