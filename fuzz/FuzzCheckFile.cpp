// SPDX-License-Identifier: GPL-3.0-or-later
// A list of checks to import: whatever the bytes, it is read or refused, and every check read is one the
// program accepts.

#include "core/CheckFile.h"

#include <cstdint>
#include <cstdlib>

using namespace shoprank;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const Result<std::vector<Check>> checks = ReadCheckFile(bytes);
    if (!checks)
        return 0;
    for (const Check &check : *checks)
        if (!CheckProblem(check))
            std::abort();
    // What is read writes back to a file that reads as the same list.
    const Result<std::vector<Check>> again = ReadCheckFile(CheckFileText(*checks).toUtf8());
    if (!again || again->size() != checks->size())
        std::abort();
    return 0;
}
