// SPDX-License-Identifier: GPL-3.0-or-later
#include "scrape/FastFind.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace shoprank::detail {

namespace {

// Byte by byte over [from, end), where end is the first NUL or the end of the haystack.
std::size_t plainFind(const char *h, std::size_t from, std::size_t end, const char *s, std::size_t m) {
    for (std::size_t i = from; i + m <= end;) {
        const void *hit = std::memchr(h + i, s[0], end - m + 1 - i);
        if (!hit)
            return kNotFound;
        i = static_cast<std::size_t>(static_cast<const char *>(hit) - h);
        if (std::memcmp(h + i, s, m) == 0)
            return i;
        ++i;
    }
    return kNotFound;
}

std::size_t endOf(const char *h, std::size_t from, std::size_t n, bool stopAtNul) {
    if (!stopAtNul)
        return n;
    const void *nul = std::memchr(h + from, '\0', n - from);
    return nul ? static_cast<std::size_t>(static_cast<const char *>(nul) - h) : n;
}

#if defined(__x86_64__)

// Both vector loops test the positions i .. i+63 as candidate starts: a candidate is where the two probe
// bytes match. NULs are looked for in the bytes loaded for the first probe, so the bytes before that
// probe's offset are checked once up front. At the first NUL, x, the candidates left are those starting
// before x, at most 64 + m of them: the plain search finishes there.

// Candidate starts whose probe bytes match, as a mask over the 64 positions from a block's start, and the
// NULs among the first probe's bytes.
struct Block512 {
    std::uint64_t candidates;
    std::uint64_t nuls;
};

template <bool TwoProbes, bool StopAtNul>
__attribute__((target("avx512f,avx512bw"), always_inline)) inline Block512
block512(const char *at, std::size_t p1, std::size_t p2, __m512i b1, __m512i b2) {
    const __m512i first = _mm512_loadu_si512(at + p1);
    __mmask64 candidates = _mm512_cmpeq_epi8_mask(first, b1);
    if constexpr (TwoProbes)
        candidates = _mm512_mask_cmpeq_epi8_mask(candidates, _mm512_loadu_si512(at + p2), b2);
    __mmask64 nuls = 0;
    if constexpr (StopAtNul)
        nuls = _mm512_testn_epi8_mask(first, first);
    return {candidates, nuls};
}

// The last block: only `live` positions are candidate starts, and only their bytes are read.
template <bool TwoProbes, bool StopAtNul>
__attribute__((target("avx512f,avx512bw"), always_inline)) inline Block512
lastBlock512(const char *at, std::size_t p1, std::size_t p2, __m512i b1, __m512i b2, __mmask64 live) {
    const __m512i first = _mm512_maskz_loadu_epi8(live, at + p1);
    __mmask64 candidates = _mm512_mask_cmpeq_epi8_mask(live, first, b1);
    if constexpr (TwoProbes)
        candidates = _mm512_mask_cmpeq_epi8_mask(candidates, _mm512_maskz_loadu_epi8(live, at + p2), b2);
    __mmask64 nuls = 0;
    if constexpr (StopAtNul)
        nuls = _mm512_mask_testn_epi8_mask(live, first, first);
    return {candidates, nuls};
}

// Checks the candidates of a block in order. A NUL among its bytes ends the haystack there; otherwise the
// first candidate that matches the whole needle is the answer.
struct Settle512 {
    const char *h;
    const char *s;
    std::size_t m;
    std::size_t p1;

    __attribute__((target("avx512f,avx512bw"), always_inline)) bool operator()(std::size_t at, Block512 b,
                                                                               std::size_t &found) const {
        if (b.nuls) {
            found = plainFind(h, at, at + p1 + static_cast<std::size_t>(__builtin_ctzll(b.nuls)), s, m);
            return true;
        }
        // Needles up to 64 bytes are compared with a candidate in one instruction, not a memcmp call.
        const __mmask64 bytes = m >= 64 ? ~0ull : (1ull << m) - 1;
        for (std::uint64_t c = b.candidates; c; c &= c - 1) {
            const std::size_t start = at + static_cast<std::size_t>(__builtin_ctzll(c));
            const bool same =
                m > 64 ? std::memcmp(h + start, s, m) == 0
                       : _mm512_mask_cmpneq_epi8_mask(bytes, _mm512_maskz_loadu_epi8(bytes, h + start),
                                                      _mm512_maskz_loadu_epi8(bytes, s)) == 0;
            if (same) {
                found = start;
                return true;
            }
        }
        return false;
    }
};

template <bool TwoProbes, bool StopAtNul>
__attribute__((target("avx512f,avx512bw"))) std::size_t
avx512Find(const char *h, std::size_t n, const char *s, std::size_t m, std::size_t p1, std::size_t p2) {
    if constexpr (StopAtNul)
        for (std::size_t j = 0; j < p1; ++j)
            if (h[j] == '\0')
                return plainFind(h, 0, j, s, m);
    const __m512i b1 = _mm512_set1_epi8(s[p1]);
    const __m512i b2 = _mm512_set1_epi8(s[p2]);
    const std::size_t starts = n - m + 1; // candidate starts are 0 .. starts-1
    const Settle512 settle{h, s, m, p1};

    std::size_t i = 0;
    std::size_t found = kNotFound;
    // Most searches inside an item end within a few bytes: one block first.
    if (starts >= 64) {
        if (settle(0, block512<TwoProbes, StopAtNul>(h, p1, p2, b1, b2), found))
            return found;
        i = 64;
    }
    // Four blocks per step, one branch for all of them: most of a page holds no candidate at all.
    for (; i + 256 <= starts; i += 256) {
        const Block512 a = block512<TwoProbes, StopAtNul>(h + i, p1, p2, b1, b2);
        const Block512 b = block512<TwoProbes, StopAtNul>(h + i + 64, p1, p2, b1, b2);
        const Block512 c = block512<TwoProbes, StopAtNul>(h + i + 128, p1, p2, b1, b2);
        const Block512 d = block512<TwoProbes, StopAtNul>(h + i + 192, p1, p2, b1, b2);
        if ((a.candidates | a.nuls | b.candidates | b.nuls | c.candidates | c.nuls | d.candidates | d.nuls) ==
            0)
            continue;
        if (settle(i, a, found) || settle(i + 64, b, found) || settle(i + 128, c, found) ||
            settle(i + 192, d, found))
            return found;
    }
    for (; i + 64 <= starts; i += 64)
        if (settle(i, block512<TwoProbes, StopAtNul>(h + i, p1, p2, b1, b2), found))
            return found;
    if (i < starts &&
        settle(i, lastBlock512<TwoProbes, StopAtNul>(h + i, p1, p2, b1, b2, (1ull << (starts - i)) - 1),
               found))
        return found;
    return kNotFound;
}

__attribute__((target("avx2"))) std::size_t avx2Find(const char *h, std::size_t n, const char *s,
                                                     std::size_t m, std::size_t p1, std::size_t p2,
                                                     bool stopAtNul) {
    const std::size_t head = endOf(h, 0, p1, stopAtNul);
    if (head < p1)
        return plainFind(h, 0, head, s, m);
    const __m256i b1 = _mm256_set1_epi8(s[p1]);
    const __m256i b2 = _mm256_set1_epi8(s[p2]);
    const __m256i zero = _mm256_setzero_si256();
    std::size_t i = 0;
    for (; i + m - 1 + 64 <= n; i += 64) {
        const __m256i f0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(h + i + p1));
        const __m256i f1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(h + i + p1 + 32));
        const __m256i c0 = _mm256_and_si256(
            _mm256_cmpeq_epi8(f0, b1),
            _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(h + i + p2)), b2));
        const __m256i c1 = _mm256_and_si256(
            _mm256_cmpeq_epi8(f1, b1),
            _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(h + i + p2 + 32)), b2));
        __m256i any = _mm256_or_si256(c0, c1);
        __m256i z0 = zero, z1 = zero;
        if (stopAtNul) {
            z0 = _mm256_cmpeq_epi8(f0, zero);
            z1 = _mm256_cmpeq_epi8(f1, zero);
            any = _mm256_or_si256(any, _mm256_or_si256(z0, z1));
        }
        if (_mm256_testz_si256(any, any))
            continue;
        const std::uint64_t nuls = static_cast<std::uint32_t>(_mm256_movemask_epi8(z0)) |
                                   std::uint64_t(static_cast<std::uint32_t>(_mm256_movemask_epi8(z1))) << 32;
        if (nuls)
            return plainFind(h, i, i + p1 + static_cast<std::size_t>(__builtin_ctzll(nuls)), s, m);
        std::uint64_t candidates = static_cast<std::uint32_t>(_mm256_movemask_epi8(c0)) |
                                   std::uint64_t(static_cast<std::uint32_t>(_mm256_movemask_epi8(c1))) << 32;
        while (candidates) {
            const unsigned bit = static_cast<unsigned>(__builtin_ctzll(candidates));
            if (std::memcmp(h + i + bit, s, m) == 0)
                return i + bit;
            candidates &= candidates - 1;
        }
    }
    return plainFind(h, i, endOf(h, i, n, stopAtNul), s, m);
}

#endif

} // namespace

Isa BestIsa() {
#if defined(__x86_64__)
    static const Isa best = __builtin_cpu_supports("avx512bw") ? Isa::Avx512
                            : __builtin_cpu_supports("avx2")   ? Isa::Avx2
                                                               : Isa::Portable;
    return best;
#else
    return Isa::Portable;
#endif
}

std::size_t FastFindWith(Isa isa, const char *haystack, std::size_t n, const Needle &needle, bool stopAtNul) {
    const std::size_t m = needle.size();
    if (m == 0 || m > n)
        return kNotFound;
    const char *s = needle.text().data();
    const std::size_t p1 = needle.probe1, p2 = needle.probe2;
#if defined(__x86_64__)
    if (isa == Isa::Avx512) {
        if (needle.twoProbes)
            return stopAtNul ? avx512Find<true, true>(haystack, n, s, m, p1, p2)
                             : avx512Find<true, false>(haystack, n, s, m, p1, p2);
        return stopAtNul ? avx512Find<false, true>(haystack, n, s, m, p1, p2)
                         : avx512Find<false, false>(haystack, n, s, m, p1, p2);
    }
    if (isa == Isa::Avx2)
        return avx2Find(haystack, n, s, m, p1, p2, stopAtNul);
#endif
    return plainFind(haystack, 0, endOf(haystack, 0, n, stopAtNul), s, m);
}

std::size_t FastFind(const char *haystack, std::size_t n, const Needle &needle, bool stopAtNul) {
    static const Isa isa = BestIsa();
    return FastFindWith(isa, haystack, n, needle, stopAtNul);
}

} // namespace shoprank::detail
