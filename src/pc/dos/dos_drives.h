#pragma once
#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace pc {

// The DOS drive letters: floppy drives A: and B: always exist (the BIOS reads
// their images); any letter can also stand for a host folder, where DOS
// files are written. Each drive has its own current directory.
class DosDrives {
public:
    static constexpr int letters = 26;

    // Mounts `folder` as drive `letter` ('A' to 'Z'); the folder must exist.
    bool mount(char letter, const std::filesystem::path& folder, std::string& error);

    // Makes `dosPath` (such as C:\WORK) the current drive and directory.
    bool setCurrent(const std::string& dosPath, std::string& error);

    int currentDrive() const { return current_; }  // 0 = A:
    bool exists(int drive) const;

    // The host folder of a drive, if it has one.
    const std::optional<std::filesystem::path>& folder(int drive) const { return folders_[static_cast<size_t>(drive)]; }

    // The current directory of a drive as DOS gives it: upper case, without
    // drive and leading backslash, empty at the root.
    const std::string& currentDirectory(int drive) const { return directories_[static_cast<size_t>(drive)]; }

private:
    std::array<std::optional<std::filesystem::path>, letters> folders_;
    std::array<std::string, letters> directories_;
    int current_ = 2;
};

}  // namespace pc
