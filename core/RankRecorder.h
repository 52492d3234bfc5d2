// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Check.h"
#include "base/RankedPage.h"
#include "base/SearchEnd.h"
#include "history/HistoryList.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace shoprank {

class RankStore;

// The one place that knows what happens to a rank found: every front end tells it when a search starts
// and ends and hands it the rows each page added. The seller's ranks go into the history file, and the
// search with its rows into the rank database. When something cannot be kept, the user hears of it once
// per search and place, not once per line, and the search goes on.
class RankRecorder {
public:
    explicit RankRecorder(HistoryList &history, RankStore *store = nullptr)
        : m_history(history), m_store(store) {}

    void setStore(RankStore *store) { m_store = store; }
    RankStore *store() const { return m_store; }
    // What stands in the way of the database, said at the start of each search when there is no store.
    void setStoreProblem(const QString &name, const QString &problem);

    // Each returns the messages for the user, if any.
    QStringList startSearch(const Check &check,
                            const QDateTime &startedUtc = QDateTime::currentDateTimeUtc());
    QStringList recordPage(const RankedPage &page, const QDateTime &now = QDateTime::currentDateTime());
    // `problem`: why it ended without an answer, kept for a person looking at it later.
    QStringList endSearch(SearchEnd why, int pagesRead, const QString &problem = {},
                          const QDateTime &endedUtc = QDateTime::currentDateTimeUtc());

    // The current (or last) search in the rank database.
    const std::optional<QString> &searchId() const { return m_searchId; }

private:
    void storeFailed(QStringList &messages, const QString &problem);

    HistoryList &m_history;
    RankStore *m_store = nullptr;
    QString m_storeName;
    QString m_storeProblem;
    Check m_check;
    std::optional<QString> m_searchId;
    bool m_historyFailed = false;
    bool m_storeWarned = false;
};

} // namespace shoprank
