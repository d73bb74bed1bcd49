/*
 * Decides whether a DOS copy request reads from an OS-9 disk, and if so lists or copies that disk
 * here in place of the program. runOnOs9Disk parses the arguments, picks the floppy, opens the
 * volume and walks its tree, then passes both to listing or copying. An empty outcome hands the
 * run back to the program, while a disk that was to be read as OS-9 and cannot be opened ends the
 * run with a status of its own. Result lines go through io.out, remarks about the disk through
 * io.note.
 */
#include "os9_run.h"

#include <algorithm>
#include <cctype>
#include <csignal>

#include "detection.h"
#include "directory_walk.h"
#include "os9_arguments.h"
#include "os9_copy.h"
#include "os9_listing.h"
#include "os9_names.h"

namespace os9 {

namespace {

constexpr int statusDone = 0;
constexpr int statusNotAll = 2;
constexpr int statusBreak = 130;

// A DOS name of a folder is the host folder of that name in any case.
std::shared_ptr<pc::HostFolder> openDosFolder(pc::HostFolder& folder, const std::string& name)
{
    // The exact spelling is tried first, so on a host that holds both Out and OUT the one named is
    // opened.
    if (std::shared_ptr<pc::HostFolder> exact = folder.openFolder(name)) return exact;
    for (const std::string& entry : folder.list()) {
        // The sizes must be equal before std::equal runs, as it reads as many characters from name
        // as entry has.
        if (entry.size() == name.size() && std::equal(entry.begin(), entry.end(), name.begin(), [](char a, char b) {
                return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
            })) {
            return folder.openFolder(entry);
        }
    }
    return nullptr;
}

std::string driveName(int drive) { return std::string(1, static_cast<char>('A' + drive)) + ":"; }

// The disk as OS-9 reads it when it is to be read so; empty when the
// program is to run.
std::optional<Volume> os9VolumeOf(const pc::FloppyDisk& disk, const std::string& drive, const RunChoices& choices,
                                  const RunIo& io, bool& refused)
{
    const auto& note = io.note;
    using Choice = RunChoices::FileSystem;
    if (choices.fileSystem == Choice::rsdos) {
        if (choices.fileSystemGiven) note(drive + " read as an RS-DOS disk (--filesystem=rsdos)");
        return std::nullopt;
    }
    std::string problem;
    // A forced OS-9 choice skips detection, so a disk the detector would place elsewhere still
    // gets its try at openVolume.
    const FileSystem found = choices.fileSystem == Choice::os9 ? FileSystem::os9 : detectFileSystem(disk);
    if (found == FileSystem::os9) {
        std::optional<Volume> volume = openVolume(disk, problem);
        if (volume) {
            note(drive + " holds an OS-9 disk \"" + printable(volume->id.volumeName) + "\" of " +
                 std::to_string(volume->id.totalSectors) + " sectors");
            return volume;
        }
        note(drive + " is not an OS-9 disk: " + problem);
        // Tells this empty result from the others: the caller ends the run instead of handing it
        // to the program.
        refused = true;
        return std::nullopt;
    }
    // Without a choice on the command line the program takes over silently.
    if (choices.fileSystemGiven) {
        note(drive +
             (found == FileSystem::rsdos ? " holds an RS-DOS disk" : " holds neither an RS-DOS nor an OS-9 disk"));
    }
    return std::nullopt;
}

RunOutcome listing(const Volume& volume, const std::vector<TreeEntry>& tree, const std::string& source,
                   const DosRequest& request, const RunIo& io)
{
    const ListingResult result = listTree(volume, tree, source, request.pattern, io.out);
    if (!result.matched) io.out("\nNo file matching " + source + request.pattern + " found!\n");
    // Status 0 needs a matching file and no damage, including a readable allocation map. The
    // counts stay 0 because a listing copies nothing.
    return {result.matched && !result.damaged ? statusDone : statusNotAll, 0, 0};
}

RunOutcome copying(const Volume& volume, const std::vector<TreeEntry>& tree, const RunDrives& drives,
                   const DosRequest& request, const RunChoices& choices, const RunIo& io)
{
    const auto& print = io.out;
    CopyJob job;
    job.source = driveName(request.sourceDrive);
    job.pattern = request.pattern;
    job.targetName = targetText(request);
    job.textLineEnds = choices.textLineEnds;
    job.crlf = choices.crlf;
    job.noClobber = choices.noClobber;
    // A slot without an image file has no identity to put on the keep list.
    for (const std::optional<pc::FileIdentity>& image : drives.images) {
        if (image) job.keep.push_back(*image);
    }
    job.breakSeen = io.breakSeen;
    // The count lives inside the lambda and runs on over all files of the job: with stopAt 3 the
    // third call raises SIGSTOP, before that write has begun.
    job.beforeWrite = [stopAt = choices.stopAtWrite, count = uint32_t{0}]() mutable {
        if (stopAt != 0 && ++count == stopAt) std::raise(SIGSTOP);
    };
    job.print = print;
    if (drives.drives.exists(request.targetDrive)) job.target = drives.drives.folder(request.targetDrive);
    // Each name is looked up in the folder opened before it. The first one that cannot be opened
    // leaves target null, which ends the loop and is reported below, as is a drive that does not
    // exist.
    for (size_t i = 0; i < request.targetFolders.size() && job.target; ++i) {
        job.target = openDosFolder(*job.target, request.targetFolders[i]);
    }
    if (!job.target) {
        print("\nCannot open the destination " + job.targetName + "\n");
        return {statusNotAll, 0, 0};
    }
    const CopyResult result = copyTree(volume, tree, job);
    if (result.stopped) {
        print("\n\n^C detected!\nAborting!\n");
        // A break adds one to the failures that copyTree counted: 4 copied and 1 failed come back
        // as 4 and 2.
        return {statusBreak, result.copied, result.failed + 1};
    }
    if (!result.matched) print("\nNo file matching " + job.source + request.pattern + " found!\n");
    return {result.matched && result.failed == 0 ? statusDone : statusNotAll, result.copied, result.failed};
}

}  // namespace

std::optional<RunOutcome> runOnOs9Disk(const RunDrives& drives, const std::vector<std::string>& dosArguments,
                                       const RunChoices& choices, const RunIo& io)
{
    const std::optional<DosRequest> request = parseDosRequest(dosArguments, drives.drives);
    // Must come before the index below, where a negative drive cast to size_t would become a huge
    // number. Drive 2, which is C:, lies past the two floppies and is left to the program.
    if (!request || request->sourceDrive < 0 || request->sourceDrive >= static_cast<int>(drives.floppies.size()))
        return std::nullopt;
    const std::optional<pc::FloppyDisk>& disk = drives.floppies[static_cast<size_t>(request->sourceDrive)];
    if (!disk) return std::nullopt;
    const std::string source = driveName(request->sourceDrive);
    bool refused = false;
    const std::optional<Volume> volume = os9VolumeOf(*disk, source, choices, io, refused);
    // Tested before the empty volume, since a refused disk leaves the volume empty too and would
    // otherwise go on to the program.
    if (refused) return RunOutcome{statusNotAll, 0, 0};
    if (!volume) return std::nullopt;
    const std::vector<TreeEntry> tree = walkTree(*volume);
    return choices.list ? listing(*volume, tree, source, *request, io)
                        : copying(*volume, tree, drives, *request, choices, io);
}

}  // namespace os9
