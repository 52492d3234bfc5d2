// SPDX-License-Identifier: GPL-3.0-or-later
// The history file as people may leave it: any bytes. Lines never hold a line break or a NUL, and
// saving what was loaded and loading it again gives the same lines.

#include "history/HistoryLines.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace shoprank;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string file(reinterpret_cast<const char *>(data), size);
    const std::vector<std::string> lines = SplitHistoryLines(file);
    for (const std::string &line : lines)
        if (line.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
            std::abort();
    if (SplitHistoryLines(JoinHistoryLines(lines)) != lines)
        std::abort();
    return 0;
}
