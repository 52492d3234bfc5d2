// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryLine.h"

#include "gbk/Gbk.h"
#include "scrape/ByteText.h"

namespace shoprank {

using namespace Qt::StringLiterals;

namespace {

// A long time format without its time-zone field ("t"), and without the blank that stood by it.
QString withoutTimeZone(const QString &format) {
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        // Text in quotes is literal, so its t stays: "h 'at' m t" becomes "h 'at' m". A doubled
        // quote flips the flag twice and changes nothing.
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        out += c;
    }
    // Dropping the field leaves its blank behind: "HH:mm:ss t" is "HH:mm:ss " until trimmed.
    return out.trimmed();
}

} // namespace

QByteArray ShortHistoryLine(const QString &keyword, int rank) {
    return ToGbk(QStringLiteral("\"%1\"的排名是[%2]").arg(keyword).arg(rank));
}

namespace {

QByteArray longLine(const QString &seller, const QString &mode, const QString &keyword, int rank, int page,
                    const QDateTime &time, const QLocale &locale) {
    return ToGbk(seller + u'-' + mode + u'"' + keyword + QStringLiteral("\"的排名是[") +
                 QString::number(rank) + QStringLiteral("] 第 ") + QString::number(page) +
                 QStringLiteral(" 页|Time:") + HistoryDateTime(time, locale));
}

QString modeWord(bool popular) {
    return popular ? QStringLiteral("人气宝贝") : QStringLiteral("普通搜索");
}

} // namespace

QByteArray LongHistoryLine(const QString &seller, bool popular, const QString &keyword, int rank, int page,
                           const QDateTime &time, const QLocale &locale) {
    return longLine(seller, modeWord(popular), keyword, rank, page, time, locale);
}

QByteArray LongHistoryLine(const Check &check, int rank, int page, const QDateTime &time,
                           const QLocale &locale) {
    return longLine(check.seller(), modeWord(check.popular()) + (check.onPhone() ? u"·手机"_s : QString()),
                    check.keyword(), rank, page, time, locale);
}

QString HistoryTimeFormat(const QLocale &locale) {
    return withoutTimeZone(locale.timeFormat(QLocale::LongFormat));
}

QString HistoryDateTime(const QDateTime &time, const QLocale &locale) {
    QString date = locale.toString(time.date(), QLocale::ShortFormat);
    // Compared to the millisecond: half a second past midnight still gets its time written.
    if (time.time() == QTime(0, 0, 0))
        return date;
    return date + u' ' + locale.toString(time.time(), HistoryTimeFormat(locale));
}

LineRank RankOfLine(const QByteArray &line) {
    // The line stays in GBK bytes here, so the message quoting its text is GBK too and is decoded
    // for the user. "[12]" gives rank 12 and an empty problem; "[abc]" gives no rank and the
    // message.
    const std::string_view text = TextBetween(View(line), "[", "]");
    const std::optional<int> rank = TextToInt(text);
    return {rank, rank ? QString() : FromGbk(NotAnIntegerMessage(text))};
}

} // namespace shoprank
