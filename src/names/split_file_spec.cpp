/*
 * Cuts a specification into parts by position: the first dot ends the name, and the nearest
 * separator before it ends the directory part. For B:GAME.BAS the dot is at 6, so the name runs
 * from 2 to 5, with B: in front and BAS behind. trimSpecParts is a second step for callers that
 * need the parts without filling.
 */
#include "split_file_spec.h"

#include <cstring>

#include "trimmed_length.h"

namespace {

constexpr int nameWidth = 8;
constexpr int extensionWidth = 3;
constexpr int maxTextLength = specPartSize - 1;

bool isSeparator(char c) { return c == ':' || c == '\\' || c == '/'; }

// Copies `length` characters from `from`, then blanks up to `width`.
void copyFilled(char* part, const char* from, int length, int width)
{
    std::memcpy(part, from, static_cast<size_t>(length));
    int end = length;
    while (end < width) part[end++] = ' ';
    part[end] = '\0';
}

void clearParts(SpecParts& parts)
{
    parts.directory[0] = '\0';
    parts.name[0] = '\0';
    parts.extension[0] = '\0';
}

int firstDot(const char* text, int length)
{
    const void* dot = std::memchr(text, '.', static_cast<size_t>(length));
    return dot == nullptr ? -1 : static_cast<int>(static_cast<const char*>(dot) - text);
}

// The name ends at `nameEnd`; it starts behind the nearest separator in
// front of it, except that the text's first character is never one.
int nameStart(const char* text, int nameEnd)
{
    int q = nameEnd;
    while (q != 0 && !isSeparator(text[q])) --q;
    return q > 0 ? q + 1 : 0;
}

void cutToTrimmedLength(char* text) { text[trimmedLength(text)] = '\0'; }

}  // namespace

int splitFileSpec(const char* text, SpecParts& parts)
{
    // Cleared first, so both early returns leave empty texts.
    clearParts(parts);
    const int length = trimmedLength(text);
    if (length > maxTextLength) return 1;
    if (length == 0) return 0;

    const int dot = firstDot(text, length);
    const int nameEnd = dot >= 0 ? dot - 1 : length - 1;
    if (dot >= 0) {
        copyFilled(parts.extension, text + dot + 1, length - dot - 1, extensionWidth);
    } else {
        copyFilled(parts.extension, text, 0, extensionWidth);
    }
    // A dot in front gives nameEnd -1, which nameStart must not use as an index.
    const int start = nameEnd < 0 ? 0 : nameStart(text, nameEnd);
    // For B: alone, start is nameEnd + 1, so nothing is copied and the name is all blanks.
    copyFilled(parts.name, text + start, nameEnd + 1 - start, nameWidth);
    copyFilled(parts.directory, text, start, 0);
    return 0;
}

void trimSpecParts(SpecParts& parts)
{
    cutToTrimmedLength(parts.name);
    cutToTrimmedLength(parts.extension);
}
