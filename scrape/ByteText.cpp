// SPDX-License-Identifier: GPL-3.0-or-later
#include "scrape/ByteText.h"

#include <cstdint>
#include <cstring>

namespace shoprank {

namespace {

// Finds, cuts and parses byte text. The searches leave the scanning to detail::FastFind() and turn
// its 0-based offset into a 1-based position; for GBK, FindText() also rejects hits that begin
// inside a two-byte character. TextBetween() joins two searches with CopyText(), whose clamping
// absorbs the numbers a missing closer produces. The views handed back point into the caller's
// bytes and must not outlive them.
std::string_view UpToNul(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

} // namespace

std::size_t FindText(const Needle &needle, std::string_view haystack) {
    // The part ahead of the first NUL holds none itself, so this recurses once. A needle that
    // begins with NUL becomes empty and yields 0.
    if (needle.hasNul())
        return FindText(Needle(UpToNul(needle.text())), haystack);
    if (needle.empty() || haystack.empty())
        return 0;

    const char *h = haystack.data();
    const std::size_t n = haystack.size();
    // Lead-byte run length before the previous candidate: candidates inside one long run of lead bytes
    // reuse it instead of scanning the run back again.
    std::size_t prevCandidate = std::string_view::npos;
    std::size_t prevRun = 0;

    std::size_t from = 0;
    while (from < n) {
        // The search stops at the haystack's first NUL.
        const std::size_t offset = detail::FastFind(h + from, n - from, needle, true);
        if (offset == detail::kNotFound)
            return 0;
        const std::size_t p = from + offset;

        // A byte is the second half of a character when an odd run of lead bytes stands right before it.
        std::size_t i = p;
        std::size_t run = 0;
        for (;;) {
            // All bytes from the previous candidate up to p are lead bytes here, so its run simply
            // continues: a run of 5 before offset 5 makes 7 before offset 7.
            if (i == prevCandidate) {
                run = (p - i) + prevRun;
                break;
            }
            if (i == 0 || !IsLeadByte(static_cast<unsigned char>(h[i - 1]))) {
                run = p - i;
                break;
            }
            --i;
        }
        prevCandidate = p;
        prevRun = run;
        if (run % 2 == 0)
            return p + 1;
        // Moves on by one byte, not by the needle's length, so that a hit overlapping the refused
        // one is still found.
        from = p + 1;
    }
    return 0;
}

std::size_t FindText(const Needle &needle, std::string_view haystack, Encoding encoding) {
    if (encoding == Encoding::Gbk)
        return FindText(needle, haystack);
    if (needle.hasNul())
        return FindText(Needle(UpToNul(needle.text())), haystack, encoding);
    if (needle.empty() || haystack.empty())
        return 0;
    const std::size_t offset = detail::FastFind(haystack.data(), haystack.size(), needle, true);
    return offset == detail::kNotFound ? 0 : offset + 1;
}

std::size_t FindBytes(const Needle &needle, std::string_view haystack) {
    // Empty texts need no check here: FastFindWith() reports kNotFound for an empty needle or one
    // longer than the haystack.
    const std::size_t offset = detail::FastFind(haystack.data(), haystack.size(), needle, false);
    return offset == detail::kNotFound ? 0 : offset + 1;
}

std::string_view CopyText(std::string_view text, long long start, long long count) {
    // Raising start does not shorten count: start -3 with count 5 gives the first five bytes.
    if (start < 1)
        start = 1;
    if (count <= 0 || text.empty() || static_cast<unsigned long long>(start) > text.size())
        return {};
    return text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
}

std::string_view TextBetween(std::string_view source, const Needle &opener, const Needle &closer,
                             Encoding encoding) {
    const std::size_t p = FindText(opener, source, encoding);
    if (p == 0)
        return {};
    const long long s = static_cast<long long>(p) + static_cast<long long>(opener.size());
    const std::string_view rest = CopyText(source, s, static_cast<long long>(source.size()));
    const std::size_t q = FindText(closer, rest, encoding);
    // In "a[hi]b" the opener is at 2, s is 3 and the closer is at 3 of "hi]b", so two bytes are
    // copied. Without a closer the count is -1, which CopyText() answers with an empty view.
    return CopyText(source, s, static_cast<long long>(q) - 1);
}

std::optional<int> TextToInt(std::string_view text) {
    text = UpToNul(text);
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    bool hex = false;
    // The sign comes before the prefix, so "-$10" is -16.
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        i += 1;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i >= text.size())
        return std::nullopt;

    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * (hex ? 16 : 10) + digit;
        // Checked after each digit, so the 64-bit value cannot overflow. Decimal lets 2147483648
        // pass because it is valid with a minus; without one it is refused below.
        if (value > (hex ? 0xFFFFFFFFull : 0x80000000ull))
            return std::nullopt;
    }

    if (hex) {
        // Hex digits are a 32-bit pattern: eight F's are -1.
        const std::uint32_t bits = static_cast<std::uint32_t>(value);
        return static_cast<std::int32_t>(negative ? 0u - bits : bits);
    }
    if (!negative && value == 0x80000000ull)
        return std::nullopt;
    // Negated as unsigned, since 2147483648 does not fit an int: 0 - 0x80000000 is 0x80000000
    // again, which reads as -2147483648.
    return static_cast<std::int32_t>(negative ? 0u - static_cast<std::uint32_t>(value)
                                              : static_cast<std::uint32_t>(value));
}

std::string NotAnIntegerMessage(std::string_view text) {
    std::string message = "'";
    message += text;
    message += "' is not a valid integer value";
    return message;
}

} // namespace shoprank
