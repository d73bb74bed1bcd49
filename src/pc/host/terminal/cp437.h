#pragma once
#include <cstdint>
#include <string_view>

namespace pc {

// The UTF-8 form of a code page 437 glyph, control codes shown as their glyphs.
std::string_view cp437Glyph(uint8_t code);

}  // namespace pc
