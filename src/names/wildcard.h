#pragma once

// Room for a target name: 127 characters and the terminator.
constexpr int targetNameSize = 128;

// 1 when the candidate's name and extension match the pattern FileSpec.
int specMatches(const char* pattern, const char* candidate);

// Blanks become underscores, up to the trimmed end. Gives the trimmed length.
int blanksToUnderscores(char* text);

// The DOS path for `candidate` under the destination FileSpec.
void buildTargetName(const char* destination, const char* candidate, char* target);
