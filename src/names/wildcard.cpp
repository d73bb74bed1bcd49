#include "wildcard.h"

#include <cstdio>

#include "trimmed_length.h"

// Stand-ins until wildcard matching is built: every file matches, and the
// target is the destination drive with the candidate's name.
int specMatches(const char*, const char*) { return 1; }

int blanksToUnderscores(char* text)
{
    int n = trimmedLength(text);
    for (int i = 0; i < n; ++i) {
        if (text[i] == ' ') text[i] = '_';
    }
    return n;
}

void buildTargetName(const char* destination, const char* candidate, char* target)
{
    std::snprintf(target, targetNameSize, "%c:%s", destination[0], candidate + 2);
}
