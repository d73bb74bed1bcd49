/*
 * Formats the --list output, one line per decoded directory entry and a closing count of free
 * granules.
 */
#include "entry_listing.h"

#include "cocofs/granule_chain.h"
#include "platform/runtime.h"

namespace {
constexpr uint8_t asciiFile = 0xFF;
}

void printListingLine(const DecodedEntry& entry, int damaged)
{
    // Padding to 8 and 3 places keeps the following columns aligned.
    platform::print("%-8s %-3s  %u  %c  %d  %ld bytes%s\n", entry.name, entry.extension, unsigned{entry.fileType},
                    entry.asciiFlag == asciiFile ? 'A' : 'B', chainGranules(entry.chain), long{entry.fileSize},
                    damaged == 1 ? "  damaged" : "");
}

void printFreeGranules() { platform::print("%d free granules\n", freeGranules()); }
