// SPDX-License-Identifier: GPL-3.0-or-later
// shoprank.conf as hand edits leave it: whatever the bytes, the settings are read or refused with a
// reason, never half-read.

#include "FuzzQtFile.h"
#include "core/Settings.h"

#include <cstdint>
#include <cstdlib>

using namespace shoprank;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const Result<Settings> settings =
        ReadSettings(WriteFuzzFile(QStringLiteral("shoprank.conf"), data, size));
    if (!settings && settings.reason().isEmpty())
        std::abort();
    return 0;
}
