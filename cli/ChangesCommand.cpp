// SPDX-License-Identifier: GPL-3.0-or-later
// shoprank-cli changes: the last move of every check in the database.

#include "cli/CliCommand.h"
#include "cli/Runner.h"
#include "output/ChangesFormat.h"

#include <QDir>

namespace shoprank {

// Reports from the database alone: it opens a reading, asks the store for the moves matching the
// since and seller options, and writes them in one piece in the chosen format. A failure to open
// or to query ends through CannotRead before anything is written to standard output.
int RunChanges(const CliOptions &options, Terminal &terminal) {
    auto tracker = TrackerFor(options);
    Result<StoreDoor::Reading> reading = OpenReading(options, *tracker, terminal);
    if (!reading)
        return CannotRead(terminal, QDir::toNativeSeparators(tracker->files().database), reading.reason());
    // Points into reading, which has to stay alive as long as store is used.
    RankStore *store = &reading->store();
    const auto changes = store->moves().changes(options.since, options.seller);
    if (!changes)
        return CannotRead(terminal, store->name(), changes.reason());
    // The byte-order mark goes out only with CSV; with other formats --bom has no effect.
    terminal.out((options.bom && options.format == OutputFormat::Csv ? terminal.byteOrderMark() : QString()) +
                 ChangesText(*changes, options.format));
    return terminal.outFailed() ? OutputFailed(terminal) : kFound;
}

namespace {

// Only leftover words are examined here; this function sets no options.
std::optional<QString> readArguments(const CliArguments &a, CliOptions & /*options*/) {
    return NothingMore(a.positional());
}

} // namespace

const CliCommand &ChangesCommand() {
    static const CliCommand command{
        Command::Changes,
        "changes",
        QT_TRANSLATE_NOOP(
            "CliOptions",
            "usage: shoprank-cli changes [--since YYYY-MM-DD] [--seller NICK] [--format F]\n"
            "\n"
            "For every keyword, mode and seller in the database: the last search, its best rank and how it\n"
            "moved since the comparable search before it. Fetches nothing.\n"),
        WithReadingOptions({{Opt::Seller}, {Opt::Since}}),
        nullptr,
        readArguments,
        RunChanges};
    return command;
}

} // namespace shoprank
