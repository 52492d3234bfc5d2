// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Check.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>
#include <string>

namespace shoprank {

// "KEYWORD"的排名是[RANK] — for the very first row of a search.
QByteArray ShortHistoryLine(const QString &keyword, int rank);

// SELLER-MODE"KEYWORD"的排名是[RANK] 第 PAGE 页|Time:DATETIME
QByteArray LongHistoryLine(const QString &seller, bool popular, const QString &keyword, int rank, int page,
                           const QDateTime &time, const QLocale &locale = QLocale::system());
// The same of a check: a phone's says so after its mode (普通搜索·手机), so that its rank is never read as
// the computer's.
QByteArray LongHistoryLine(const Check &check, int rank, int page, const QDateTime &time,
                           const QLocale &locale = QLocale::system());

// The locale's short date, a blank and its long time without a time zone; the time is left out at
// exactly midnight.
QString HistoryDateTime(const QDateTime &time, const QLocale &locale);

// The locale's long time format without its time zone, as history lines write the time.
QString HistoryTimeFormat(const QLocale &locale);

struct LineRank {
    std::optional<int> rank; // empty when the text between the brackets is no number
    QString problem;         // then the message for the user, naming that text
};

// The number between a line's first "[" and the next "]".
LineRank RankOfLine(const QByteArray &line);

} // namespace shoprank
