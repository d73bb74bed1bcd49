#pragma once

#include "cocofs/dir_entry.h"

// One line of --list for a matching entry, in Disk BASIC's DIR columns:
// name, extension, type, A or B, granules; then the size, and `damaged`
// for an entry that a copy would skip.
void printListingLine(const DecodedEntry& entry, int damaged);

// The line after the entries: the free granules of the GranuleTable.
void printFreeGranules();
