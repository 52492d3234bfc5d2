// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What every command of shoprank-cli shares: the exit statuses, the tracker of the data folder the options
// name, and the few words every command says alike. Each command is a file of its own (SearchCommand.cpp,
// BatchCommand.cpp, ...) over this.

#include "base/Result.h"
#include "cli/CliOptions.h"
#include "cli/Terminal.h"
#include "core/CheckResult.h"
#include "core/StoreDoor.h"
#include "core/Tracker.h"

#include <QFile>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace shoprank {

// Exit statuses of the terminal front end.
enum CliExit {
    kFound = 0,
    kNotFound = 1,
    kBadArguments = 2,
    kSearchFailed = 3,  // a page could not be fetched, was no result page, or the output could not be written
    kUncertain = 4,     // not found, but a page could not be read right: no verdict
    kInterrupted = 128, // plus the signal: 130 for Ctrl-C, 143 for SIGTERM
};

// Runs what the options ask for and returns the exit status.
int RunCli(const CliOptions &options, Terminal &terminal);

// The commands, one file each, run through their declarations (CliCommand.h).
int RunSearch(const CliOptions &options, Terminal &terminal);
int RunBatch(const CliOptions &options, Terminal &terminal);
int RunTrend(const CliOptions &options, Terminal &terminal);
int RunChanges(const CliOptions &options, Terminal &terminal);
int RunParse(const CliOptions &options, Terminal &terminal);
int RunSync(const CliOptions &options, Terminal &terminal);
int RunChecks(const CliOptions &options, Terminal &terminal);
int RunReport(const CliOptions &options, Terminal &terminal);
int RunNotes(const CliOptions &options, Terminal &terminal);
int RunLayout(const CliOptions &options, Terminal &terminal);
int RunSession(const CliOptions &options, Terminal &terminal);
int RunAlertsCommand(const CliOptions &options, Terminal &terminal);
int RunSchedule(const CliOptions &options, Terminal &terminal);
int RunConfig(const CliOptions &options, Terminal &terminal);
int RunRivals(const CliOptions &options, Terminal &terminal);
int RunTrack(const CliOptions &options, Terminal &terminal);

// Secrets (a robot's address, its signing secret) from the file named, or standard input ("-" or none):
// asked for with the echo off on a terminal, one `prompts` line each; read as lines otherwise.
Result<QStringList> ReadSecretLines(const QString &path, const QStringList &prompts, Terminal &terminal);
// One JSON object a line, for --format json.
QString JsonLine(const QJsonObject &object);

// The check the options name: KEYWORD (or `keyword`) of --seller or --item, --popular, --device.
Check CheckOf(const CliOptions &options, const QString &keyword);
Check CheckOf(const CliOptions &options);

// The tracker of the data folder the options name (the folder of --history, else the window's).
std::unique_ptr<Tracker> TrackerFor(const CliOptions &options);

// Why no search can start with this data folder: a history that cannot be read (the first save would
// overwrite it), a layout file or a setting that cannot be used. Said before anything is fetched; the status
// for it is kBadArguments.
Done ReadyToSearch(Tracker &tracker);
// Opens the file named on the command line, "-" for standard input.
bool OpenInput(QFile &file, const QString &path);

// "3, 17" for ranks or pages.
QString RanksText(const std::vector<int> &ranks, const QString &separator);
// That these pages could not be read completely, so the shop may be there.
QString SuspectNote(const std::vector<int> &pages);
// The change of a check, when there is one to tell: a check that failed or was stopped has none.
std::optional<Change> ChangeToTell(const CheckResult &r);

// Standard output could not be written: said, and the status for it.
int OutputFailed(Terminal &terminal);
// The rank database `name` could not be read: said, and the status for it.
int CannotRead(Terminal &terminal, const QString &name, const QString &why);
// Sends what the shared store lacks, after a run; Ctrl-C stops it between two searches.
void Share(Tracker &tracker, Terminal &terminal);
// The store a reading command reads (the core's choice); its word, when the shared one is away, said.
Result<StoreDoor::Reading> OpenReading(const CliOptions &options, Tracker &tracker, Terminal &terminal);
// The checks of a list file (or of standard input, "-"), refused whole with the line that is wrong; the
// exit status for a refusal in `status`.
Result<std::vector<Check>> ReadListFile(const QString &path, int *status);

} // namespace shoprank
