#pragma once
#include "common/text_block.h"

extern const char* const usageText[];

// Prints each line of the block with a line feed, up to its "EOF" entry.
void printTextBlock(TextBlock block);
