// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/RankRecorder.h"

#include "history/HistoryLine.h"
#include "store/RankStore.h"

#include <QCoreApplication>
#include <QDir>

namespace shoprank {

// Passes what a search finds to two independent places, the history list and the rank database,
// and turns failures into messages for the caller instead of ending anything. startSearch resets
// the state of one search: the two warn-once flags, the check and the database's id. recordPage
// and endSearch rely on that state, so startSearch has to come first. Without an id the database
// steps are skipped, while history lines are still written.
void RankRecorder::setStoreProblem(const QString &name, const QString &problem) {
    m_storeName = name;
    m_storeProblem = problem;
}

void RankRecorder::storeFailed(QStringList &messages, const QString &problem) {
    // One flag serves the start, the pages and the end of a search, so a database that fails on
    // page 2 and again at the end is reported once.
    if (m_storeWarned)
        return;
    m_storeWarned = true;
    const QString name = m_store ? m_store->name() : m_storeName;
    // Nothing is said to be kept elsewhere: the history file may fail as well, and says so itself.
    messages << QCoreApplication::translate("RankRecorder",
                                            "The rank database \"%1\" could not be written: %2. The search "
                                            "goes on.")
                    .arg(name, problem);
}

QStringList RankRecorder::startSearch(const Check &check, const QDateTime &startedUtc) {
    m_historyFailed = false;
    m_storeWarned = false;
    m_searchId.reset();
    m_check = check;
    QStringList messages;
    if (!m_store) {
        if (!m_storeProblem.isEmpty())
            storeFailed(messages, m_storeProblem);
        return messages;
    }
    const Result<QString> id = m_store->searchLog().beginSearch(check, startedUtc);
    if (id)
        m_searchId = *id;
    else
        storeFailed(messages, id.reason());
    return messages;
}

QStringList RankRecorder::recordPage(const RankedPage &page, const QDateTime &now) {
    QStringList messages;
    for (const RankedRow &row : page.rows) {
        if (!row.sellers)
            continue;
        // The very first row of a search (rank 1) gets the short line.
        const QByteArray line = row.rank == 1 ? ShortHistoryLine(m_check.keyword(), row.rank)
                                              : LongHistoryLine(m_check, row.rank, page.page, now);
        const Done added = m_history.add(line);
        if (added || m_historyFailed)
            continue;
        m_historyFailed = true;
        messages << QCoreApplication::translate(
                        "RankRecorder", "The history file \"%1\" could not be saved: %2. The ranks stay "
                                        "in the history list; this search will not say so again.")
                        .arg(QDir::toNativeSeparators(m_history.filePath()), added.reason());
    }
    if (m_store && m_searchId)
        if (Done recorded = m_store->searchLog().recordPage(*m_searchId, page); !recorded)
            storeFailed(messages, recorded.reason());
    return messages;
}

QStringList RankRecorder::endSearch(SearchEnd why, int pagesRead, const QString &problem,
                                    const QDateTime &endedUtc) {
    QStringList messages;
    if (m_store && m_searchId)
        if (Done ended = m_store->searchLog().endSearch(*m_searchId, why, pagesRead, endedUtc, problem);
            !ended)
            storeFailed(messages, ended.reason());
    return messages;
}

} // namespace shoprank
