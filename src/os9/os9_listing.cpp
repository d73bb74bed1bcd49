/*
 * Turns a walked OS-9 tree into text lines for a print callback, in the order of the vector, and
 * ends with the free space read from the volume itself.
 */
#include "os9_listing.h"

#include <cstdio>

#include "allocation_map.h"
#include "os9_names.h"

namespace os9 {

namespace {

std::string dateText(const std::array<uint8_t, 5>& date)
{
    char text[32];
    // The year byte counts from 1900, so the bytes 99, 3, 7, 14, 5 give 1999/03/07 14:05, and a
    // year byte of 100 runs on to 2000.
    std::snprintf(text, sizeof text, "%04d/%02u/%02u %02u:%02u", 1900 + date[0], unsigned{date[1]}, unsigned{date[2]},
                  unsigned{date[3]}, unsigned{date[4]});
    return text;
}

}  // namespace

ListingResult listTree(const Volume& volume, const std::vector<TreeEntry>& tree, const std::string& source,
                       const std::string& pattern, const Print& print)
{
    ListingResult result;
    for (const TreeEntry& entry : tree) {
        const bool matches = entry.directory || patternMatches(pattern, entry.parts.empty() ? "" : entry.parts.back());
        if (!entry.damage.empty()) {
            // A damaged file outside the pattern is passed over, while a damaged folder or an
            // entry without parts is reported whatever the pattern.
            if (!matches && !entry.parts.empty()) continue;
            print("Damaged OS-9 entry " + source + entry.path + " skipped: " + entry.damage + "!\n");
            result.damaged = true;
            continue;
        }
        if (!matches) continue;
        // Folders are printed but do not count, so a tree of folders alone leaves matched false.
        if (!entry.directory) result.matched = true;
        print(entry.path + "  " + std::to_string(entry.descriptor.size) + " bytes  " +
              attributeText(entry.descriptor.attributes) + "  " + dateText(entry.descriptor.modified) + "\n");
    }
    if (std::optional<FreeSpace> free = freeSpace(volume)) {
        print(std::to_string(free->clusters) + " free clusters, " + std::to_string(free->bytes) + " bytes\n");
    } else {
        print("The allocation map cannot be read\n");
        result.damaged = true;
    }
    return result;
}

}  // namespace os9
