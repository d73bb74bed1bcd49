#pragma once

// Room for a FileSpec: 127 characters and the terminator.
constexpr int fileSpecSize = 128;

// Makes the normalised FileSpec of a command-line argument (or the empty
// text) into `spec`: directory part, name, dot and extension, upper case,
// with the current drive and directory when no directory part is typed.
// Gives its length; or -1, after a message and with `spec` empty, when the
// FileSpec would not fit its 127 characters.
int parseFileSpec(const char* argument, char* spec);
