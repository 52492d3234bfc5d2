#pragma once

#include "history/HistoryList.h"
#include "scrape/RankedPage.h"
#include "scrape/SearchEnd.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace shoprank {

class RankStore;

// What a search was for, read from the window's boxes (or the command line).
struct SearchContext {
    QString seller;
    bool popular = false;
    QString keyword;
};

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

    // Returns the messages for the user, if any.
    QStringList startSearch(const SearchContext &context,
                            const QDateTime &startedUtc = QDateTime::currentDateTimeUtc());
    QStringList recordPage(const RankedPage &page, const SearchContext &context,
                           const QDateTime &now = QDateTime::currentDateTime());
    QStringList endSearch(SearchEnd why, const QDateTime &endedUtc = QDateTime::currentDateTimeUtc());

    // The current (or last) search in the rank database.
    const std::optional<QString> &searchId() const { return m_searchId; }

private:
    void storeFailed(QStringList &messages);

    HistoryList &m_history;
    RankStore *m_store = nullptr;
    std::optional<QString> m_searchId;
    bool m_historyWarned = false;
    bool m_storeWarned = false;
};

} // namespace shoprank
