#include "line_feed_expansion.h"

#include <array>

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

// Eight bytes at a time, while 16 places are left: one byte shuffle spreads
// them over the 16.
__attribute__((target("ssse3"))) size_t expandByGroups(std::span<const uint8_t> from, uint8_t*& to, const uint8_t* end)
{
    const __m128i lineFeeds = _mm_set1_epi8(static_cast<char>(lineFeed));
    uint8_t* next = to;
    size_t done = 0;
    for (; from.size() - done >= 8 && end - next >= 16; done += 8) {
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from.data() + done));
        const auto pattern = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lineFeeds))) & 0xFF;
        const __m128i places = _mm_load_si128(reinterpret_cast<const __m128i*>(groupTables.places[pattern].data()));
        const __m128i returns = _mm_load_si128(reinterpret_cast<const __m128i*>(groupTables.returns[pattern].data()));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(next), _mm_or_si128(_mm_shuffle_epi8(bytes, places), returns));
        next += groupTables.lengths[pattern];
    }
    to = next;
    return done;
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
