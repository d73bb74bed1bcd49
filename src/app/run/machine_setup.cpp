#include "machine_setup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/disk_map/map_file.h"
#include "pc/host/files/host_folder.h"
#include "pc/host/files/safe_text.h"
#include "pc/host/files/unique_fd.h"

namespace app {

namespace {

// The file that already has this path, if any.
std::optional<pc::FileIdentity> fileAt(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return pc::FileIdentity{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
}

// The drive letter whose image is `file`, or 0.
char driveHolding(const pc::MachineConfig& config, const std::optional<pc::FileIdentity>& file)
{
    for (size_t drive = 0; drive < config.imageFiles.size(); ++drive) {
        if (file && config.imageFiles[drive] == file) return static_cast<char>('A' + drive);
    }
    return 0;
}

// Made before the run, so that a bad name is a start-up error; never over
// an image of the run.
bool createScreenLog(const pc::MachineConfig& config, const std::string& path, std::string& error)
{
    if (const char drive = driveHolding(config, fileAt(path))) {
        error = "--screen-log=" + path + ": it is the image in drive " + drive + ":";
        return false;
    }
    const pc::UniqueFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (file.get() >= 0) return true;
    error = "--screen-log=" + path + ": cannot create the file: " + std::strerror(errno);
    return false;
}

// The map takes a plain file's place and never that of an image it reads.
bool checkMapPlace(const Settings& settings, std::string& error)
{
    if (!checkMapTarget(settings.diskMap, error)) return false;
    if (driveHolding(settings.machine, fileAt(settings.diskMap)) == 0) return true;
    error = "--map=" + settings.diskMap + ": the file is a disk image of this run";
    return false;
}

// Loads the image of `path` into floppy drive `drive` of `config`.
bool loadDrive(pc::MachineConfig& config, size_t drive, const std::string& path, const pc::DriveChoice& choice,
               std::vector<std::string>& notes, std::string& error)
{
    std::string note;
    pc::FileIdentity image;
    std::optional<pc::FloppyDisk> disk = pc::loadDriveImage(path, choice, note, image, error);
    if (!disk) return false;
    if (!note.empty()) notes.push_back(note);
    config.floppies[drive] = std::move(disk);
    config.imageFiles[drive] = image;
    return true;
}

// Mounts `folder` as drive `letter`.
bool mountFolder(pc::MachineConfig& config, char letter, const std::string& folder, std::string& error)
{
    if (config.drives.mount(letter, folder, error)) return true;
    error = std::string("--mount=") + letter + ":" + folder + ": " + error;
    return false;
}

// Makes `currentPath` (empty: C:\) current.
bool setCurrentDirectory(pc::MachineConfig& config, const std::string& currentPath, std::string& error)
{
    if (config.drives.setCurrent(currentPath.empty() ? "C:\\" : currentPath, error)) return true;
    error = "--current=" + error;
    return false;
}

}  // namespace

bool prepareRun(Settings& settings, std::string& tail, std::string& error)
{
    std::vector<std::string> notes;
    if (!buildCommandTail(settings.dosArguments, tail, error) || !setUpMachine(settings, notes, error)) return false;
    for (const std::string& note : notes) std::fprintf(stderr, "trovalix: %s\n", pc::safeText(note).c_str());
    return true;
}

bool setUpMachine(Settings& settings, std::vector<std::string>& notes, std::string& error)
{
    pc::MachineConfig& config = settings.machine;
    for (size_t drive = 0; drive < settings.imagePaths.size(); ++drive) {
        const std::optional<std::string>& path = settings.imagePaths[drive];
        if (path && !loadDrive(config, drive, *path, settings.driveChoices[drive], notes, error)) return false;
    }
    if (!settings.diskMap.empty() && !checkMapPlace(settings, error)) return false;
    for (const FolderMount& mount : settings.mounts) {
        if (!mountFolder(config, mount.letter, mount.folder, error)) return false;
    }
    // Each image of a batch mounts its own C: and sets the current directory on it.
    if (!settings.batch.imageList.empty()) return true;
    if (!mountsDriveC(settings)) {
        const std::unique_ptr<char, decltype(&std::free)> path(::getcwd(nullptr, 0), &std::free);
        if (!path) {
            error = std::string("cannot tell the path of the working folder: ") + std::strerror(errno);
            return false;
        }
        std::shared_ptr<pc::HostFolder> working = pc::openWorkingFolder(path.get(), error);
        if (!working || !config.drives.mount('C', std::move(working), error)) return false;
    }
    if (!config.presenter.screenLog.empty() && !createScreenLog(config, config.presenter.screenLog, error))
        return false;
    return setCurrentDirectory(config, settings.currentPath, error);
}

}  // namespace app
