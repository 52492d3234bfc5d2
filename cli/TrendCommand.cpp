// SPDX-License-Identifier: GPL-3.0-or-later
// shoprank-cli trend: the stored searches of one check.

#include "cli/CliCommand.h"
#include "cli/Runner.h"
#include "output/TrendFormat.h"

#include <QDir>

namespace shoprank {

// Opens the store to read, asks it for the series of one check and prints that in the chosen
// format. The store pointer points into reading, which must therefore live until the trend is
// read.
int RunTrend(const CliOptions &options, Terminal &terminal) {
    auto tracker = TrackerFor(options);
    Result<StoreDoor::Reading> reading = OpenReading(options, *tracker, terminal);
    if (!reading)
        return CannotRead(terminal, QDir::toNativeSeparators(tracker->files().database), reading.reason());
    RankStore *store = &reading->store();
    const Check check = CheckOf(options);
    // A shared store is read with this machine's tracked shops, as the window reads it.
    std::optional<QStringList> tracked;
    // A tracked list that cannot be read becomes an empty one, so the trend is still printed.
    // Without a local store the optional stays empty, which is not the same as an empty list of
    // shops.
    if (reading->local)
        tracked = reading->local->checkList().trackedShops().valueOr({}).values();
    const Result<Trend> trend = store->series().trend(check, options.since, tracked);
    if (!trend)
        return CannotRead(terminal, store->name(), trend.reason());
    // The mark is written only when it was asked for, the format is CSV and the terminal is UTF-8.
    // It goes out in one piece with the text, as it counts only at the very start.
    terminal.out((options.bom && options.format == OutputFormat::Csv ? terminal.byteOrderMark() : QString()) +
                 TrendText(*trend, options.format, false));
    return terminal.outFailed() ? OutputFailed(terminal) : kFound;
}

namespace {

// The words are read by the shared reader of check arguments, so a keyword is given here as in the
// other commands that use it.
std::optional<QString> readArguments(const CliArguments &a, CliOptions &options) {
    return ReadCheckArguments(a, options);
}

} // namespace

const CliCommand &TrendCommand() {
    static const CliCommand command{
        Command::Trend,
        "trend",
        QT_TRANSLATE_NOOP(
            "CliOptions",
            "usage: shoprank-cli trend --seller NICK [--popular] [--since YYYY-MM-DD] [--format F] KEYWORD\n"
            "\n"
            "Prints the stored searches of KEYWORD for NICK, oldest first: time, best rank (empty when not\n"
            "found), all ranks, pages read, how it ended, whether a page could not be read right, machine.\n"
            "Reads the shared store when one is configured (--local: the local database only).\n"),
        WithReadingOptions({{Opt::Seller}, {Opt::Item}, {Opt::Popular}, {Opt::Device}, {Opt::Since}}),
        nullptr,
        readArguments,
        RunTrend};
    return command;
}

} // namespace shoprank
