// SPDX-License-Identifier: GPL-3.0-or-later
// shoprank-cli report: the Excel workbook of the rank database, or of some checks of it.

#include "cli/Runner.h"
#include "core/StoreWorkbook.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <unistd.h>

namespace shoprank {

int RunReport(const CliOptions &options, Terminal &terminal) {
    auto tracker = TrackerFor(options);
    // The searches from the store the core chooses; the list, its groups and the tracked shops are this
    // machine's.
    Result<StoreDoor::Reading> reading = OpenReading(options, *tracker, terminal);
    if (!reading)
        return CannotRead(terminal, QDir::toNativeSeparators(tracker->files().database), reading.reason());
    RankStore *store = &reading->store();
    RankStore *list = reading->list();

    WorkbookRequest request;
    request.since = options.since;
    request.group = options.group;
    for (const QString &keyword : options.keywords)
        request.checks.emplace_back(Keyword(keyword), Seller(options.seller), ModeOf(options.popular));
    if (!options.seller.isEmpty() && options.keywords.isEmpty()) {
        // One shop's workbook: its listed checks.
        const auto listed = list->checkList().listedChecks();
        if (!listed)
            return CannotRead(terminal, QDir::toNativeSeparators(tracker->files().database), listed.reason());
        for (const ListedCheck &l : *listed)
            if (l.check.seller() == options.seller)
                request.checks.push_back(l.check);
        if (request.checks.empty()) {
            terminal.err(
                QCoreApplication::translate("Cli", "shoprank-cli: no check of shop \"%1\" in the list\n")
                    .arg(options.seller));
            return kBadArguments;
        }
    }
    if (!options.checkNumbers.empty()) {
        const auto listed = list->checkList().listedChecks();
        if (!listed)
            return CannotRead(terminal, QDir::toNativeSeparators(tracker->files().database), listed.reason());
        for (const qint64 number : options.checkNumbers) {
            const auto found = std::find_if(listed->begin(), listed->end(),
                                            [&](const ListedCheck &l) { return l.id == number; });
            if (found == listed->end()) {
                terminal.err(
                    QCoreApplication::translate(
                        "Cli", "shoprank-cli: there is no check %1 in the list (shoprank-cli checks list)\n")
                        .arg(number));
                return kBadArguments;
            }
            request.checks.push_back(found->check);
        }
    }
    if (options.group) {
        const auto listed = list->checkList().listedChecks(options.group);
        if (!listed)
            return CannotRead(terminal, QDir::toNativeSeparators(tracker->files().database), listed.reason());
        if (listed->empty()) {
            terminal.err(
                QCoreApplication::translate("Cli", "shoprank-cli: no check in group \"%1\" of the list\n")
                    .arg(*options.group));
            return kBadArguments;
        }
    }

    // "-o -": the workbook on standard output, for a pipe or a file; a terminal would only show noise.
    const bool toOutput = options.output == QStringLiteral("-");
    if (toOutput && ::isatty(STDOUT_FILENO)) {
        terminal.err(QCoreApplication::translate(
            "Cli",
            "shoprank-cli: a workbook is not written to a terminal: redirect standard output to a file "
            "or a program, or give -o FILE\n"));
        return kBadArguments;
    }
    const Result<Report> report = ReadReport(*store, request, list == store ? nullptr : list);
    if (!report)
        return CannotRead(terminal, store->name(), report.reason());
    if (Done written =
            toOutput ? WriteWorkbookTo(STDOUT_FILENO, *report) : WriteWorkbook(options.output, *report);
        !written) {
        terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(written.reason()));
        return kSearchFailed;
    }
    terminal.err(QCoreApplication::translate("Cli", "%1 written: %2 checks, %3 searches, %4 notes\n")
                     .arg(toOutput ? QCoreApplication::translate("Cli", "the workbook")
                                   : QDir::toNativeSeparators(options.output))
                     .arg(report->checks.size())
                     .arg(report->searches.size())
                     .arg(report->notes.size()));
    return kFound;
}

} // namespace shoprank
