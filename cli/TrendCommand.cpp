// SPDX-License-Identifier: GPL-3.0-or-later
// shoprank-cli trend: the stored searches of one check.

#include "cli/Runner.h"
#include "output/TrendFormat.h"

#include <QDir>

namespace shoprank {

int RunTrend(const CliOptions &options, Terminal &terminal) {
    auto tracker = TrackerFor(options);
    Result<StoreDoor::Reading> reading = OpenReading(options, *tracker, terminal);
    if (!reading)
        return CannotRead(terminal, QDir::toNativeSeparators(tracker->files().database), reading.reason());
    RankStore *store = &reading->store();
    const Check check(Keyword(options.keyword), Seller(options.seller), ModeOf(options.popular));
    // A shared store is read with this machine's tracked shops, as the window reads it.
    std::optional<QStringList> tracked;
    if (reading->local)
        tracked = reading->local->checkList().trackedShops().valueOr({}).values();
    const Result<Trend> trend = store->series().trend(check, options.since, tracked);
    if (!trend)
        return CannotRead(terminal, store->name(), trend.reason());
    terminal.out((options.bom && options.format == OutputFormat::Csv ? terminal.byteOrderMark() : QString()) +
                 TrendText(*trend, options.format, false));
    return terminal.outFailed() ? OutputFailed(terminal) : kFound;
}

} // namespace shoprank
