#pragma once

// 1 when `text` matches `pattern`, where "?" takes one character and "*"
// takes characters up to the first one equal to the pattern character
// behind it (all the rest, at least one, when it ends the pattern).
int wildcardMatch(const char* pattern, const char* text);

// 1 when the candidate's name and extension both match those of the
// pattern FileSpec; directory parts play no part. An extension of just "*"
// also takes an empty one.
int specMatches(const char* pattern, const char* candidate);
