// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryLines.h"

namespace shoprank {

// Turns a history file's bytes into lines and back; splitting and joining again makes each line
// break CR LF and adds a missing last one.
std::vector<std::string> SplitHistoryLines(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\0'));
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(bytes.substr(start));
            break;
        }
        lines.emplace_back(bytes.substr(start, end - start));
        // CR LF is stepped over as one break, so "a\r\n\r\nb" gives "a", an empty line and "b".
        start = end + (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

std::string JoinHistoryLines(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

} // namespace shoprank
