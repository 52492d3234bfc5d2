#pragma once

#include "HistoryList.h"
#include "ResultTable.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace shoprank {

// What a search was for, read from the window's boxes when a rank is found.
struct SearchContext {
    QString seller;
    bool popular = false;
    QString keyword;
};

// Turns each rank the table finds into its history line and keeps it. When the file cannot be written
// the user hears of it once per search, not once per line.
class RankRecorder {
public:
    explicit RankRecorder(HistoryList &history) : m_history(history) {}

    void startSearch() { m_warned = false; }

    // The message to show, if any.
    std::optional<QString> record(const RankFound &found, const SearchContext &context,
                                  const QDateTime &now = QDateTime::currentDateTime());

private:
    HistoryList &m_history;
    bool m_warned = false;
};

} // namespace shoprank
