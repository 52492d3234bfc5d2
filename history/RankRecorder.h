#pragma once

#include "history/HistoryList.h"
#include "scrape/RankedPage.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace shoprank {

// What a search was for, read from the window's boxes (or the command line) when a page arrives.
struct SearchContext {
    QString seller;
    bool popular = false;
    QString keyword;
};

// The one place that knows what happens to a rank found: every front end hands it the rows each page
// added, and it keeps the seller's ranks. When something cannot be kept, the user hears of it once per
// search, not once per line.
class RankRecorder {
public:
    explicit RankRecorder(HistoryList &history) : m_history(history) {}

    void startSearch() { m_warned = false; }

    // Keeps the seller's rows of one page; returns the messages for the user, if any.
    QStringList recordPage(const RankedPage &page, const SearchContext &context,
                           const QDateTime &now = QDateTime::currentDateTime());

private:
    HistoryList &m_history;
    bool m_warned = false;
};

} // namespace shoprank
