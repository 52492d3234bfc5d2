// SPDX-License-Identifier: GPL-3.0-or-later
// shoprank-cli report: the Excel workbook of the rank database, or of some checks of it.

#include "cli/CliCommand.h"
#include "cli/Runner.h"
#include "core/CheckFile.h"
#include "core/StoreWorkbook.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <unistd.h>

namespace shoprank {

// Turns the arguments into one WorkbookRequest, reads the whole report, then writes it. A
// selection that matches nothing ends with kBadArguments before any of the workbook is written.
int RunReport(const CliOptions &options, Terminal &terminal) {
    auto tracker = TrackerFor(options);
    // The searches from the store the core chooses; the list, its groups and the tracked shops are this
    // machine's.
    Result<StoreDoor::Reading> reading = OpenReading(options, *tracker, terminal);
    if (!reading)
        return CannotRead(terminal, QDir::toNativeSeparators(tracker->files().database), reading.reason());
    RankStore *store = &reading->store();
    // May be the very store that holds the searches, or another one. The checks to report are
    // looked up here, while the searches come from store.
    RankStore *list = reading->list();

    WorkbookRequest request;
    request.since = options.since;
    request.group = options.group;
    // Keywords typed by the user become checks directly, without a look at the list, so a check
    // that is not listed can be reported too.
    for (const QString &keyword : options.keywords)
        request.checks.push_back(CheckOf(options, keyword));
    // With keywords the loop above has already named the checks. This is for a shop given alone.
    if (!options.seller.isEmpty() && options.keywords.isEmpty()) {
        // One shop's workbook: its listed checks.
        const auto listed = list->checkList().listedChecks();
        if (!listed)
            return CannotRead(terminal, QDir::toNativeSeparators(tracker->files().database), listed.reason());
        for (const ListedCheck &l : *listed)
            if (l.check.seller() == options.seller)
                request.checks.push_back(l.check);
        // Must stop here: a request with neither checks nor a group is what a plain report makes
        // to ask for the whole list. A mistyped shop would otherwise produce a workbook of
        // everything.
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
            // The number is compared with the check's id and is not a position in the list, so it
            // still fits after other checks have gone.
            const auto found = std::find_if(listed->begin(), listed->end(),
                                            [&](const ListedCheck &l) { return l.id == number; });
            // One unknown number ends the whole command, so a workbook does not come out with a
            // check quietly left out.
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
    // Adds no checks, as request.group already names the group. The list is read just to refuse a
    // group without checks before any searches are read.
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
    // Asked before the report is read, so the refusal comes at once and not after a long read.
    if (toOutput && ::isatty(STDOUT_FILENO)) {
        terminal.err(QCoreApplication::translate(
            "Cli",
            "shoprank-cli: a workbook is not written to a terminal: redirect standard output to a file "
            "or a program, or give -o FILE\n"));
        return kBadArguments;
    }
    // The list is passed when it is a store of its own; nullptr says that store holds the list as
    // well.
    const Result<Report> report = ReadReport(*store, request, list == store ? nullptr : list);
    if (!report)
        return CannotRead(terminal, store->name(), report.reason());
    // For "-o -" the workbook goes straight to the descriptor, past the Terminal. The report is
    // complete in memory by now, so a failed read has not left half a workbook behind.
    if (Done written =
            toOutput ? WriteWorkbookTo(STDOUT_FILENO, *report) : WriteWorkbook(options.output, *report);
        !written) {
        terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(written.reason()));
        // The same status as for a failed search; the closing text of the command gives it as 3.
        return kSearchFailed;
    }
    // Goes to standard error in both cases, because with "-o -" standard output holds the workbook
    // and a line of text would spoil it.
    terminal.err(QCoreApplication::translate("Cli", "%1 written: %2 checks, %3 searches, %4 notes\n")
                     .arg(toOutput ? QCoreApplication::translate("Cli", "the workbook")
                                   : QDir::toNativeSeparators(options.output))
                     .arg(report->checks.size())
                     .arg(report->searches.size())
                     .arg(report->notes.size()));
    return kFound;
}

namespace {

std::optional<QString> readArguments(const CliArguments &a, CliOptions &options) {
    // Refuses an empty file name as well as a missing option.
    if (a.value(Opt::Output).isEmpty())
        return QCoreApplication::translate("CliOptions", "-o FILE is required: the workbook to write");
    options.output = a.value(Opt::Output);
    // Decides what the bare arguments mean: keywords with --seller, numbers of listed checks
    // without it. With --seller NICK 12, the 12 is a keyword and not check 12.
    if (a.given(Opt::Seller)) {
        if (options.group)
            return QCoreApplication::translate("CliOptions",
                                               "give --group or --seller NICK KEYWORD, not both");
        // Without keywords: every listed check of the shop.
        for (const QString &keyword : a.positional()) {
            // The first keyword refused ends the reading; the ones before it are already in
            // options, but the message keeps the command from running.
            if (const auto problem = CheckTextRefused(keyword, KeywordWord()))
                return *problem;
            options.keywords << keyword;
        }
        // Returns before the loop below, which would refuse ordinary keywords for not being
        // numbers.
        return std::nullopt;
    }
    for (const QString &number : a.positional()) {
        bool ok = false;
        // ok is false for text that is not wholly a number, such as "12a", and for one too large
        // for 64 bits. Zero and negative numbers parse but are refused by n < 1.
        const qint64 n = number.toLongLong(&ok);
        if (!ok || n < 1)
            return QCoreApplication::translate(
                       "CliOptions",
                       "a check is given by its number in the list (shoprank-cli checks list), or as "
                       "--seller NICK KEYWORD; not \"%1\"")
                .arg(number);
        options.checkNumbers.push_back(n);
    }
    // Comes after the loop, so an argument that is no number is reported first, even when a group
    // was given too.
    if (options.group && !options.checkNumbers.empty())
        return QCoreApplication::translate("CliOptions", "give --group or the numbers of checks, not both");
    return std::nullopt;
}

} // namespace

const CliCommand &ReportCommand() {
    // Built on the first call and shared from then on. The explanations given beside some options
    // are this command's own; the entries with the option alone bring none.
    static const CliCommand command{
        Command::Report,
        "report",
        QT_TRANSLATE_NOOP(
            "CliOptions",
            "usage: shoprank-cli report -o FILE.xlsx [--group G] [--since YYYY-MM-DD] [--local] [NUMBER...]\n"
            "       shoprank-cli report -o FILE.xlsx [--since YYYY-MM-DD] [--local] --seller NICK "
            "[--popular] KEYWORD...\n"
            "\n"
            "Writes the rank database as an Excel workbook: an overview of the checks, every search, the "
            "notes,\n"
            "and a line chart per check with the tracked shops beside it. Which checks: the whole list "
            "(without\n"
            "a list, every check in the database); with --group G, the checks of that group; NUMBER..., the\n"
            "checks of those numbers in the list (shoprank-cli checks list); --seller NICK KEYWORD..., "
            "those\n"
            "keywords of NICK, listed or not.\n"),
        {{Opt::Output},
         {Opt::Seller,
          QT_TRANSLATE_NOOP("CliOptions", "with KEYWORD...: those keywords of the shop, listed or not")},
         {Opt::Popular},
         {Opt::Device},
         {Opt::Group},
         {Opt::Since,
          QT_TRANSLATE_NOOP("CliOptions",
                            "only the searches and notes from that day on; the overview still looks at all")},
         {Opt::Local},
         {Opt::History},
         {Opt::Db},
         {Opt::Central}},
        QT_TRANSLATE_NOOP(
            "CliOptions",
            "Reads the shared store when one is configured (every machine's searches and notes), with this\n"
            "machine's list and tracked shops. Exit status: 0 written, 2 bad arguments, 3 the database could "
            "not\n"
            "be read or the workbook could not be written.\n"),
        readArguments,
        RunReport};
    return command;
}

} // namespace shoprank
