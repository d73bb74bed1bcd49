#pragma once

// An array of texts whose last entry is "EOF"; the entries before it are lines.
using TextBlock = const char* const*;

// True for the "EOF" entry that ends a block.
bool isEndOfBlock(const char* entry);
