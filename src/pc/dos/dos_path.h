#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dos_drives.h"
#include "folder_listings.h"

namespace pc {

// Where a DOS file path leads on the host. Every path stays inside its
// drive's host folder: ".." stops at the root as DOS does, and a symbolic
// link is followed only when it points inside the root, never at the last
// component.
struct HostFile {
    int drive = 0;
    std::shared_ptr<HostFolder> folder;  // the host folder that holds the file
    std::string hostName;                // the host entry that matches without regard to case, else the DOS name
    bool exists = false;                 // a host entry of that name exists (of any kind)
    std::string device;                  // the reserved device the name stands for (CON, NUL, ...), else empty

    // Where the file lies on the host, whichever way DOS reached its folder.
    std::string hostPath() const { return folder->where() + "/" + hostName; }
    // The same file told apart without asking the host its path.
    std::string placeKey() const { return folder->key() + "/" + hostName; }
};

// Resolves a file path as INT 21h 3Ch and 41h take it: an optional drive,
// "\" or "/" between names, relative to the drive's current directory,
// 8.3 names upper-cased (longer parts cut, as DOS cuts them); folders are
// looked into through `listings`. 0, or the DOS error (path not found for a
// bad name or a missing folder).
uint16_t resolveFilePath(const DosDrives& drives, FolderListings& listings, std::string_view dosPath, HostFile& file);
// The same, with the reason for a failure in words, for a host note.
uint16_t resolveFilePath(const DosDrives& drives, FolderListings& listings, std::string_view dosPath, HostFile& file,
                         std::string& trouble);

// Resolves a directory path the same way; gives the drive and the directory
// in the form INT 21h 47h reports (upper case, no drive, no leading "\").
uint16_t resolveDirectoryPath(const DosDrives& drives, std::string_view dosPath, int& drive, std::string& directory);

}  // namespace pc
