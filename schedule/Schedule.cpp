// SPDX-License-Identifier: GPL-3.0-or-later
#include "schedule/Schedule.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace shoprank {

namespace {

// Builds, checks, describes and stores the timing of the check runs. daily() and everyHours()
// check their input before they fill a Schedule, and fromJson() goes through the same two, so a
// saved timing meets the same rules as one made in the program. Both kinds come down to
// runTimes(), a sorted list of times of day. Refusals are returned as a Fail with a translated
// text. Saved and typed times share ReadTime(), which is strict for the first and looser for the
// second.
QString HourStepsText() {
    QStringList steps;
    for (const int step : Schedule::kHourSteps)
        steps << QString::number(step);
    return steps.join(u", "_s);
}

// A JSON value as it was written, to show what was refused.
QString JsonText(const QJsonValue &value) {
    // QJsonDocument takes an array or object at the top, so the value is wrapped in an array and
    // the two brackets are cut off again: [830] gives 830.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString TimeText(QTime time) {
    return time.toString(u"HH:mm"_s);
}

// Whole minutes, sorted, each once.
QList<QTime> Normalised(const QList<QTime> &times) {
    QList<QTime> out;
    out.reserve(times.size());
    // Seconds go before the sort, so 08:00:10 and 08:00:50 become equal neighbours, the only
    // duplicates std::unique removes.
    for (const QTime time : times)
        out << QTime(time.hour(), time.minute());
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// "HH:MM" exactly as toJson() writes it, or H:MM as a seller types it.
std::optional<QTime> ReadTime(const QString &text, bool strict) {
    static const QRegularExpression strictForm(u"^([0-9]{2}):([0-9]{2})$"_s);
    static const QRegularExpression typedForm(u"^([0-9]{1,2}):([0-9]{2})$"_s);
    const QRegularExpressionMatch match = (strict ? strictForm : typedForm).match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    // The patterns check digits only and let 24:00 and 08:60 through; the ranges are held here.
    if (hour > 23 || minute > 59)
        return std::nullopt;
    return QTime(hour, minute);
}

} // namespace

Schedule::Schedule() : m_times{QTime(8, 0)} {}

Result<Schedule> Schedule::daily(const QList<QTime> &times) {
    if (times.isEmpty())
        return Fail(
            QCoreApplication::translate("Schedule", "A daily schedule needs at least one time of day."));
    for (const QTime time : times) {
        if (!time.isValid())
            return Fail(QCoreApplication::translate("Schedule",
                                                    "A daily schedule was given an invalid time of day."));
    }
    // Group and both flags start from the constructor's defaults; the caller sets them afterwards,
    // as fromJson() does.
    Schedule schedule;
    schedule.m_kind = Kind::Daily;
    schedule.m_times = Normalised(times);
    // The defaulted == compares this field for daily schedules too, so it has one fixed value
    // there.
    schedule.m_hours = 0;
    return schedule;
}

// A step that does not divide 24 is refused: 5 would give 00:00, 05:00, 10:00, 15:00, 20:00 and
// then midnight after only four hours.
Result<Schedule> Schedule::everyHours(int hours) {
    if (std::find(kHourSteps.begin(), kHourSteps.end(), hours) == kHourSteps.end())
        return Fail(QCoreApplication::translate(
                        "Schedule",
                        "Every %1 hours is not a schedule ShopRank keeps: the hours must be one of %2, so "
                        "that the checks run at the same times every day.")
                        .arg(QString::number(hours), HourStepsText()));
    Schedule schedule;
    schedule.m_kind = Kind::EveryHours;
    // The constructor puts 08:00 in the list. Left there, times() would hand it out for an hourly
    // schedule.
    schedule.m_times.clear();
    schedule.m_hours = hours;
    return schedule;
}

QList<QTime> Schedule::runTimes() const {
    if (m_kind == Kind::Daily)
        return m_times;
    QList<QTime> times;
    // everyHours() lets in no step below 1, so the loop ends: 6 gives 00:00, 06:00, 12:00 and
    // 18:00.
    for (int hour = 0; hour < 24; hour += m_hours)
        times << QTime(hour, 0);
    return times;
}

QString Schedule::text() const {
    QString text;
    if (m_kind == Kind::Daily) {
        QStringList times;
        for (const QTime time : m_times)
            times << TimeText(time);
        //: Between the times of a daily schedule: "Daily at 08:00, 20:00".
        const QString separator = QCoreApplication::translate("Schedule", ", ", "between times");
        text = QCoreApplication::translate("Schedule", "Daily at %1").arg(times.join(separator));
    } else {
        text = m_hours == 1 ? QCoreApplication::translate("Schedule", "Every hour")
                            : QCoreApplication::translate("Schedule", "Every %1 hours").arg(m_hours);
    }
    if (!m_group.isEmpty())
        text += QCoreApplication::translate("Schedule", " (group: %1)").arg(m_group);
    return text;
}

// Writes times or hours according to the kind, but the group and both flags whatever they hold.
// The kind and the keys are in snake case, "every_hours" and "also_when_closed"; fromJson() reads
// the camel-case spellings of these two as well.
QJsonObject Schedule::toJson() const {
    QJsonObject json;
    if (m_kind == Kind::Daily) {
        json[u"kind"_s] = u"daily"_s;
        QJsonArray times;
        for (const QTime time : m_times)
            times.append(TimeText(time));
        json[u"times"_s] = times;
    } else {
        json[u"kind"_s] = u"every_hours"_s;
        json[u"hours"_s] = m_hours;
    }
    json[u"group"_s] = m_group;
    json[u"also_when_closed"_s] = m_alsoWhenClosed;
    json[u"enabled"_s] = m_enabled;
    return json;
}

namespace {

// Reads the kind and its times or hours, and leaves the group and the flags to fromJson(). A kind
// that is missing or not a string reads as an empty text and ends in the last refusal.
Result<Schedule> TimingFromJson(const QJsonObject &json) {
    const QString kind = json.value(u"kind"_s).toString();
    if (kind == u"daily"_s) {
        const QJsonValue value = json.value(u"times"_s);
        if (!value.isArray())
            return Fail(QCoreApplication::translate("Schedule", "The saved schedule has no list of times."));
        QList<QTime> times;
        for (const QJsonValue item : value.toArray()) {
            // Strict reading refuses "8:00" in saved data, though a seller may type it.
            const std::optional<QTime> time = ReadTime(item.toString(), true);
            if (!item.isString() || !time)
                return Fail(
                    QCoreApplication::translate(
                        "Schedule", "The saved schedule has a time that is not HH:MM from 00:00 to 23:59: %1")
                        .arg(JsonText(item)));
            times << *time;
        }
        return Schedule::daily(times);
    }
    if (kind == u"every_hours"_s || kind == u"everyHours"_s) { // the second as an earlier version wrote it
        const QJsonValue value = json.value(u"hours"_s);
        const double hours = value.toDouble(-1);
        // JSON numbers are doubles, so a whole number is one that survives the trip through int: 6
        // does, 6.5 comes back as 6 and is refused.
        if (!value.isDouble() || hours != static_cast<double>(static_cast<int>(hours)))
            return Fail(QCoreApplication::translate("Schedule",
                                                    "The saved schedule's hours are not a whole number."));
        return Schedule::everyHours(static_cast<int>(hours));
    }
    return Fail(QCoreApplication::translate("Schedule",
                                            "The saved schedule is of an unknown kind (%1): it must be "
                                            "\"daily\" or \"every_hours\".")
                    .arg(JsonText(json.value(u"kind"_s))));
}

} // namespace

Result<Schedule> Schedule::fromJson(const QJsonObject &json) {
    Result<Schedule> read = TimingFromJson(json);
    if (!read)
        return read;
    // A reference into the result, so what is set below is part of what is returned.
    Schedule &schedule = read.value();
    const QJsonValue group = json.value(u"group"_s);
    // A missing group becomes an empty text, meaning all checks. An explicit null is not
    // undefined, so it is refused.
    if (!group.isUndefined() && !group.isString())
        return Fail(QCoreApplication::translate("Schedule", "The saved schedule's group is not a text."));
    schedule.m_group = group.toString();
    // The camel-case key is read only when the snake-case one is absent; with both present, the
    // snake-case value counts. The chosen key also goes into the error text.
    const QString whenClosed = json.contains(u"alsoWhenClosed"_s) && !json.contains(u"also_when_closed"_s)
                                   ? u"alsoWhenClosed"_s // as an earlier version wrote it
                                   : u"also_when_closed"_s;
    // Each key is paired with the member it fills, so both flags go through one check.
    for (const auto &[key, flag] :
         {std::pair{whenClosed, &schedule.m_alsoWhenClosed}, std::pair{u"enabled"_s, &schedule.m_enabled}}) {
        // A missing flag turns out false, while a number or a text such as "true" is refused.
        const QJsonValue value = json.value(key);
        if (!value.isUndefined() && !value.isBool())
            return Fail(QCoreApplication::translate("Schedule",
                                                    "The saved schedule's \"%1\" is neither true nor false.")
                            .arg(key));
        *flag = value.toBool(false);
    }
    return read;
}

Result<Schedule> Schedule::fromJson(const QByteArray &json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return Fail(QCoreApplication::translate("Schedule",
                                                "The saved schedule is not readable JSON: %1 (at byte %2).")
                        .arg(error.errorString(), QString::number(error.offset)));
    // An array is readable JSON too, but object() would turn it into an empty object, and the
    // seller would be told of an unknown kind.
    if (!document.isObject())
        return Fail(QCoreApplication::translate("Schedule", "The saved schedule is not a JSON object."));
    return fromJson(document.object());
}

Result<QList<QTime>> ParseTimesOfDay(const QString &text) {
    // Full-width digits, colons, commas and semicolons, as a Chinese input method types them, become
    // their ASCII forms; "、" has none and is split on as it is.
    const QString plain = text.normalized(QString::NormalizationForm_KC);
    // A run of separators counts as one, and empty pieces at the ends are skipped, so "08:00,
    // 20:00," gives two pieces.
    static const QRegularExpression separators(u"[,;、\\s]+"_s);
    const QStringList pieces = plain.split(separators, Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return Fail(QCoreApplication::translate(
            "Schedule", "No time of day was given: write hours and minutes, e.g. 08:00, 20:00."));
    QList<QTime> times;
    // One bad piece refuses the whole text, so no time is dropped silently.
    for (const QString &piece : pieces) {
        const std::optional<QTime> time = ReadTime(piece, false);
        if (!time)
            return Fail(QCoreApplication::translate(
                            "Schedule",
                            "\"%1\" is not a time of day: write hours and minutes from 00:00 to 23:59, e.g. "
                            "08:00, 20:00.")
                            .arg(piece));
        times << *time;
    }
    // "9:00 8:30 09:00" comes back as 08:30, 09:00.
    return Normalised(times);
}

// The separator is fixed, unlike the translated one in text(), because ParseTimesOfDay() must be
// able to split this text whatever the language.
QString TimesOfDayText(const QList<QTime> &times) {
    QStringList texts;
    for (const QTime time : times)
        texts << TimeText(time);
    return texts.join(u", "_s);
}

} // namespace shoprank
