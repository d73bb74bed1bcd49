/*
 * Ties drive letters to host folders and keeps the current drive and a current directory for each
 * drive. mount fills the folders that exists and setCurrent then look at, so a drive from C: up
 * must be mounted before setCurrent takes it. A refused call returns false with its reason in
 * `error`, before any drive state changes.
 */
#include "dos_drives.h"

#include <algorithm>
#include <cctype>

namespace pc {

namespace {

// Gives 0 for 'a' or 'A' and 2 for 'C'; call it only after validLetter, as the result indexes
// arrays.
int driveIndex(char letter) { return std::toupper(static_cast<unsigned char>(letter)) - 'A'; }

bool validLetter(char letter) { return std::isalpha(static_cast<unsigned char>(letter)) != 0; }

}  // namespace

bool DosDrives::mount(char letter, const std::filesystem::path& folder, std::string& error)
{
    if (!validLetter(letter)) {
        error = std::string("not a drive letter: ") + letter;
        return false;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        error = folder.string() + ": not a folder";
        return false;
    }
    // Made absolute, so a later change of the process's working directory does not move the drive.
    folders_[static_cast<size_t>(driveIndex(letter))] = std::filesystem::absolute(folder, ec);
    return true;
}

bool DosDrives::exists(int drive) const
{
    // Drives 0 and 1 (A: and B:) exist even without a folder; the range test comes first, as it
    // guards the index.
    return drive >= 0 && drive < letters && (drive < 2 || folders_[static_cast<size_t>(drive)].has_value());
}

bool DosDrives::setCurrent(const std::string& dosPath, std::string& error)
{
    if (dosPath.size() < 2 || !validLetter(dosPath[0]) || dosPath[1] != ':') {
        error = dosPath + ": expected a drive and directory such as C:\\WORK";
        return false;
    }
    const int drive = driveIndex(dosPath[0]);
    if (!exists(drive)) {
        error = dosPath + ": drive " + static_cast<char>('A' + drive) + ": is not mounted";
        return false;
    }
    // "c:/work/" ends up as "WORK", and "C:\" as an empty string, the root. The leading slashes
    // must go: joined to the root folder below, a path starting with "/" would replace it.
    std::string directory = dosPath.substr(2);
    std::replace(directory.begin(), directory.end(), '/', '\\');
    while (!directory.empty() && directory.front() == '\\') directory.erase(directory.begin());
    while (!directory.empty() && directory.back() == '\\') directory.pop_back();
    std::transform(directory.begin(), directory.end(), directory.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (directory.size() > 63) {
        error = dosPath + ": a DOS directory path holds at most 63 characters";
        return false;
    }
    // The root needs no host folder, so a drive without one can still be made current there.
    if (!directory.empty()) {
        const auto& root = folders_[static_cast<size_t>(drive)];
        std::string hostForm = directory;
        std::replace(hostForm.begin(), hostForm.end(), '\\', '/');
        std::error_code ec;
        if (!root || hostForm.find("..") != std::string::npos ||
            !std::filesystem::is_directory(*root / hostForm, ec)) {
            error = dosPath + ": no such directory on drive " + static_cast<char>('A' + drive) + ":";
            return false;
        }
    }
    current_ = drive;
    directories_[static_cast<size_t>(drive)] = directory;
    return true;
}

}  // namespace pc
