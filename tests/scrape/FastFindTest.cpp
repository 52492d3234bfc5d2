// SPDX-License-Identifier: GPL-3.0-or-later
#include "scrape/FastFind.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using shoprank::Needle;
using shoprank::detail::BestIsa;
using shoprank::detail::FastFindWith;
using shoprank::detail::Isa;
using shoprank::detail::kNotFound;

namespace {

std::size_t reference(const std::string &haystack, const std::string &needle, bool stopAtNul) {
    const std::string text = stopAtNul ? haystack.substr(0, haystack.find('\0')) : haystack;
    const std::size_t at = text.find(needle);
    return needle.empty() || at == std::string::npos ? kNotFound : at;
}

// Every vector path this machine can run must agree with a plain search: block edges, the unrolled
// steps, the short tail and NULs anywhere are where they could differ.
TEST(FastFindTest, EveryInstructionSetAgreesWithAPlainSearch) {
    std::mt19937 random(20261212);
    const std::string alphabet("ab<\"-\x81\xB9\0", 8);
    std::vector<Isa> isas{Isa::Portable};
    if (BestIsa() >= Isa::Avx2)
        isas.push_back(Isa::Avx2);
    if (BestIsa() >= Isa::Avx512)
        isas.push_back(Isa::Avx512);

    for (int round = 0; round < 4000; ++round) {
        const std::size_t length = random() % 700;
        std::string haystack;
        // Mostly one filler byte, so that longer needles still turn up.
        for (std::size_t i = 0; i < length; ++i)
            haystack += random() % 8 ? 'a' : alphabet[random() % (round % 3 ? 7 : 8)];
        std::string needle;
        if (length > 0 && random() % 4) {
            const std::size_t from = random() % length;
            needle = haystack.substr(from, 1 + random() % 70);
        } else {
            for (std::size_t i = 0, n = 1 + random() % 5; i < n; ++i)
                needle += alphabet[random() % 7];
        }
        if (needle.find('\0') != std::string::npos)
            continue; // needles are cut at their NUL before they get here
        const Needle n(needle);
        for (const bool stopAtNul : {true, false})
            for (const Isa isa : isas)
                ASSERT_EQ(FastFindWith(isa, haystack.data(), haystack.size(), n, stopAtNul),
                          reference(haystack, needle, stopAtNul))
                    << "isa " << int(isa) << " round " << round << " stopAtNul " << stopAtNul;
    }
}

} // namespace
