// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Byte-text routines. Every text the program reads (pages, markers, history lines) is a run of GBK
// bytes held in a std::string_view; nothing here converts or copies it. Positions are 1-based byte
// positions with 0 meaning "not found", lengths count bytes.

#include "scrape/FastFind.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace shoprank {

// True for the bytes that open a two-byte GBK character.
constexpr bool IsLeadByte(unsigned char b) {
    return b >= 0x81 && b <= 0xFE;
}

// The character set a text's bytes are in: the marketplace's GBK, or UTF-8 where a layout says so.
enum class Encoding { Gbk, Utf8 };

// Leftmost occurrence of needle in haystack that starts on a character boundary; both texts end at
// their first NUL byte. 0 when either is empty or nothing counts. In UTF-8 every occurrence of a needle
// that is itself UTF-8 starts on a boundary.
std::size_t FindText(const Needle &needle, std::string_view haystack);
std::size_t FindText(const Needle &needle, std::string_view haystack, Encoding encoding);

// Leftmost byte-exact occurrence of needle anywhere in haystack, NULs included; 0 if none or empty.
std::size_t FindBytes(const Needle &needle, std::string_view haystack);

// Up to count bytes of text from 1-based position start, clamped to the text; start below 1 counts as 1.
std::string_view CopyText(std::string_view text, long long start, long long count);

// The bytes between the first opener in source and the first closer after it; empty when the opener is
// missing, no closer follows it, or the closer follows at once.
std::string_view TextBetween(std::string_view source, const Needle &opener, const Needle &closer,
                             Encoding encoding = Encoding::Gbk);

// Reads a whole text as a 32-bit integer: leading blanks, an optional sign, then decimal digits or a
// hexadecimal prefix ("$", "x", "0x") with hex digits. Anything else is no number.
std::optional<int> TextToInt(std::string_view text);

// The message shown when a text is not a number, with the text in it (bytes, GBK).
std::string NotAnIntegerMessage(std::string_view text);

} // namespace shoprank
