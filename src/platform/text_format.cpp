#include "text_format.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// The text as it grows: bytes past the room are counted, not written, and
// one place is kept for the terminator.
struct Output {
    char* out;
    size_t room;
    size_t length = 0;

    void put(char c)
    {
        if (length + 1 < room) out[length] = c;
        ++length;
    }

    void put(const char* text, size_t count)
    {
        for (const char* const end = text + count; text != end; ++text) put(*text);
    }

    void pad(size_t count)
    {
        for (; count > 0; --count) put(' ');
    }
};

// A conversion this formatter does: flags, width, length and kind.
struct Conversion {
    bool leftAligned = false;
    size_t width = 0;
    bool isLong = false;
    char kind = 0;
};

// Reads the conversion at `at` (behind its %) and moves past it; false for
// any the C library must do.
bool readConversion(const char*& at, Conversion& conversion)
{
    if (*at == '-') {
        conversion.leftAligned = true;
        ++at;
    }
    for (; *at >= '0' && *at <= '9'; ++at) {
        if (conversion.width == 0 && *at == '0') return false;  // zero filling
        conversion.width = conversion.width * 10 + static_cast<size_t>(*at - '0');
        if (conversion.width > 1000) return false;
    }
    if (*at == 'l') {
        conversion.isLong = true;
        ++at;
    }
    conversion.kind = *at;
    switch (*at++) {
    case 'd':
    case 'u': return true;
    case 's':
    case 'c': return !conversion.isLong;
    case '%': return !conversion.isLong && !conversion.leftAligned && conversion.width == 0;
    default: return false;
    }
}

// The decimal digits of `value`, at the end of `digits`; their start.
char* decimal(unsigned long value, char* end)
{
    do {
        *--end = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return end;
}

void putField(Output& output, const Conversion& conversion, const char* text, size_t count)
{
    const size_t filling = conversion.width > count ? conversion.width - count : 0;
    if (!conversion.leftAligned) output.pad(filling);
    output.put(text, count);
    if (conversion.leftAligned) output.pad(filling);
}

// A number's digits, after a minus when it is `negative`.
void putNumber(Output& output, const Conversion& conversion, unsigned long magnitude, bool negative)
{
    char digits[24];
    char* const end = digits + sizeof digits;
    char* start = decimal(magnitude, end);
    if (negative) *--start = '-';
    putField(output, conversion, start, static_cast<size_t>(end - start));
}

void putSigned(Output& output, const Conversion& conversion, long value)
{
    // The magnitude taken unsigned, so that the least long has one too.
    const auto bits = static_cast<unsigned long>(value);
    putNumber(output, conversion, value < 0 ? 0ul - bits : bits, value < 0);
}

}  // namespace

int formatTextList(char* out, size_t room, const char* format, va_list args)
{
    va_list again;
    va_copy(again, args);
    Output output{out, room};
    for (const char* at = format; *at != '\0';) {
        // Lines are short: byte by byte beats a search and a copy.
        for (; *at != '%' && *at != '\0'; ++at) output.put(*at);
        if (*at == '\0') break;
        ++at;
        Conversion conversion;
        if (!readConversion(at, conversion)) {
            const int length = std::vsnprintf(out, room, format, again);
            va_end(again);
            return length;
        }
        switch (conversion.kind) {
        case '%': output.put('%'); break;
        case 'c': {
            const auto c = static_cast<char>(va_arg(args, int));
            putField(output, conversion, &c, 1);
            break;
        }
        case 's': {
            const char* text = va_arg(args, const char*);
            if (text == nullptr) text = "(null)";
            if (conversion.width == 0) {
                for (; *text != '\0'; ++text) output.put(*text);
            } else {
                putField(output, conversion, text, std::strlen(text));
            }
            break;
        }
        case 'd': putSigned(output, conversion, conversion.isLong ? va_arg(args, long) : va_arg(args, int)); break;
        default:
            putNumber(output, conversion, conversion.isLong ? va_arg(args, unsigned long) : va_arg(args, unsigned),
                      false);
            break;
        }
    }
    va_end(again);
    if (room > 0) out[std::min(output.length, room - 1)] = '\0';
    return static_cast<int>(output.length);
}

int formatText(char* out, size_t room, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = formatTextList(out, room, format, args);
    va_end(args);
    return length;
}

}  // namespace platform
