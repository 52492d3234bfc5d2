#include "RankRecorder.h"

#include "HistoryLine.h"

#include <QDir>

namespace shoprank {

std::optional<QString> RankRecorder::record(const RankFound &found, const SearchContext &context,
                                            const QDateTime &now) {
    // The very first row of a search gets the short line.
    const QByteArray line = found.firstRow ? ShortHistoryLine(context.keyword, found.rank)
                                           : LongHistoryLine(context.seller, context.popular, context.keyword,
                                                             found.rank, found.page, now);
    const std::optional<QString> failure = m_history.add(line);
    if (!failure || m_warned)
        return std::nullopt;
    m_warned = true;
    return QStringLiteral("无法保存历史文件 \"%1\"：%2。排名仍在历史列表中，本次搜索不再提示。")
        .arg(QDir::toNativeSeparators(m_history.filePath()), *failure);
}

} // namespace shoprank
