#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pc/host/files/host_folder.h"

namespace pc {

// The names in the host folders DOS looks into, as DOS keeps directory
// sectors in its buffers: a folder is read once, then follows the files DOS
// itself creates and deletes, for DOS takes itself for the only writer of
// its disks. What another writer changes meanwhile can only make DOS pick
// another spelling of a name. Everything is forgotten when the program
// waits for a key, as the user may change a disk then.
class FolderListings {
public:
    // The entry of `folder` that is `wanted` without regard to case: the
    // exact spelling first, else the first in name order, so the choice
    // never varies.
    std::optional<std::string> match(HostFolder& folder, std::string_view wanted);

    void added(HostFolder& folder, const std::string& name);
    void removed(HostFolder& folder, const std::string& name);
    void forget() { listings_.clear(); }

private:
    std::vector<std::string>& listing(HostFolder& folder);

    std::unordered_map<std::string, std::vector<std::string>> listings_;
};

}  // namespace pc
