#include "crc.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TROVALIX_CRC_FOLDING 1
#endif

namespace pc::crc_detail {

#ifdef TROVALIX_CRC_FOLDING
namespace {

// A run of bytes is a polynomial, the first byte's top bit its highest term,
// and its CRC from 0 is that polynomial times x^16 modulo the CRC's. Any
// value of the same remainder gives the same CRC, so a 16-byte block A =
// H x^64 + L moved d bits along the run, A x^d, can be replaced by
// H (x^(d+64) mod P) + L (x^d mod P): two 64 by 16 bit carry-less products
// of under 80 bits, which xor into the block that far along.
constexpr uint64_t xPowerModulo(unsigned power)
{
    uint32_t remainder = 1;
    for (unsigned i = 0; i < power; ++i) {
        remainder <<= 1;
        if (remainder & 0x10000) remainder ^= 0x10000 | polynomial;
    }
    return remainder;
}

#define TROVALIX_FOLDING_TARGET __attribute__((target("pclmul,ssse3")))

// The high half's factor above the low one's, as the halves of A lie.
template <unsigned bits> TROVALIX_FOLDING_TARGET __m128i foldFactors()
{
    constexpr uint64_t high = xPowerModulo(bits + 64);
    constexpr uint64_t low = xPowerModulo(bits);
    return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
}

TROVALIX_FOLDING_TARGET __m128i fold(__m128i block, __m128i factors)
{
    return _mm_xor_si128(_mm_clmulepi64_si128(block, factors, 0x00), _mm_clmulepi64_si128(block, factors, 0x11));
}

// The first byte into the top bits, as the polynomial has it.
TROVALIX_FOLDING_TARGET __m128i byteReversal()
{
    return _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}

TROVALIX_FOLDING_TARGET __m128i block(const uint8_t* bytes)
{
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)), byteReversal());
}

// Four blocks in flight, so the multiplies of a step do not wait on one
// another; then they are folded into one, and the last whole blocks into
// that. The remainder left is run through the tables as 16 bytes, then the
// bytes after the last whole block: the same CRC, as no reduction to 16 bits
// is quicker than two table steps.
TROVALIX_FOLDING_TARGET uint16_t folded(std::span<const uint8_t> bytes, uint16_t crc)
{
    const uint8_t* at = bytes.data();
    size_t left = bytes.size();
    // A CRC that starts from a value is one from 0 over the run with that
    // value xored into its first two bytes.
    __m128i lanes[4] = {_mm_xor_si128(block(at), _mm_set_epi64x(static_cast<long long>(uint64_t{crc} << 48), 0)),
                        block(at + 16), block(at + 32), block(at + 48)};
    at += 64;
    left -= 64;
    const __m128i by64Bytes = foldFactors<512>();
    for (; left >= 64; at += 64, left -= 64) {
        for (int lane = 0; lane < 4; ++lane) {
            lanes[lane] = _mm_xor_si128(fold(lanes[lane], by64Bytes), block(at + 16 * lane));
        }
    }
    const __m128i by16Bytes = foldFactors<128>();
    __m128i remainder =
        _mm_xor_si128(_mm_xor_si128(fold(lanes[0], foldFactors<384>()), fold(lanes[1], foldFactors<256>())),
                      _mm_xor_si128(fold(lanes[2], by16Bytes), lanes[3]));
    for (; left >= 16; at += 16, left -= 16) remainder = _mm_xor_si128(fold(remainder, by16Bytes), block(at));

    uint8_t remainderBytes[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(remainderBytes), _mm_shuffle_epi8(remainder, byteReversal()));
    return bySlices({at, left}, bySlices(remainderBytes, 0));
}

}  // namespace

bool foldingSupported()
{
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
    }();
    return supported;
}

uint16_t byFolding(std::span<const uint8_t> bytes, uint16_t crc)
{
    return bytes.size() < foldedRunBytes ? bySlices(bytes, crc) : folded(bytes, crc);
}
#else
bool foldingSupported() { return false; }
uint16_t byFolding(std::span<const uint8_t> bytes, uint16_t crc) { return bySlices(bytes, crc); }
#endif

uint16_t longRun(std::span<const uint8_t> bytes, uint16_t crc)
{
    return foldingSupported() ? byFolding(bytes, crc) : bySlices(bytes, crc);
}

}  // namespace pc::crc_detail
