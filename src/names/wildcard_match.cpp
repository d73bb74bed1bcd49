#include "wildcard_match.h"

#include <cstring>

#include "split_file_spec.h"

int wildcardMatch(const char* pattern, const char* text)
{
    int i = 0;
    int j = 0;
    for (;;) {
        if (pattern[i] == '\0' && text[j] == '\0') return 1;
        if (pattern[i] == '\0' || text[j] == '\0') return 0;
        if (pattern[i] == '?') {
            ++i;
            ++j;
        } else if (pattern[i] == '*') {
            ++i;
            if (pattern[i] == '\0') return 1;
            // No backtracking: the star ends at the first match of the
            // character behind it, which is then taken as a plain one.
            while (text[j] != '\0' && text[j] != pattern[i]) ++j;
            if (text[j] == '\0') return 0;
            ++i;
            ++j;
        } else {
            if (text[j] != pattern[i]) return 0;
            ++i;
            ++j;
        }
    }
}

int specMatches(const char* pattern, const char* candidate)
{
    SpecParts wanted;
    SpecParts found;
    splitFileSpec(pattern, wanted);
    splitFileSpec(candidate, found);
    trimSpecParts(wanted);
    trimSpecParts(found);
    const int nameMatches = wildcardMatch(wanted.name, found.name);
    // A star can take no empty text, yet a file without extension must be
    // reachable: a whole-extension star takes it too.
    const bool takesAnyExtension = std::strcmp(wanted.extension, "*") == 0;
    const int extensionMatches =
        takesAnyExtension && found.extension[0] == '\0' ? 1 : wildcardMatch(wanted.extension, found.extension);
    return nameMatches == 1 && extensionMatches == 1 ? 1 : 0;
}
