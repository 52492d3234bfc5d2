#include "history/RankRecorder.h"

#include "history/HistoryLine.h"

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
        messages << QStringLiteral("无法保存历史文件 \"%1\"：%2。排名仍在历史列表中，本次搜索不再提示。")
                        .arg(QDir::toNativeSeparators(m_history.filePath()), *failure);
    }
    return messages;
}

} // namespace shoprank
