// SPDX-License-Identifier: GPL-3.0-or-later
// What a robot (or whatever answers at its address) says back: taken, or a reason in one short line.

#include "notify/ChannelSender.h"

#include <cstdint>
#include <cstdlib>

using namespace shoprank;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const Done read = ReadRobotAnswer(bytes);
    if (!read && (read.reason().isEmpty() || read.reason().contains(u'\n')))
        std::abort();
    return 0;
}
