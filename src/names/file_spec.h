#pragma once

// Room for a FileSpec: 127 characters and the terminator.
constexpr int fileSpecSize = 128;

// Makes the normalised FileSpec of a command-line argument (or the empty
// text) into `spec`. Gives its length.
int parseFileSpec(const char* argument, char* spec);
