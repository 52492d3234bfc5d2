// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace shoprank {

// A text to search for, with the two bytes that searches filter candidate positions by. For the page
// markers, which are constants, the choice is made at compile time.
class Needle {
public:
    constexpr Needle(std::string_view text)
        : m_text(text), m_hasNul(text.find('\0') != std::string_view::npos) {
        choose();
    }
    constexpr Needle(const char *text) : Needle(std::string_view(text)) {}
    Needle(const std::string &text) : Needle(std::string_view(text)) {}

    constexpr std::string_view text() const { return m_text; }
    constexpr std::size_t size() const { return m_text.size(); }
    constexpr bool empty() const { return m_text.empty(); }
    constexpr bool hasNul() const { return m_hasNul; }

    // Offsets of the rarest byte and of the next rarest different one.
    std::size_t probe1 = 0;
    std::size_t probe2 = 0;
    // A rare first probe finds few enough candidates on its own.
    bool twoProbes = true;

private:
    // How often a byte turns up in a page's HTML, scripts and GBK text, roughly: lower is rarer.
    static constexpr int commonness(unsigned char c) {
        if (c >= 'A' && c <= 'Z')
            return 2;
        if (c >= 0x80)
            return 4;
        if (c < 0x20)
            return c == '\n' ? 10 : 1;
        constexpr std::string_view veryCommon = " etaionsrl<>\"=/cdhpmu.:";
        constexpr std::string_view rare = "![]|~^`$@*+\\";
        if (veryCommon.find(static_cast<char>(c)) != std::string_view::npos)
            return 10;
        if (rare.find(static_cast<char>(c)) != std::string_view::npos)
            return 2;
        return 6;
    }

    constexpr void choose() {
        int best = 1000, next = 1000;
        for (std::size_t i = 0; i < m_text.size(); ++i) {
            const int c = commonness(static_cast<unsigned char>(m_text[i]));
            if (c < best) {
                if (m_text[i] != m_text[probe1] || best == 1000) {
                    next = best;
                    probe2 = probe1;
                }
                best = c;
                probe1 = i;
            } else if (c < next && m_text[i] != m_text[probe1]) {
                next = c;
                probe2 = i;
            }
        }
        twoProbes = best > 2 && probe1 != probe2;
    }

    std::string_view m_text;
    bool m_hasNul = false;
};

namespace detail {

inline constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

// Offset of the first occurrence of the needle (which holds no NUL when stopAtNul) in haystack[0, n), or
// kNotFound. With stopAtNul the haystack ends at its first NUL byte. Pages are searched many times per
// item, so this tests 64 candidate positions per step by the needle's probe bytes (AVX-512 or AVX2),
// finding NULs in the same pass.
std::size_t FastFind(const char *haystack, std::size_t n, const Needle &needle, bool stopAtNul);

// The vector instructions this machine offers; the same search with each, for tests.
enum class Isa { Portable, Avx2, Avx512 };
Isa BestIsa();
std::size_t FastFindWith(Isa isa, const char *haystack, std::size_t n, const Needle &needle, bool stopAtNul);

} // namespace detail
} // namespace shoprank
