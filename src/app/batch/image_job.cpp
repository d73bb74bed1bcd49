/*
 * Runs one image from its file to its reported result. runImage finds the output place, loads the
 * disk, makes the image's folder and mounts it as C:, then tries the disk as OS-9 and, if it is
 * not one, runs the program on a DOS machine. What the run prints gathers in a LogConsole. Each
 * return goes through withLog, which writes the log first and then calls finished, so the status
 * passed on also tells of a log that failed.
 */
#include "image_job.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <unordered_set>

#include "app/hints/startup_hints.h"
#include "app/run/program_entry.h"
#include "pc/host/files/host_folder.h"
#include "pc/host/files/host_notes.h"
#include "pc/host/files/safe_text.h"
#include "pc/host/files/unique_fd.h"
#include "pc/host/terminal/console.h"
#include "pc/host/terminal/host_terminal.h"
#include "pc/host/terminal/keyboard.h"
#include "worker_signals.h"

namespace app {

namespace {

constexpr uint8_t enterKey = 0x0D;

// Handles 1 and 2 together, as a terminal shows them, and the host notes
// where standard error would have them.
class LogConsole : public pc::Console, public pc::HostNotes {
public:
    void write(int, std::span<const uint8_t> bytes) override { pc::appendConsoleText(bytes, text); }
    void note(std::string_view line) override { text += "trovalix: " + pc::safeText(line) + "\n"; }
    std::string text;
};

// Nobody types in a batch: every key wait ends as Enter does.
class NoInput : public pc::KeySource {
public:
    std::optional<uint8_t> readKey() override { return enterKey; }
};

// For what must be seen on the batch's own standard error, such as a log that cannot be written;
// messages about the image itself go into its log.
void batchNote(const std::string& line) { pc::writeToHost(STDERR_FILENO, "trovalix: " + pc::safeText(line) + "\n"); }

// Where an image's folder and log go: the folder that holds them and the
// name in it. An image named without folders has --into itself as the
// parent.
struct OutputPlace {
    // Borrowed, not owned: it is the batch's folder or one that OutputFolders holds. Below 0 the
    // folder could not be reached, and error says why.
    int parent = -1;
    std::shared_ptr<pc::HostFolder> host;  // the parent, for the log
    // Tells writeLog which set of known names applies, and runImage whether walking to the parent
    // again can help.
    bool inInto = false;
    std::string leaf;
    std::string error;
    const std::unordered_set<std::string>* seen = nullptr;  // see OutputFolders::Folder
};

// Splits the name at its last slash: "a/b/disk" reaches the folder "a/b" and has the leaf "disk",
// while "disk" alone goes straight into --into.
OutputPlace placeOf(const BatchCommon& common, OutputFolders& folders, const std::string& name)
{
    OutputPlace place;
    const size_t slash = name.rfind('/');
    place.leaf = slash == std::string::npos ? name : name.substr(slash + 1);
    if (slash == std::string::npos) {
        place.parent = common.intoFd;
        place.host = common.into;
        place.inInto = true;
        return place;
    }
    const OutputFolders::Folder& folder = folders.reach(name.substr(0, slash));
    place.parent = folder.fd;
    place.host = folder.host;
    place.error = folder.error;
    place.seen = folder.seen;
    return place;
}

// Put in place whole at its commit, as a DOS file is; never over the
// image, a link, a pipe or a device. A log whose name was free when the
// batch (in --into) or the worker (in a folder it did not make) first
// looked is not looked for first: the images were there before.
bool writeLog(const BatchCommon& common, const OutputPlace& place, const std::string& name, const ImageStamp& image,
              const std::string& text)
{
    const std::string logName = place.leaf + ".log";
    const std::string shown = name + ".log";
    // A folder without a set of seen names counts as unknown, not as free.
    const bool seenFree = place.inInto ? common.namesInInto.count(logName) == 0
                                       : place.seen != nullptr && place.seen->count(logName) == 0;
    const pc::NameSeen seen = seenFree ? pc::NameSeen::free : pc::NameSeen::unknown;
    pc::ReplacedFile replaced;
    int error = 0;
    std::unique_ptr<pc::HostFileWriter> writer = place.host->createFile(logName, replaced, error, seen);
    if (!writer) {
        batchNote(shown + ": cannot write the log: " +
                  (error == EACCES ? "something that is no plain file has the name" : std::strerror(error)));
        return false;
    }
    // Compared by device and inode, so the image is recognised under another path too. This has to
    // come before the commit, which would put the log in the image's place.
    if (replaced.exists && replaced.identity == pc::FileIdentity{image.device, image.inode}) {
        batchNote(shown + ": cannot write the log: it is the image itself");
        return false;
    }
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    error = writer->write(bytes);
    if (error == 0) error = writer->commit(true);
    if (error != 0) batchNote(shown + ": cannot write the log: " + std::strerror(error));
    return error == 0;
}

using Finished = std::function<void(const ImageResult&)>;

// Takes the result by value to raise its status when the log fails; max keeps a status that was
// already higher. The outcome is left as it was.
void withLog(const BatchCommon& common, ImageResult result, const OutputPlace& place, const std::string& name,
             const std::string& text, const Finished& finished)
{
    // Lives until the function returns, so it spans both the log and the call to finished.
    const EndingSignalsWait untilSent;
    // With no folder to hold a log, the text is dropped and only the reason goes to standard
    // error.
    if (place.parent < 0) {
        batchNote(place.error);
        result.status = std::max(result.status, statusStartupError);
    } else if (!writeLog(common, place, name, result.stamp, text)) {
        result.status = std::max(result.status, statusLogFailed);
    }
    finished(result);
}

// Takes the stamp because writeLog needs it to recognise the image, even for a run that never
// started.
ImageResult unreadable(const ImageStamp& stamp)
{
    ImageResult result;
    result.status = statusStartupError;
    result.outcome = Outcome::unreadable;
    result.stamp = stamp;
    return result;
}

// An OS-9 disk is copied as a single run copies it, into the image's log.
std::optional<ImageResult> os9Image(const BatchCommon& common, const pc::MachineConfig& config, bool pressBreak,
                                    LogConsole& console)
{
    const os9::RunDrives drives{config.floppies, config.imageFiles, config.drives};
    // The last function is asked whether to break. It is mutable because it owns a BreakState that
    // changes as it is asked; with pressBreak it answers yes every time.
    const os9::RunIo io{
        [&console](const std::string& text) { console.text += text; },
        [&console](const std::string& line) { console.note(line); },
        [pressBreak, breaks = pc::BreakState(0)]() mutable { return breaks.takeAtDosCall() || pressBreak; }};
    const std::optional<os9::RunOutcome> outcome =
        os9::runOnOs9Disk(drives, pc::splitCommandTail(common.commandTail), common.os9, io);
    // Not an OS-9 disk: the caller goes on to the DOS machine.
    if (!outcome) return std::nullopt;
    return ImageResult{outcome->status,
                       outcome->copied,
                       outcome->failed,
                       os9Outcome(outcome->status, outcome->copied, outcome->failed),
                       {}};
}

}  // namespace

// False has two meanings: stat failed and the stamp is untouched, or the path is no regular file
// and the stamp is filled in. A link is followed to its target.
bool stampOf(const std::string& path, ImageStamp& stamp)
{
    struct stat file {};
    if (::stat(path.c_str(), &file) != 0) return false;
    // The time is kept in nanoseconds: 5 s and 7 ns become 5000000007.
    stamp = ImageStamp{static_cast<uint64_t>(file.st_dev), static_cast<uint64_t>(file.st_ino),
                       static_cast<uint64_t>(file.st_size),
                       static_cast<int64_t>(file.st_mtim.tv_sec) * 1000000000 + file.st_mtim.tv_nsec};
    return S_ISREG(file.st_mode);
}

void runImage(const BatchCommon& common, OutputFolders& folders, const std::string& imagePath, const std::string& name,
              bool pressBreak, const Finished& finished)
{
    OutputPlace place = placeOf(common, folders, name);
    ImageStamp stamp;
    // A pipe or a device would block the worker or never end.
    if (!stampOf(imagePath, stamp)) {
        // stampOf fills the stamp before it turns down a pipe or a device, so an inode here means
        // that stat worked. Otherwise errno is still the one stat set.
        const std::string why = stamp.inode != 0 ? "not a plain file" : std::strerror(errno);
        return withLog(common, unreadable(stamp), place, name,
                       "trovalix: " + pc::safeText(imagePath) + ": cannot open image: " + why + "\n", finished);
    }
    std::string error;
    std::string note;
    pc::FileIdentity image;
    std::optional<pc::FloppyDisk> disk;
    // Caught here, a lack of memory becomes this image's own error and is written to its log.
    try {
        disk = pc::loadDriveImage(imagePath, common.driveA, note, image, error);
    } catch (const std::bad_alloc&) {
        error = imagePath + ": not enough memory to load the image";
    }
    if (!disk)
        return withLog(common, unreadable(stamp), place, name, "trovalix: " + pc::safeText(error) + "\n", finished);
    if (place.parent < 0) return withLog(common, unreadable(stamp), place, name, "", finished);
    // Taken now because the disk is moved into the machine's configuration further down.
    const DiskSurvey survey = surveyDisk(*disk);
    bool made = false;
    pc::UniqueFd folder = openFolderIn(place.parent, place.leaf, error, &made);
    // Only a parent below --into is tried again; --into itself is held open for the whole batch.
    if (folder.get() < 0 && !place.inInto) {
        // The held parent may be gone since: walked to again.
        folders.forget();
        // The descriptor and the set of names in place came from the folders just forgotten, so
        // they are looked up anew before use.
        place = placeOf(common, folders, name);
        if (place.parent < 0) return withLog(common, unreadable(stamp), place, name, "", finished);
        folder = openFolderIn(place.parent, place.leaf, error, &made);
    }
    if (folder.get() < 0) {
        batchNote(name + ": cannot make the folder: " + error);
        ImageResult result = unreadable(stamp);
        result.outcome = Outcome::writeFailed;
        return withLog(common, result, place, name,
                       "trovalix: " + pc::safeText(name) + ": cannot make the folder: " + error + "\n", finished);
    }
    // A copy, since common also serves the images that follow.
    pc::MachineConfig config = common.machine;
    config.floppies[0] = std::move(disk);
    config.imageFiles[0] = image;
    ImageResult result;
    result.stamp = stamp;
    // C: is mounted first because the current path may lie on it, as the default "C:\" does.
    // release() hands the descriptor over to the mounted folder.
    if (!config.drives.mount('C', pc::adoptRootFolder(folder.release(), made), error) ||
        !config.drives.setCurrent(common.currentPath.empty() ? "C:\\" : common.currentPath, error)) {
        result.status = statusStartupError;
        result.outcome = Outcome::unreadable;
        return withLog(common, result, place, name, "trovalix: " + pc::safeText(error) + "\n", finished);
    }
    // This reaches the DOS machine only; os9Image gets pressBreak as an argument.
    if (pressBreak) config.breakAtDosCall = 1;
    config.presenter.hostTerminal = false;

    LogConsole console;
    if (!note.empty()) console.note(note);
    // Has to come before the configuration is moved into the machine, since the OS-9 run reads its
    // drives.
    if (std::optional<ImageResult> os9 = os9Image(common, config, pressBreak, console)) {
        // os9Image leaves the stamp empty; withLog needs it to recognise the image, and a later
        // --resume compares it.
        os9->stamp = stamp;
        return withLog(common, *os9, place, name, console.text, finished);
    }
    NoInput keys;
    RunFacts facts;
    facts.disk = survey;
    // The console is declared outside the try, so the log keeps what was printed before a fault.
    // bad_alloc is itself a std::exception and must be caught first to get its own message.
    try {
        pc::Machine machine(std::move(config), console, keys, console);
        CopyReport report;
        result.status = machine.run(programEntry(common.copy, &report), common.commandTail);
        const std::string hint = textCopyHint(common.copy, report);
        if (!hint.empty()) console.text += hint + "\n";
        const pc::Machine::FileCounts counts = machine.fileCounts();
        result.copied = counts.copied;
        result.failed = counts.failed;
        // Set only after run() has returned, so a machine that stopped by an exception does not
        // count as loaded.
        facts.loaded = true;
        facts.failed = counts.failed;
        facts.readsGivenUp = counts.readsGivenUp;
    } catch (const std::bad_alloc&) {
        console.text += "trovalix: the emulated PC stopped: not enough memory\n";
        result.status = statusStartupError;
    } catch (const std::exception& fault) {
        console.text += std::string("trovalix: the emulated PC stopped: ") + pc::safeText(fault.what()) + "\n";
        result.status = statusStartupError;
    }
    result.outcome = imageOutcome(facts);
    return withLog(common, result, place, name, console.text, finished);
}

}  // namespace app
