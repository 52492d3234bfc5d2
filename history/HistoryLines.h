// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shoprank {

// The lines of a history file: the text ends at its first NUL; lines end at CR LF, a lone CR or a lone
// LF; a line break at the very end gives no empty line after it.
std::vector<std::string> SplitHistoryLines(std::string_view bytes);

// Every line followed by CR LF, the last one too.
std::string JoinHistoryLines(const std::vector<std::string> &lines);

} // namespace shoprank
