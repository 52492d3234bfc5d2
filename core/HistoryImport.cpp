// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/HistoryImport.h"

#include "gbk/Gbk.h"
#include "history/HistoryLine.h"

#include <QRegularExpression>

#include <optional>

namespace shoprank {

namespace {

// One history line as read; `local` is the time as written there and turns into UTC only when a
// search is made of it.
struct LineRecord {
    Check check;
    int rank = 0;
    int page = 0;
    QDateTime local;
};

// The forms a time of a history line may be in: locale's short date, a blank, the long time.
std::optional<QDateTime> readTime(const QString &text, const std::vector<QLocale> &locales) {
    // The first locale that can read the text wins, so a date that fits several forms is read by
    // the earliest in the list.
    for (const QLocale &locale : locales) {
        const QString dateFormat = locale.dateFormat(QLocale::ShortFormat);
        const QDateTime time = locale.toDateTime(text, dateFormat + u' ' + HistoryTimeFormat(locale));
        if (time.isValid())
            return time;
        // At exactly midnight the time is left out.
        const QDate date = locale.toDate(text, dateFormat);
        // A date alone counts only when the full form failed in the same locale, and stands for
        // the start of that day.
        if (date.isValid())
            return date.startOfDay();
    }
    return std::nullopt;
}

} // namespace

Done ImportHistoryIfEmpty(RankStore &store, const std::vector<QByteArray> &historyLines) {
    if (historyLines.empty())
        return {};
    // Only a database without searches is filled, so calling this at each opening does not import
    // the history twice.
    const Result<bool> empty = store.empty();
    if (!empty)
        return empty.failure();
    if (!*empty)
        return {};
    return store.searchLog().importSearches(ReadHistoryForImport(historyLines).searches);
}

HistoryImport ReadHistoryForImport(const std::vector<QByteArray> &lines, const QLocale &system) {
    // Captures: 1 seller, 2 mode, 3 phone mark, 4 keyword, 5 rank, 6 page, 7 time.
    // 小店A-人气宝贝·手机"连衣裙"的排名是[45] 第 2 页|Time:… gives rank 45 on page 2, searched on a phone.
    static const QRegularExpression longForm(QStringLiteral(
        "^(.*)-(普通搜索|人气宝贝)(·手机)?\"(.*)\"的排名是\\[(\\d+)\\] 第 (\\d+) 页\\|Time:(.+)$"));
    static const QRegularExpression shortForm(QStringLiteral("^\"(.*)\"的排名是\\[(\\d+)\\]$"));
    const std::vector<QLocale> locales{system, QLocale(QLocale::Chinese, QLocale::China), QLocale::c()};

    // Each line read on its own first; a short line still waits for its long line.
    std::vector<std::optional<LineRecord>> records(lines.size());
    // Runs parallel to `records` by line index; a set entry marks a short line, whose record is
    // filled in the second pass.
    std::vector<std::optional<QString>> shortKeyword(lines.size());
    HistoryImport result;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QString line = FromGbk(View(lines[i]));
        if (const QRegularExpressionMatch m = longForm.match(line); m.hasMatch()) {
            const auto time = readTime(m.captured(7), locales);
            // The record stays empty, so the last loop counts the line as skipped.
            if (!time)
                continue;
            records[i] = LineRecord{Check(Keyword(m.captured(4)), Seller(m.captured(1)),
                                          ModeOf(m.captured(2) == QStringLiteral("人气宝贝")),
                                          m.captured(3).isEmpty() ? Device::Computer : Device::Phone),
                                    m.captured(5).toInt(), m.captured(6).toInt(), *time};
        } else if (const QRegularExpressionMatch s = shortForm.match(line); s.hasMatch()) {
            shortKeyword[i] = s.captured(1);
        }
    }
    // A short line takes seller, mode and time from the next long line of its keyword.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!shortKeyword[i])
            continue;
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
            if (records[j] && !shortKeyword[j] && records[j]->check.keyword() == *shortKeyword[i]) {
                // Taking the long line's check and time unchanged lets both fall into one search:
                // a short line followed by a long one of rank 45 gives the ranks 1 and 45.
                records[i] = LineRecord{records[j]->check, 1, 1, records[j]->local};
                break;
            }
        }
    }

    std::optional<RankStore::ImportedSearch> current;
    QDateTime currentStart;
    auto flush = [&] {
        if (current)
            result.searches.push_back(std::move(*current));
        // A moved-from optional still holds a value; without the reset the same search would seem
        // to be open still.
        current.reset();
    };
    for (const auto &record : records) {
        if (!record) {
            // An unreadable line does not end the current search: the lines after it may still
            // join.
            ++result.skippedLines;
            continue;
        }
        ++result.importedLines;
        // Ranks must rise strictly: 3, 17, 3 makes two searches. The 1800 seconds, both ends
        // included, count from the search's first line and not from the line before. `ranks` is
        // never empty here, as each new search gets its rank below.
        const bool sameSearch =
            current && current->check == record->check && record->rank > current->ranks.back().rank &&
            currentStart.secsTo(record->local) >= 0 && currentStart.secsTo(record->local) <= 30LL * 60;
        if (!sameSearch) {
            flush();
            current = RankStore::ImportedSearch{record->check, record->local.toUTC(), {}};
            currentStart = record->local;
        }
        current->ranks.push_back({record->rank, record->page});
    }
    // The last search has no following line that would close it.
    flush();
    return result;
}

} // namespace shoprank
