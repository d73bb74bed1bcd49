/*
 * Makes the name of a copy by laying the destination's name pattern over the name of the file
 * found, behind the destination's directory part. Both specifications are split, trimmed and
 * joined again with a dot, so blank filling cannot disturb the matching. Each character goes
 * through one bounded append, and overflow is looked at once, at the end.
 */
#include "target_name.h"

#include "platform/runtime.h"
#include "platform/text_format.h"
#include "split_file_spec.h"
#include "trimmed_length.h"

namespace {

constexpr int maxTargetLength = targetNameSize - 1;
// Two parts of up to 127 characters, the dot and the NUL come to exactly 256.
constexpr int joinedSize = 2 * specPartSize;

// The target text as it grows; `overflow` is set instead of writing past
// the field.
struct TargetText {
    char* text;
    int length;
    bool overflow;
};

void append(TargetText& target, char c)
{
    // Stops one short of the field's size, which leaves room for the NUL written after each
    // character.
    if (target.length == maxTargetLength) {
        target.overflow = true;
        return;
    }
    target.text[target.length++] = c;
    target.text[target.length] = '\0';
}

void appendAll(TargetText& target, const char* text)
{
    for (; *text != '\0'; ++text) append(target, *text);
}

// The pattern's characters replace the source's at the same positions,
// counted across the dot.
void substitute(TargetText& target, const char* pattern, const char* source)
{
    // i walks the pattern and j the source. With *.BAK over GAME.BAS, the star copies GAME up to
    // the dot, then the dot and BAK replace .BAS one for one, giving GAME.BAK.
    int i = 0;
    int j = 0;
    while (pattern[i] != '\0') {
        if (pattern[i] == '?') {
            // With the source used up, a ? ends the name and the rest of the pattern is dropped.
            if (source[j] == '\0') return;
            append(target, source[j++]);
            ++i;
        } else if (pattern[i] == '*') {
            ++i;
            if (pattern[i] == '\0') {
                appendAll(target, source + j);
                return;
            }
            while (source[j] != '\0' && source[j] != pattern[i]) append(target, source[j++]);
        } else {
            append(target, pattern[i++]);
            // Past the source's end j stays put, so a literal pattern longer than the source is
            // still written.
            if (source[j] != '\0') ++j;
        }
    }
}

int refuse(const char* source, char* target)
{
    target[0] = '\0';
    platform::print("\nTarget name for %s is longer than %d characters!\n\a", source, maxTargetLength);
    return 1;
}

}  // namespace

int blanksToUnderscores(char* text)
{
    // Trailing blanks are filling and stay as they are; only those inside the text change, as in
    // MY GAME to MY_GAME.
    const int n = trimmedLength(text);
    for (int i = 0; i < n; ++i) {
        if (text[i] == ' ') text[i] = '_';
    }
    return n;
}

int buildTargetName(const char* destination, const char* candidate, char* target)
{
    SpecParts wanted;
    SpecParts found;
    splitFileSpec(destination, wanted);
    splitFileSpec(candidate, found);
    trimSpecParts(wanted);
    trimSpecParts(found);
    char pattern[joinedSize];
    char source[joinedSize];
    platform::formatText(pattern, sizeof pattern, "%s.%s", wanted.name, wanted.extension);
    platform::formatText(source, sizeof source, "%s.%s", found.name, found.extension);

    TargetText built{target, 0, false};
    target[0] = '\0';
    wanted.directory[trimmedLength(wanted.directory)] = '\0';
    appendAll(built, wanted.directory);
    substitute(built, pattern, source);
    if (built.overflow) return refuse(source, target);
    // A file without extension keeps none, rather than a name ending in a dot.
    if (found.extension[0] == '\0' && built.length > 0 && target[built.length - 1] == '.') {
        target[built.length - 1] = '\0';
    }
    return 0;
}
