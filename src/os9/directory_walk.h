#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "detection.h"
#include "file_descriptor.h"

namespace os9 {

// One file or folder of the tree, or what stood in its place and why it is
// left out.
struct TreeEntry {
    std::vector<std::string> parts;  // the names from the root down
    std::string path;                // "/" and the names, printable
    FileDescriptor descriptor;
    bool directory = false;
    std::string damage;  // not empty: the entry is skipped for this reason
};

// Folders deeper than this are left out: no disk needs them, and the host's
// paths would not hold them.
constexpr size_t deepestFolder = 64;

// Every entry from the root down, each folder followed by what it holds, in
// the order its directory stores them. Each sector is claimed by one file at
// most, so the walk reads at most the disk's sectors once, ends on any
// disk, and a folder that holds an ancestor or sectors that two files share
// are reported and skipped.
std::vector<TreeEntry> walkTree(const Volume& volume);

}  // namespace os9
