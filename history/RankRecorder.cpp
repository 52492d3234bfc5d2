#include "history/RankRecorder.h"

#include "history/HistoryLine.h"

#include <QCoreApplication>
#include <QDir>

namespace shoprank {

QStringList RankRecorder::recordPage(const RankedPage &page, const SearchContext &context,
                                     const QDateTime &now) {
    QStringList messages;
    for (const RankedRow &row : page.rows) {
        if (!row.sellers)
            continue;
        // The very first row of a search (rank 1) gets the short line.
        const QByteArray line = row.rank == 1 ? ShortHistoryLine(context.keyword, row.rank)
                                              : LongHistoryLine(context.seller, context.popular,
                                                                context.keyword, row.rank, page.page, now);
        const std::optional<QString> failure = m_history.add(line);
        if (!failure || m_warned)
            continue;
        m_warned = true;
        messages << QCoreApplication::translate(
                        "RankRecorder", "The history file \"%1\" could not be saved: %2. The ranks stay "
                                        "in the history list; this search will not say so again.")
                        .arg(QDir::toNativeSeparators(m_history.filePath()), *failure);
    }
    return messages;
}

} // namespace shoprank
