#pragma once
#include <string>
#include <vector>

#include "detection.h"
#include "directory_walk.h"
#include "os9_copy.h"

namespace os9 {

struct ListingResult {
    bool matched = false;
    bool damaged = false;
};

// One line per folder and per matching file in tree order: path, size,
// attributes, last change; the damaged ones as reports; then the free
// space from the allocation map.
ListingResult listTree(const Volume& volume, const std::vector<TreeEntry>& tree, const std::string& source,
                       const std::string& pattern, const Print& print);

}  // namespace os9
