#pragma once

// Room for a target name: 127 characters and the terminator.
constexpr int targetNameSize = 128;

// Blanks become underscores, up to the trimmed end. Gives the trimmed length.
int blanksToUnderscores(char* text);

// Writes into `target` the DOS path for `candidate` under the destination
// FileSpec: its directory part, then its name pattern laid over the
// candidate's name and extension; a candidate without extension gives a
// name without the dot. Gives 0; or 1, after a message and with
// `target` empty, when the path would be longer than 127 characters.
int buildTargetName(const char* destination, const char* candidate, char* target);
