#include "image_job.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include "pc/host/files/host_notes.h"
#include "pc/host/files/unique_fd.h"
#include "pc/host/terminal/console.h"
#include "pc/host/terminal/host_terminal.h"
#include "pc/host/terminal/keyboard.h"

namespace pc {

namespace {

constexpr uint8_t enterKey = 0x0D;

// Handles 1 and 2 together, as a terminal shows them, and the host notes
// where standard error would have them.
class LogConsole : public Console, public HostNotes {
public:
    void write(int, std::span<const uint8_t> bytes) override { text += consoleText(bytes); }
    void note(std::string_view line) override { text += "trovalix: " + std::string(line) + "\n"; }
    std::string text;
};

// Nobody types in a batch: every key wait ends as Enter does.
class NoInput : public KeySource {
public:
    std::optional<uint8_t> readKey() override { return enterKey; }
};

void writeLog(const std::filesystem::path& path, const std::string& text)
{
    const UniqueFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (file.get() >= 0) {
        writeToHost(file.get(), text);
        return;
    }
    std::fprintf(stderr, "trovalix: %s: cannot write the log: %s\n", path.c_str(), std::strerror(errno));
}

ImageResult startupError(const std::filesystem::path& log, const std::string& message)
{
    writeLog(log, "trovalix: " + message + "\n");
    return ImageResult{statusStartupError, 0, 0};
}

// An OS-9 disk is copied as a single run copies it, into the image's log.
std::optional<ImageResult> os9Image(const BatchCommon& common, const MachineConfig& config, bool pressBreak,
                                    LogConsole& console)
{
    const os9::RunDrives drives{config.floppies, config.imageFiles, config.drives};
    const os9::RunIo io{
        [&console](const std::string& text) { console.text += text; },
        [&console](const std::string& line) { console.note(line); },
        [pressBreak, breaks = BreakState(0)]() mutable { return breaks.takeAtDosCall() || pressBreak; }};
    const std::optional<os9::RunOutcome> outcome =
        os9::runOnOs9Disk(drives, splitCommandTail(common.commandTail), common.os9, io);
    if (!outcome) return std::nullopt;
    return ImageResult{outcome->status, outcome->copied, outcome->failed};
}

}  // namespace

ImageResult runImage(const BatchCommon& common, const std::string& imagePath, const std::string& name, bool pressBreak)
{
    const std::filesystem::path folder = common.into / name;
    const std::filesystem::path log = common.into / (name + ".log");
    std::string error;
    std::string note;
    FileIdentity image;
    std::optional<FloppyDisk> disk = loadDriveImage(imagePath, common.driveA, note, image, error);
    if (!disk) return startupError(log, error);
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
        return startupError(log, folder.string() + ": cannot make the folder: " + std::strerror(errno));
    }
    MachineConfig config = common.machine;
    config.floppies[0] = std::move(disk);
    config.imageFiles[0] = image;
    if (!config.drives.mount('C', folder.string(), error)) {
        return startupError(log, "--mount=C:" + folder.string() + ": " + error);
    }
    if (!config.drives.setCurrent(common.currentPath.empty() ? "C:\\" : common.currentPath, error)) {
        return startupError(log, "--current=" + error);
    }
    if (pressBreak) config.breakAtDosCall = 1;
    config.presenter.hostTerminal = false;

    LogConsole console;
    if (!note.empty()) console.note(note);
    if (std::optional<ImageResult> os9 = os9Image(common, config, pressBreak, console)) {
        writeLog(log, console.text);
        return *os9;
    }
    NoInput keys;
    ImageResult result;
    try {
        Machine machine(std::move(config), console, keys, console);
        result.status = machine.run(common.program, common.commandTail);
        const Machine::FileCounts counts = machine.fileCounts();
        result.copied = counts.copied;
        result.failed = counts.failed;
    } catch (const std::exception& fault) {
        console.text += std::string("trovalix: the emulated PC stopped: ") + fault.what() + "\n";
        result.status = statusStartupError;
    }
    writeLog(log, console.text);
    return result;
}

}  // namespace pc
