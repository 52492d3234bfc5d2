// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Names for the cases of table-driven tests, so that every case prints the same on every build and can be
// picked with `ctest -R`.

#include <string>
#include <string_view>

namespace shoprank::test {

// The bytes of `text` as a name GoogleTest accepts: letters and digits as they are, a blank as "_", any
// other byte as "_" and its two hex digits ("id=" gives "id_3D"); an empty text is "empty".
inline std::string ReadableName(std::string_view text) {
    if (text.empty())
        return "empty";
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string name;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            name += ch;
        } else if (c == ' ') {
            name += '_';
        } else {
            name += '_';
            name += kHex[c >> 4];
            name += kHex[c & 0xF];
        }
    }
    return name;
}

} // namespace shoprank::test
