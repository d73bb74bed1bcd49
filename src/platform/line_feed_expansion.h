#pragma once
#include <cstdint>
#include <span>

namespace platform {

constexpr uint8_t carriageReturn = 0x0D;
constexpr uint8_t lineFeed = 0x0A;

// Stores `value` at `at`, a line feed as CR LF, and gives the place after
// it; `at` has room for two bytes. The CR is stored in any case and kept
// only before a line feed, so that data full of line feeds costs no branch
// that the processor must guess.
inline uint8_t* storeExpanded(uint8_t* at, uint8_t value)
{
    *at = carriageReturn;
    at += value == lineFeed ? 1 : 0;
    *at++ = value;
    return at;
}

// Copies the bytes of `from` from their start to `to`, every line feed
// written as CR LF, for as long as a byte surely fits before `end`; moves
// `to` past what it wrote and gives the count of bytes copied. It stops with
// less than two places left, or with `from` done. Places up to `end` may be
// written beyond the new `to`.
size_t expandLineFeeds(std::span<const uint8_t> from, uint8_t*& to, const uint8_t* end);

}  // namespace platform
