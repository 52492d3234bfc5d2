// SPDX-License-Identifier: GPL-3.0-or-later
// shoprank-cli rivals: who holds the first places of a check's searches, and who came and went.

#include "cli/CliCommand.h"
#include "cli/Runner.h"
#include "core/Market.h"
#include "format/SafeText.h"
#include "notify/AlertRules.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

namespace shoprank {

using namespace Qt::StringLiterals;

// Prints, for one check, which shops held the first places of its stored searches and how those
// sets changed. RunRivals opens the store through OpenReading, asks it for the top rows and lets
// RivalsAlong turn them into one entry per line of output. Each output format is built into a
// single text first and written once, with notes and errors kept on standard error. readArguments
// runs before it and fills the options that RunRivals relies on, and RivalsCommand ties the two to
// the command's name and help.
int RunRivals(const CliOptions &options, Terminal &terminal) {
    auto tracker = TrackerFor(options);
    Result<StoreDoor::Reading> reading = OpenReading(options, *tracker, terminal);
    // With no reading there is no store to ask for its name, so the path of the local database is
    // named instead.
    if (!reading)
        return CannotRead(terminal, QDir::toNativeSeparators(tracker->files().database), reading.reason());
    // The pointer is taken through `reading`, which therefore has to stay in scope until the last
    // use of `store`.
    RankStore *store = &reading->store();
    const Check check = CheckOf(options);
    const int top = options.topN.value_or(kDefaultRivalTop);
    const auto searches = store->series().topRows(check, top, options.since);
    if (!searches)
        return CannotRead(terminal, store->name(), searches.reason());
    // The same `top` goes to the query and to the comparison, so both speak of the same places.
    const std::vector<RivalsAt> along = RivalsAlong(*searches, top);
    auto when = [](const RivalsAt &at) {
        return at.startedUtc.toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s);
    };
    QString text;
    // An empty `along` leaves the JSON text empty, while CSV and the table still print their
    // headings.
    if (options.format == OutputFormat::Json) {
        for (const RivalsAt &at : along)
            text += JsonLine(QJsonObject{{u"time"_s, at.startedUtc.toLocalTime().toString(Qt::ISODate)},
                                         {u"top"_s, top},
                                         {u"shops"_s, QJsonArray::fromStringList(at.shops)},
                                         {u"entered"_s, QJsonArray::fromStringList(at.entered)},
                                         {u"left"_s, QJsonArray::fromStringList(at.left)}});
    } else if (options.format == OutputFormat::Csv) {
        // The byte order mark has to be the very first thing in the output, so it goes before the
        // heading.
        text = options.bom ? terminal.byteOrderMark() : QString();
        text += CsvRecord({u"time"_s, u"shops"_s, u"entered"_s, u"left"_s});
        // Shops share one field, parted by a bar, so a record keeps its four columns however many
        // shops there are: A and B become A|B.
        for (const RivalsAt &at : along)
            text += CsvRecord({when(at), at.shops.join(u'|'), at.entered.join(u'|'), at.left.join(u'|')});
    } else {
        std::vector<QStringList> rows{{QCoreApplication::translate("Cli", "time"),
                                       QCoreApplication::translate("Cli", "top %1 shops").arg(top),
                                       QCoreApplication::translate("Cli", "entered"),
                                       QCoreApplication::translate("Cli", "left")}};
        for (const RivalsAt &at : along)
            rows.push_back(
                {when(at), at.shops.join(u"、"_s), at.entered.join(u"、"_s), at.left.join(u"、"_s)});
        text = TextTable(rows);
    }
    terminal.out(text);
    if (along.empty())
        terminal.err(QCoreApplication::translate("Cli", "no search of this check was read whole yet\n"));
    // A failed write outranks the result: with nothing to show and a full disk the status is 3,
    // not 1.
    return terminal.outFailed() ? OutputFailed(terminal) : along.empty() ? kNotFound : kFound;
}

namespace {

std::optional<QString> readArguments(const CliArguments &a, CliOptions &options) {
    if (a.given(Opt::Top)) {
        bool ok = false;
        const QString value = a.value(Opt::Top);
        const int n = value == u"off" ? 0 : value.toInt(&ok);
        if (value != u"off" && (!ok || n < 1 || n > kLargestThreshold))
            return QCoreApplication::translate("CliOptions", "--%1 takes a number from 1 to %2, or off")
                .arg(OptionName(Opt::Top))
                .arg(kLargestThreshold);
        // Only "off" arrives here as 0, since a typed 0 has already failed the range test. After
        // this, topN is either unset or from 1 to kLargestThreshold.
        if (n == 0)
            return QCoreApplication::translate("CliOptions", "--top takes a number from 1 to 100");
        options.topN = n;
    }
    return ReadCheckArguments(a, options);
}

} // namespace

// Built on the first call and kept for the life of the program, so the reference stays valid. The
// help texts are only marked for translation here, as no language may be set yet.
const CliCommand &RivalsCommand() {
    static const CliCommand command{
        Command::Rivals,
        "rivals",
        QT_TRANSLATE_NOOP(
            "CliOptions",
            "usage: shoprank-cli rivals --seller NICK [--popular] [--top N] [--since YYYY-MM-DD] [--format "
            "F]\n"
            "                    KEYWORD\n"
            "\n"
            "Who holds the first places of the check's searches: the shops of the top N (10 by default, at\n"
            "most 100) of each search read whole, and which of them entered or left since the search "
            "before.\n"),
        WithReadingOptions(
            {{Opt::Seller},
             {Opt::Item},
             {Opt::Popular},
             {Opt::Device},
             {Opt::Top, QT_TRANSLATE_NOOP("CliOptions",
                                          "the shops of the first N places (10 by default, at most 100)")},
             {Opt::Since}}),
        nullptr,
        readArguments,
        RunRivals};
    return command;
}

} // namespace shoprank
