#pragma once
#include <optional>
#include <string>
#include <vector>

#include "pc/dos/dos_drives.h"

namespace os9 {

// What the program's own command line asks of an OS-9 disk: the source
// drive and file pattern, the destination drive and folder.
struct DosRequest {
    int sourceDrive = 0;  // 0 = A:
    std::string pattern = "*.*";
    int targetDrive = 2;
    std::vector<std::string> targetFolders;  // below the drive's root, as DOS names them
};

// The request of `arguments` ([-q] [-w] [-s] [D:][PATTERN] [D:][\FOLDER\]),
// drives and folders not given taken from the current ones. Empty when the
// arguments ask for the program's help or an option it alone knows.
std::optional<DosRequest> parseDosRequest(const std::vector<std::string>& arguments, const pc::DosDrives& drives);

// The destination as DOS shows it, such as C:\OUT\.
std::string targetText(const DosRequest& request);

}  // namespace os9
