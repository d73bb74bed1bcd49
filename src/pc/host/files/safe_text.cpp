/*
 * Turns raw bytes into printable text in one pass from the front: each step copies a character or
 * writes its escape, then drops the bytes it took. Bytes from 0x80 up go through a strict UTF-8
 * decoder; when it answers 0, one byte is escaped and the scan resumes at the next.
 */
#include "safe_text.h"

#include <cstdint>

namespace pc {

namespace {

// The length of the UTF-8 character at the start of `bytes`, 0 when it is
// none or is a C1 control (U+0080 to U+009F), which some terminals obey.
size_t utf8Length(std::string_view bytes)
{
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    // Read without a size check, so `bytes` must not be empty.
    const uint8_t lead = byte(0);
    size_t length = 0;
    uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    // A character cut off by the end of the input is refused before its missing bytes are read.
    if (bytes.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3Fu);
    }
    // E0 80 AF would decode to 0x2F, a slash in three bytes; two-byte overlongs are already
    // excluded by starting at C2.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (overlong || surrogate || code > 0x10FFFF || code < 0xA0) return 0;
    return length;
}

}  // namespace

std::string safeText(std::string_view bytes, TextUse use)
{
    static const char hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const auto b = static_cast<uint8_t>(bytes.front());
        size_t taken = 1;
        if (b == '\t') {
            text += "\\t";
        } else if (b == '\n') {
            text += "\\n";
        } else if (b == '\r') {
            text += "\\r";
        } else if (b == '\\' && use == TextUse::field) {
            text += "\\\\";
        } else if (b >= 0x20 && b < 0x7F) {
            text += static_cast<char>(b);
        } else if (const size_t length = b >= 0x80 ? utf8Length(bytes) : 0; length != 0) {
            text.append(bytes.substr(0, length));
            taken = length;
        } else {
            // High half first: 0x1B becomes \x1b.
            text += "\\x";
            text += hex[b >> 4];
            text += hex[b & 15];
        }
        bytes.remove_prefix(taken);
    }
    return text;
}

}  // namespace pc
