#pragma once
#include <array>
#include <memory>
#include <string>

#include "pc/host/files/host_folder.h"

namespace pc {

// The DOS drive letters: floppy drives A: and B: always exist (the BIOS reads
// their images); any letter can also stand for a host folder, where DOS
// files are written. Each drive has its own current directory.
class DosDrives {
public:
    static constexpr int letters = 26;

    // Mounts the host folder `folder` as drive `letter` ('A' to 'Z'); the
    // folder must exist, and the drive keeps it open for the run.
    bool mount(char letter, const std::string& folder, std::string& error);
    // Mounts a folder of any kind, such as the tests' in-memory folders.
    bool mount(char letter, std::shared_ptr<HostFolder> root, std::string& error);

    // Makes `dosPath` (such as C:\WORK) the current drive and directory.
    bool setCurrent(const std::string& dosPath, std::string& error);

    int currentDrive() const { return current_; }  // 0 = A:
    bool exists(int drive) const;

    // The root folder of a drive; null when it has none.
    const std::shared_ptr<HostFolder>& folder(int drive) const { return folders_[static_cast<size_t>(drive)]; }

    // The current directory of a drive as DOS gives it: upper case, without
    // drive and leading backslash, empty at the root.
    const std::string& currentDirectory(int drive) const { return directories_[static_cast<size_t>(drive)]; }

private:
    std::array<std::shared_ptr<HostFolder>, letters> folders_;
    std::array<std::string, letters> directories_;
    int current_ = 2;
};

}  // namespace pc
