#pragma once

#include "file_spec.h"

// Room for each part of a split: no part of a text of up to 127 characters
// is longer than that, blank filling included.
constexpr int specPartSize = fileSpecSize;

// A specification text taken apart. The name is filled with blanks to 8
// characters and the extension to 3; longer ones stay whole.
struct SpecParts {
    char directory[specPartSize];
    char name[specPartSize];
    char extension[specPartSize];
};

// Splits `text` into directory part, name and extension at its first dot.
// Gives 0, or 1 with every part empty when the text is longer than 127
// characters and its parts would not fit.
int splitFileSpec(const char* text, SpecParts& parts);

// Removes the blank filling (and any other trailing characters that
// trimmedLength ignores) from the name and the extension.
void trimSpecParts(SpecParts& parts);
