#pragma once
#include <cstdint>
#include <span>

namespace platform {

constexpr uint8_t carriageReturn = 0x0D;
constexpr uint8_t lineFeed = 0x0A;

// Copies the bytes of `from` from their start to `to`, every line feed
// written as CR LF, for as long as a byte surely fits before `end`; moves
// `to` past what it wrote and gives the count of bytes copied. It stops with
// less than two places left, or with `from` done. Places up to `end` may be
// written beyond the new `to`.
size_t expandLineFeeds(std::span<const uint8_t> from, uint8_t*& to, const uint8_t* end);

}  // namespace platform
