/*
 * Finds the end of a block by comparing characters, not addresses, so a line reading exactly "EOF"
 * would end it too.
 */
#include "text_block.h"

#include <cstring>

bool isEndOfBlock(const char* entry) { return std::strcmp(entry, "EOF") == 0; }
