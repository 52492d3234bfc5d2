#pragma once

#include "cli/CliOptions.h"
#include "cli/Terminal.h"
#include "search/CurlFetcher.h"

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

} // namespace shoprank
