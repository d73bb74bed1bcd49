#include "line_feed_expansion.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define TROVALIX_SHUFFLE_EXPANSION 1
#endif

namespace platform {

namespace {

size_t expandOneByOne(std::span<const uint8_t> from, uint8_t*& to, const uint8_t* end)
{
    uint8_t* next = to;
    size_t done = 0;
    for (; done < from.size() && end - next >= 2; ++done) next = storeExpanded(next, from[done]);
    to = next;
    return done;
}

#ifdef TROVALIX_SHUFFLE_EXPANSION

// For each pattern of line feeds among 8 bytes, where the 8 bytes go in the
// 16 written (80h leaves a place empty), the CRs put in the empty places, and
// how many of the 16 count.
struct GroupTables {
    alignas(16) std::array<std::array<uint8_t, 16>, 256> places{};
    alignas(16) std::array<std::array<uint8_t, 16>, 256> returns{};
    std::array<uint8_t, 256> lengths{};
};

constexpr GroupTables makeGroupTables()
{
    GroupTables tables;
    for (unsigned pattern = 0; pattern < 256; ++pattern) {
        size_t out = 0;
        for (uint8_t in = 0; in < 8; ++in) {
            if ((pattern >> in) & 1) {
                tables.places[pattern][out] = 0x80;
                tables.returns[pattern][out++] = carriageReturn;
            }
            tables.places[pattern][out++] = in;
        }
        tables.lengths[pattern] = static_cast<uint8_t>(out);
        for (; out < 16; ++out) tables.places[pattern][out] = 0x80;
    }
    return tables;
}

constexpr GroupTables groupTables = makeGroupTables();

// One group of eight bytes, the low eight of `bytes`, with the line feeds
// of `pattern`: one byte shuffle spreads them over 16 places.
__attribute__((target("ssse3"))) inline uint8_t* storeGroup(uint8_t* at, __m128i bytes, unsigned pattern)
{
    const __m128i places = _mm_load_si128(reinterpret_cast<const __m128i*>(groupTables.places[pattern].data()));
    const __m128i returns = _mm_load_si128(reinterpret_cast<const __m128i*>(groupTables.returns[pattern].data()));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_or_si128(_mm_shuffle_epi8(bytes, places), returns));
    return at + groupTables.lengths[pattern];
}

// Sixteen bytes a step, in rounds of as many steps as surely fit (a step
// writes at most 32 places), so that a step tests no bounds; then groups of
// eight while they fit, the last ones through a copy of their own when less
// than 16 places are left.
__attribute__((target("ssse3"))) size_t expandByGroups(std::span<const uint8_t> from, uint8_t*& to, const uint8_t* end)
{
    const __m128i lineFeeds = _mm_set1_epi8(static_cast<char>(lineFeed));
    const uint8_t* in = from.data();
    const uint8_t* const inEnd = in + from.size();
    uint8_t* next = to;
    for (;;) {
        const size_t steps = std::min(static_cast<size_t>(inEnd - in) / 16, static_cast<size_t>(end - next) / 32);
        if (steps == 0) break;
        for (const uint8_t* const stop = in + steps * 16; in != stop; in += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
            const auto pattern = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lineFeeds)));
            next = storeGroup(next, bytes, pattern & 0xFF);
            next = storeGroup(next, _mm_srli_si128(bytes, 8), pattern >> 8);
        }
    }
    for (; inEnd - in >= 8; in += 8) {
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in));
        const auto pattern = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lineFeeds))) & 0xFF;
        const auto room = static_cast<size_t>(end - next);
        if (room >= 16) {
            next = storeGroup(next, bytes, pattern);
        } else if (groupTables.lengths[pattern] <= room) {
            alignas(16) std::array<uint8_t, 16> group;
            const size_t length = static_cast<size_t>(storeGroup(group.data(), bytes, pattern) - group.data());
            std::memcpy(next, group.data(), length);
            next += length;
        } else {
            break;
        }
    }
    to = next;
    return static_cast<size_t>(in - from.data());
}

// Asked once, when first needed: a compiler's own feature probe would run
// every processor query at start, and each is slow on a virtual machine.
bool canShuffleBytes()
{
    static const bool supported = [] {
        unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
        return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_SSSE3) != 0;
    }();
    return supported;
}

#endif

}  // namespace

size_t expandLineFeeds(std::span<const uint8_t> from, uint8_t*& to, const uint8_t* end)
{
    size_t done = 0;
#ifdef TROVALIX_SHUFFLE_EXPANSION
    if (canShuffleBytes()) done = expandByGroups(from, to, end);
#endif
    return done + expandOneByOne(from.subspan(done), to, end);
}

}  // namespace platform
