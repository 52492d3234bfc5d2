#pragma once

#include "cli/CliOptions.h"
#include "cli/Terminal.h"

namespace shoprank {

// shoprank-cli parse: what ShopRank reads from a saved page, without fetching or keeping anything.
int RunParse(const CliOptions &options, Terminal &terminal);

} // namespace shoprank
