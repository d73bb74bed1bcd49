/*
 * Maps DOS drive letters to host folders and remembers a current directory for each. A letter in
 * either case becomes an index, 0 for A:, that picks the slot in both arrays. Mounting by path
 * opens the folder and hands it to the other mount. setCurrent resolves against what is mounted,
 * so drives from C: on must be mounted first; a failed call changes no drive or directory.
 */
#include "dos_drives.h"

#include <cctype>

#include "dos_path.h"

namespace pc {

namespace {

int driveIndex(char letter) { return std::toupper(static_cast<unsigned char>(letter)) - 'A'; }

bool validLetter(char letter) { return std::isalpha(static_cast<unsigned char>(letter)) != 0; }

}  // namespace

bool DosDrives::mount(char letter, const std::string& folder, std::string& error)
{
    if (!validLetter(letter)) {
        error = std::string("not a drive letter: ") + letter;
        return false;
    }
    std::shared_ptr<HostFolder> root = openRootFolder(folder, error);
    return root && mount(letter, std::move(root), error);
}

bool DosDrives::mount(char letter, std::shared_ptr<HostFolder> root, std::string& error)
{
    if (!validLetter(letter)) {
        error = std::string("not a drive letter: ") + letter;
        return false;
    }
    // Mounting a letter again replaces its folder but keeps the drive's current directory.
    folders_[static_cast<size_t>(driveIndex(letter))] = std::move(root);
    return true;
}

bool DosDrives::exists(int drive) const
{
    // Indexes 0 and 1 pass without a folder, so folder() can be null for a drive that exists.
    return drive >= 0 && drive < letters && (drive < 2 || folders_[static_cast<size_t>(drive)] != nullptr);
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
    // A floppy drive without a folder has only its root.
    std::string directory;
    // Without a folder, "A:" and "A:\" pass and leave the directory empty, while "A:\WORK" is
    // refused.
    int resolvedDrive = drive;
    const bool found = folders_[static_cast<size_t>(drive)]
        ? resolveDirectoryPath(*this, dosPath, resolvedDrive, directory) == 0
        : dosPath.find_first_not_of("\\/", 2) == std::string::npos;
    if (!found) {
        error = dosPath + ": no such directory on drive " + static_cast<char>('A' + drive) + ":";
        return false;
    }
    if (directory.size() > 63) {
        error = dosPath + ": a DOS directory path holds at most 63 characters";
        return false;
    }
    current_ = drive;
    directories_[static_cast<size_t>(drive)] = directory;
    return true;
}

}  // namespace pc
