/*
 * Turns the command line into Settings. parseSettings() walks the leading `--` arguments, finds
 * each in the table `rows` and calls that row's apply function, which checks the value and stores
 * it; what remains is kept as the DOS program's arguments. finish() then does the work that needs
 * the whole set: it loads the images, checks for conflicts, mounts the default C: and sets the
 * current directory. Functions that can fail return false with a message in `error`, and the first
 * failure ends the parse. The help text is made from the same table, so parser and help agree on
 * the names.
 */
#include "startup.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "pc/images/image_format.h"
#include "startup_hints.h"

namespace pc {

namespace {

// The DOS command tail has 128 bytes in the program's prefix; the length byte and the closing
// carriage return leave 126 for text.
constexpr size_t commandTailCapacity = 126;

// Succeeds only when the whole text is one number: "12x" fails, although `value` is then already
// 12. A minus sign is accepted, so callers check the range themselves; a plus sign, a leading
// blank or a number too large for long fails.
bool parseNumber(std::string_view text, int base, long& value)
{
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return ec == std::errc() && end == text.data() + text.size();
}

int floppyIndex(char letter)
{
    // toupper is undefined for negative values, which a plain char can hold, hence the cast.
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    return upper == 'A' ? 0 : upper == 'B' ? 1 : -1;
}

bool applyDrive(Settings& settings, int drive, const std::string& value)
{
    // Only the path is kept: --volume-a or --hdb-offset-a may still follow on the command line,
    // and loading needs them. A repeated --drive-a replaces the earlier one.
    settings.imagePaths[static_cast<size_t>(drive)] = value;
    return true;
}

bool applyDriveA(Settings& s, const std::string& v, std::string&) { return applyDrive(s, 0, v); }
bool applyDriveB(Settings& s, const std::string& v, std::string&) { return applyDrive(s, 1, v); }

bool applyVolume(Settings& settings, int drive, const std::string& value, std::string& error)
{
    long volume = 0;
    // The first failing test decides: text that is no number leaves `volume` at 0, which the range
    // alone would accept, so the parse result has to be checked too.
    if (!parseNumber(value, 10, volume) || volume < 0 || volume > 255) {
        error = std::string("--volume-") + static_cast<char>('a' + drive) + "=" + value +
            ": expected a volume from 0 to 255 (a side of a floppy image, a drive of an HDB-DOS image)";
        return false;
    }
    settings.driveChoices[static_cast<size_t>(drive)].volume = static_cast<int>(volume);
    return true;
}

bool applyVolumeA(Settings& s, const std::string& v, std::string& e) { return applyVolume(s, 0, v, e); }
bool applyVolumeB(Settings& s, const std::string& v, std::string& e) { return applyVolume(s, 1, v, e); }

bool applyHdbOffset(Settings& settings, int drive, const std::string& value, std::string& error)
{
    long sectors = 0;
    // Counted in sectors of 256 bytes, not in bytes: the 368640 of the message is 94371840 bytes,
    // 90 MiB into the image. The limit keeps the sector number within 32 bits.
    if (!parseNumber(value, 10, sectors) || sectors < 0 || sectors > 0xFFFFFFFFL) {
        error = std::string("--hdb-offset-") + static_cast<char>('a' + drive) + "=" + value +
            ": expected the 256-byte sector where HDB-DOS drive 0 starts, such as 368640";
        return false;
    }
    settings.driveChoices[static_cast<size_t>(drive)].hdbOffsetSectors = static_cast<uint64_t>(sectors);
    return true;
}

bool applyHdbOffsetA(Settings& s, const std::string& v, std::string& e) { return applyHdbOffset(s, 0, v, e); }
bool applyHdbOffsetB(Settings& s, const std::string& v, std::string& e) { return applyHdbOffset(s, 1, v, e); }

// Loads the image of each drive that has a path, with the choices collected for that drive. Runs
// after parsing, so the order of the settings on the command line does not matter. Stops at the
// first image that fails, leaving drives before it loaded.
bool loadImages(Settings& settings, std::string& error)
{
    for (size_t drive = 0; drive < settings.imagePaths.size(); ++drive) {
        const std::optional<std::string>& path = settings.imagePaths[drive];
        if (!path) {
            // A batch puts each image of its list in drive A: with these choices.
            const bool batchDrive = drive == 0 && !settings.batch.imageList.empty();
            // A choice with no image to apply it to is refused rather than dropped silently.
            // Volume 0 is the default, so an explicit --volume-b=0 without an image passes.
            if (!batchDrive &&
                (settings.driveChoices[drive].volume != 0 || settings.driveChoices[drive].hdbOffsetSectors)) {
                error = std::string("--volume-") + static_cast<char>('a' + drive) + " and --hdb-offset-" +
                    static_cast<char>('a' + drive) + " need an image in the drive (--drive-" +
                    static_cast<char>('a' + drive) + ")";
                return false;
            }
            continue;
        }
        std::string note;
        FileIdentity image;
        std::optional<FloppyDisk> disk = loadDriveImage(*path, settings.driveChoices[drive], note, image, error);
        if (!disk) return false;
        // A note is no error: the image is loaded and the text is kept in the settings.
        if (!note.empty()) settings.notes.push_back(note);
        settings.machine.floppies[drive] = std::move(disk);
        // The identity is used twice: screenLogIsNoImage() compares the log with it, and the
        // machine hands it to its DOS files as a file not to be written over.
        settings.machine.imageFiles[drive] = image;
    }
    return true;
}

// Refuses a screen log that is one of the loaded images, since the log is emptied when the run
// starts. Needs `imageFiles`, so it must run after loadImages().
bool screenLogIsNoImage(const Settings& settings, std::string& error)
{
    const std::string& log = settings.machine.presenter.screenLog;
    struct stat file {};
    // No log, or a log that cannot be looked up, counts as no clash.
    if (log.empty() || ::stat(log.c_str(), &file) != 0) return true;
    // Device and inode name the file itself, so an image reached by another path, a symbolic link
    // or a hard link is still recognised.
    const FileIdentity identity{static_cast<uint64_t>(file.st_dev), static_cast<uint64_t>(file.st_ino)};
    for (size_t drive = 0; drive < settings.machine.imageFiles.size(); ++drive) {
        // A drive without an image holds an empty optional, which equals no identity.
        if (settings.machine.imageFiles[drive] == identity) {
            error = "--screen-log=" + log + ": it is the image in drive " + static_cast<char>('A' + drive) + ":";
            return false;
        }
    }
    return true;
}

bool applyMount(Settings& settings, const std::string& value, std::string& error)
{
    // At least three characters, so "C:" without a folder is refused. The size test comes first,
    // which keeps the two index accesses in range.
    if (value.size() < 3 || value[1] != ':' || !std::isalpha(static_cast<unsigned char>(value[0]))) {
        error = "--mount=" + value + ": expected a drive letter, a colon and a folder, such as C:out";
        return false;
    }
    // "C:out" splits into drive 'C' and folder "out". On failure mount() leaves its reason in
    // `error`, and the setting is put in front of it.
    if (!settings.machine.drives.mount(value[0], value.substr(2), error)) {
        error = "--mount=" + value + ": " + error;
        return false;
    }
    // Remembered for two later decisions: finish() mounts the working folder as C: only when this
    // is unset, and checkBatch() refuses a mounted C: in a batch.
    if (std::toupper(static_cast<unsigned char>(value[0])) == 'C') settings.cMounted = true;
    return true;
}

bool applyCurrent(Settings& settings, const std::string& value, std::string&)
{
    // Kept as text until finish(), because the drive it names may be mounted by a later --mount.
    settings.currentPath = value;
    return true;
}

bool applyDosVersion(Settings& settings, const std::string& value, std::string& error)
{
    const size_t dot = value.find('.');
    long major = 0;
    long minor = 0;
    std::string minorDigits = dot == std::string::npos ? "" : value.substr(dot + 1);
    // A single digit after the dot means tens: 3.3 is DOS 3.30, so "3" becomes "30", while 3.31
    // stays 31. A third digit, as in 3.300, is refused below, as is a version without a dot.
    if (minorDigits.size() == 1) minorDigits += '0';
    if (dot == std::string::npos || !parseNumber(std::string_view(value).substr(0, dot), 10, major) ||
        minorDigits.size() != 2 || !parseNumber(minorDigits, 10, minor) || major > 255) {
        error = "--dos-version=" + value + ": expected a version such as 3.30";
        return false;
    }
    settings.machine.dosVersion = DosVersion{static_cast<uint8_t>(major), static_cast<uint8_t>(minor)};
    return true;
}

// DRIVE:TRACK:SECTOR:STATUS[:TIMES], the status in hexadecimal with an optional h.
bool applyDiskFault(Settings& settings, const std::string& value, std::string& error)
{
    std::vector<std::string_view> fields;
    std::string_view rest = value;
    // Cuts off a field at each colon; what is left after the last colon is added below the loop.
    // "A:17:3:10h:3" gives A, 17, 3, 10h and 3. The views point into `value`, which outlives them.
    for (size_t colon; (colon = rest.find(':')) != std::string_view::npos; rest.remove_prefix(colon + 1)) {
        fields.push_back(rest.substr(0, colon));
    }
    fields.push_back(rest);
    DiskFault fault;
    long track = 0, sector = 0, status = 0, times = 0;
    // The field count is not checked yet, so a short value gets an empty status here, which then
    // fails to parse.
    std::string_view statusText = fields.size() > 3 ? fields[3] : "";
    if (!statusText.empty() && (statusText.back() == 'h' || statusText.back() == 'H')) statusText.remove_suffix(1);
    // The order matters: the count of fields is tested first, and && stops there, so no missing
    // field is read. The drive is stored in `fault` along the way. The status is read in base 16,
    // so "10h" is 16; 0 is refused because it means success to the BIOS.
    const bool ok = (fields.size() == 4 || fields.size() == 5) && fields[0].size() == 1 &&
        (fault.drive = floppyIndex(fields[0][0])) >= 0 && parseNumber(fields[1], 10, track) &&
        parseNumber(fields[2], 10, sector) && parseNumber(statusText, 16, status) && track >= 0 && track <= 255 &&
        sector >= 0 && sector <= 255 && status > 0 && status <= 255 &&
        (fields.size() == 4 || (parseNumber(fields[4], 10, times) && times >= 0));
    if (!ok) {
        error = "--disk-fault=" + value + ": expected DRIVE:TRACK:SECTOR:STATUS[:TIMES], such as A:17:3:10h:3";
        return false;
    }
    fault.track = static_cast<int>(track);
    fault.sector = static_cast<int>(sector);
    fault.status = static_cast<uint8_t>(status);
    // Without the fifth field `times` keeps the default of DiskFault.
    if (fields.size() == 5) fault.times = static_cast<int>(times);
    settings.machine.diskFaults.push_back(fault);
    return true;
}

bool applyBreakAt(Settings& settings, const std::string& value, std::string& error)
{
    long call = 0;
    // Counting starts at 1 because 0 is the stored value for "no break". The upper limit fits the
    // 32-bit field.
    if (!parseNumber(value, 10, call) || call < 1 || call > 0xFFFFFFF) {
        error = "--break-at=" + value + ": expected the number of a DOS call, counted from 1";
        return false;
    }
    settings.machine.breakAtDosCall = static_cast<uint32_t>(call);
    return true;
}

bool applyVideoMode(Settings& settings, const std::string& value, std::string& error)
{
    // The text itself is compared, so "03" is refused, and std::stoi below sees only a single
    // digit and cannot throw.
    if (value != "3" && value != "1" && value != "7") {
        error = "--video-mode=" + value + ": expected 3 (80 x 25 colour), 1 (40 x 25 colour) or 7 (80 x 25 mono)";
        return false;
    }
    settings.machine.videoMode = static_cast<uint8_t>(std::stoi(value));
    return true;
}

// The file is made at once, so that a bad name is a start-up error; it is
// emptied only when the run starts, once it is known to be no image.
bool applyScreenLog(Settings& settings, const std::string& value, std::string& error)
{
    // Append mode creates a missing file but leaves the contents of an existing one alone, which
    // matters while the name could still be that of an image.
    std::ofstream file(value, std::ios::binary | std::ios::app);
    if (value.empty() || !file) {
        error = "--screen-log=" + value + ": cannot create the file: " + std::strerror(errno);
        return false;
    }
    settings.machine.presenter.screenLog = value;
    return true;
}

bool applyColour(Settings& settings, const std::string& value, std::string& error)
{
    if (value == "auto") {
        settings.machine.presenter.colour = ColourChoice::automatic;
    } else if (value == "always") {
        settings.machine.presenter.colour = ColourChoice::always;
    } else if (value == "never") {
        settings.machine.presenter.colour = ColourChoice::never;
    } else {
        error = "--color=" + value + ": expected auto, always or never";
        return false;
    }
    return true;
}

bool applyMemory(Settings& settings, const std::string& value, std::string& error)
{
    long kib = 0;
    // 512 KiB is the whole arena, from segment 2000h up to A000h, so a larger figure could not be
    // honoured.
    if (!parseNumber(value, 10, kib) || kib < 1 || kib > 512) {
        error = "--memory=" + value + ": expected the KiB of conventional memory for DOS blocks, 1 to 512";
        return false;
    }
    settings.machine.memoryKib = static_cast<uint16_t>(kib);
    return true;
}

bool applyFreeSpace(Settings& settings, const std::string& value, std::string& error)
{
    long kib = 0;
    // The shape is tested before the number: at least three characters, a letter and a colon. 0
    // KiB is allowed and stands for a drive with no room at all.
    if (value.size() < 3 || value[1] != ':' || !std::isalpha(static_cast<unsigned char>(value[0])) ||
        !parseNumber(std::string_view(value).substr(2), 10, kib) || kib < 0 || kib > 0xFFFFFF) {
        error = "--free-space=" + value + ": expected a drive letter, a colon and the free KiB, such as C:64";
        return false;
    }
    // The table is indexed by letter from A: "C:64" sets entry 2 to 65536 bytes. The product is
    // formed in 64 bits, as the largest KiB figure accepted does not fit 32 bits as bytes.
    const size_t drive = static_cast<size_t>(std::toupper(static_cast<unsigned char>(value[0])) - 'A');
    settings.machine.freeSpace[drive] = static_cast<uint64_t>(kib) * 1024;
    return true;
}

bool applyFiles(Settings& settings, const std::string& value, std::string& error)
{
    using Files = ProgramChoices::Files;
    if (value == "dos") {
        settings.program.files = Files::dos;
    } else if (value == "exact") {
        settings.program.files = Files::exact;
    } else if (value == "auto") {
        // This choice also reaches an OS-9 run, where os9ChoicesOf() turns it into `textLineEnds`.
        settings.program.files = Files::automatic;
    } else {
        error = "--files=" + value + ": expected dos, exact or auto";
        return false;
    }
    return true;
}

bool applyLineEnd(Settings& settings, const std::string& value, std::string& error)
{
    using LineEnd = ProgramChoices::LineEnd;
    if (value == "lf") {
        settings.program.lineEnd = LineEnd::lf;
    } else if (value == "crlf") {
        settings.program.lineEnd = LineEnd::crlf;
    } else {
        error = "--line-end=" + value + ": expected lf or crlf";
        return false;
    }
    return true;
}

// The assignment yields true, which is also the result for success. The value is ignored:
// parseSettings() has already refused one for a row without a value name. The other switches work
// the same way.
bool applyList(Settings& s, const std::string&, std::string&) { return s.program.list = true; }

bool applyStopAtWrite(Settings& settings, const std::string& value, std::string& error)
{
    long write = 0;
    // As with --break-at, 0 is kept for "never", so the first write is number 1.
    if (!parseNumber(value, 10, write) || write < 1 || write > 0xFFFFFFF) {
        error = "--stop-at-write=" + value + ": expected the number of a host file write, counted from 1";
        return false;
    }
    settings.machine.stopAtHostWrite = static_cast<uint32_t>(write);
    return true;
}

bool applyNoClobber(Settings& s, const std::string&, std::string&) { return s.machine.noClobber = true; }

bool applyImages(Settings& settings, const std::string& value, std::string& error)
{
    // An empty list name means "no batch" to loadImages(), checkBatch() and finish(), so it must
    // not come from the command line.
    if (value.empty()) {
        error = "--images needs a file of image paths, or - for standard input";
        return false;
    }
    settings.batch.imageList = value;
    return true;
}

bool applyInto(Settings& settings, const std::string& value, std::string& error)
{
    // checkBatch() reads an empty folder as "not given", so an empty value is refused here with
    // its own message.
    if (value.empty()) {
        error = "--into needs a folder";
        return false;
    }
    settings.batch.into = value;
    return true;
}

bool applyJobs(Settings& settings, const std::string& value, std::string& error)
{
    long jobs = 0;
    // 0 stays reserved for "not given": checkBatch() uses it to tell whether --jobs was used.
    if (!parseNumber(value, 10, jobs) || jobs < 1 || jobs > 1024) {
        error = "--jobs=" + value + ": expected the number of images to run at once, 1 to 1024";
        return false;
    }
    settings.batch.jobs = static_cast<unsigned>(jobs);
    return true;
}

bool applyBreakAtImage(Settings& settings, const std::string& value, std::string& error)
{
    long image = 0;
    // Counted from 1, since checkBatch() takes 0 as "not given".
    if (!parseNumber(value, 10, image) || image < 1 || image > 0xFFFFFFF) {
        error = "--break-at-image=" + value + ": expected the number of an image in the list, counted from 1";
        return false;
    }
    settings.batch.breakAtImage = static_cast<uint32_t>(image);
    return true;
}
bool applyResume(Settings& s, const std::string&, std::string&) { return s.batch.resume = true; }
bool applyHelp(Settings& s, const std::string&, std::string&) { return s.showHelp = true; }
bool applyVersion(Settings& s, const std::string&, std::string&) { return s.showVersion = true; }

// One row for each setting: name without dashes, name of its value, help text and apply function.
// An empty value name makes the row a switch that takes no value. A new row is parsed and shown in
// the help without further changes; the help lists the rows in this order.
const SettingRow rows[] = {
    {"drive-a", "IMAGE", "floppy or HDB-DOS hard-disk image in drive A:", applyDriveA},
    {"drive-b", "IMAGE", "floppy or HDB-DOS hard-disk image in drive B:", applyDriveB},
    {"volume-a", "N",
     "which RS-DOS disk of the image in A: the drive holds: 1 the back side of a floppy, N drive N of an HDB-DOS image "
     "(default 0)",
     applyVolumeA},
    {"volume-b", "N", "the same for B:", applyVolumeB},
    {"hdb-offset-a", "SECTORS",
     "HDB-DOS drive 0 of the image in A: starts at this 256-byte sector (found from the image when not given)",
     applyHdbOffsetA},
    {"hdb-offset-b", "SECTORS", "the same for B:", applyHdbOffsetB},
    {"mount", "D:DIR", "host folder DIR as DOS drive D: (C: is the working folder)", applyMount},
    {"current", "D:\\DIR", "current drive and directory (default C:\\)", applyCurrent},
    {"dos-version", "X.YY", "DOS version the machine reports (default 3.30)", applyDosVersion},
    {"disk-fault", "D:T:S:ST[:N]",
     "test aid: reads of drive D: track T that include sector S fail with status ST (hex), the first N times or always",
     applyDiskFault},
    {"break-at", "N", "test aid: Ctrl-C is pressed before the N-th DOS call", applyBreakAt},
    {"video-mode", "3|1|7", "video mode: 3 (80 x 25 colour, default), 1 (40 x 25), 7 (mono)", applyVideoMode},
    {"screen-log", "FILE", "write every screen shown (characters, attributes) to FILE", applyScreenLog},
    {"color", "auto|always|never", "screen colours: auto (default), never, or always (also draws into a pipe)",
     applyColour},
    {"memory", "KIB", "conventional memory for DOS memory blocks, in KiB (1 to 512, default 512)", applyMemory},
    {"free-space", "D:KIB", "DOS drive D: has only KIB KiB free: a write beyond fails as on a full disk",
     applyFreeSpace},
    {"files", "dos|exact|auto",
     "what the copies hold: dos (default) the DOS text copy, LF as CR LF and 1Ah added; exact every byte as stored; "
     "auto per file, ASCII files as host text, BASIC programs as listings, the rest exact",
     applyFiles},
    {"line-end", "lf|crlf", "the line end that --files=auto writes (default lf)", applyLineEnd},
    {"list", "", "list the matching entries in Disk BASIC's DIR columns instead of copying them", applyList},
    {"no-clobber", "", "never replace a host file: an existing target is reported and skipped", applyNoClobber},
    {"stop-at-write", "N", "test aid: the process stops (SIGSTOP) before its N-th write to a host file",
     applyStopAtWrite},
    {"images", "LIST",
     "run each image named in the file LIST (one a line, - for standard input) in drive A: of a machine of its own",
     applyImages},
    {"into", "DIR", "with --images: drive C: of each image is DIR/NAME, its output DIR/NAME.log", applyInto},
    {"jobs", "N", "with --images: N images at once (default: one per processor)", applyJobs},
    {"break-at-image", "K", "test aid: with --images, Ctrl-C is pressed as image K starts", applyBreakAtImage},
    {"resume", "",
     "with --images: an image that the record in DIR shows finished, and that has not changed since, is not run "
     "again; its recorded result line is given",
     applyResume},
    {"help", "", "show this help and exit", applyHelp},
    {"version", "", "show the version and exit", applyVersion},
};

// Each image of a batch gets drive A: and C: of its own, and writes a log
// of its own.
bool checkBatch(const Settings& settings, std::string& error)
{
    const BatchSettings& batch = settings.batch;
    if (batch.imageList.empty()) {
        // The batch settings mean nothing without a list. Each is compared with its default, which
        // its apply function refuses or cannot produce, so a difference shows that it was given.
        if (!batch.into.empty() || batch.jobs != 0 || batch.breakAtImage != 0 || batch.resume) {
            error = "--into, --jobs, --break-at-image and --resume go with --images=LIST";
            return false;
        }
        return true;
    }
    if (batch.into.empty()) {
        // The chain reports the first conflict found; each branch only sets the message, and the
        // shared return below gives the failure.
        error = "--images needs --into=DIR, the folder for each image's files and log";
    } else if (settings.machine.floppies[0]) {
        // The floppy is there once loadImages() has run, so this check depends on the order in
        // finish().
        error = "--drive-a cannot be given with --images: each image of the list goes in drive A:";
    } else if (settings.cMounted) {
        error = "--mount=C: cannot be given with --images: drive C: of each image is its folder in --into";
    } else if (!settings.machine.presenter.screenLog.empty()) {
        error = "--screen-log cannot be given with --images: the images would write one file at once";
    } else {
        return true;
    }
    return false;
}

// Completes the settings after the last argument is read. The order is fixed: loadImages() fills
// the floppies and image identities that the next two checks read, and the C: mount comes before
// the current directory, which by default lies on it.
bool finish(Settings& settings, std::string& error)
{
    if (!loadImages(settings, error)) return false;
    if (!screenLogIsNoImage(settings, error)) return false;
    if (!checkBatch(settings, error)) return false;
    // Each image of a batch mounts its own C: and sets the current directory on it.
    if (!settings.batch.imageList.empty()) return true;
    // Without a --mount for C:, the host's working folder takes its place.
    if (!settings.cMounted && !settings.machine.drives.mount('C', std::filesystem::current_path(), error)) {
        return false;
    }
    const std::string current = settings.currentPath.empty() ? "C:\\" : settings.currentPath;
    if (!settings.machine.drives.setCurrent(current, error)) {
        // setCurrent() leaves its reason in `error`; the setting's name is put in front.
        error = "--current=" + error;
        return false;
    }
    return true;
}

}  // namespace

// The table has static storage, so the span stays valid for the whole process.
std::span<const SettingRow> settingsTable() { return rows; }

// Matches the full name exactly, case included, so an abbreviation is not found. The result points
// into the static table; null means there is no such setting.
const SettingRow* findSetting(std::string_view name)
{
    for (const SettingRow& row : rows) {
        if (row.name == name) return &row;
    }
    return nullptr;
}

// Applies the settings in the order given, so a repeated single value is replaced by the later
// one, while disk faults add up. On failure `settings` keeps what was applied before the error and
// should not be used.
bool parseSettings(const std::vector<std::string>& args, Settings& settings, std::string& error)
{
    size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The first argument that is not `--` plus a name ends the settings, even if more follow:
        // in "--list -q --jobs" the last two go to the DOS program. A bare "--" ends them too and
        // is itself passed on.
        if (arg.size() <= 2 || arg.compare(0, 2, "--") != 0) break;
        const size_t equals = arg.find('=');
        // Splits at the first '=': in "--drive-a=disk.dsk" it is at 9, so 7 characters from
        // position 2 give "drive-a". A value may hold further '=' signs.
        const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        const SettingRow* row = findSetting(name);
        if (row == nullptr) {
            const std::string nearest = nearestSettingName(name);
            error = "unknown setting --" + name + (nearest.empty() ? "" : "; did you mean --" + nearest + "?") +
                " (see --help)";
            return false;
        }
        std::string value;
        // A switch refuses even an empty value, so "--list=" is an error and not the same as
        // "--list".
        if (row->valueName.empty()) {
            if (equals != std::string::npos) {
                error = "--" + name + " takes no value";
                return false;
            }
        } else if (equals != std::string::npos) {
            // "--name=" gives an empty value here, and the row's apply function decides whether
            // that is acceptable.
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // The next argument is taken as the value whatever it looks like, and the increment
            // keeps the loop from reading it again. In "--volume-a --list" the value is "--list",
            // which then fails as a number.
            value = args[++i];
        } else {
            error = "--" + name + " needs a value: --" + name + "=" + std::string(row->valueName);
            return false;
        }
        if (!row->apply(settings, value, error)) return false;
    }
    // `i` is at the first argument not used as a setting or value, or at the end, which leaves the
    // list empty.
    settings.dosArguments.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    return finish(settings, error);
}

// Joins the arguments with single spaces and without quoting, so an argument that holds a blank
// becomes two words when the tail is split again, and an empty one disappears. "-q", "A:" and "C:"
// give "-q A: C:", 8 characters.
bool buildCommandTail(const std::vector<std::string>& arguments, std::string& tail, std::string& error)
{
    tail.clear();
    for (const std::string& argument : arguments) {
        if (!tail.empty()) tail += ' ';
        tail += argument;
    }
    // Checked on the joined text, separators included: 126 characters pass, 127 do not. On failure
    // `tail` still holds the long text.
    if (tail.size() > commandTailCapacity) {
        error = "the DOS command line is " + std::to_string(tail.size()) + " characters long; DOS takes at most " +
            std::to_string(commandTailCapacity);
        return false;
    }
    return true;
}

namespace {

// Column at which the descriptions start; the names stand to the left of it.
constexpr size_t helpColumn = 26;
constexpr size_t helpWidth = 79;

// The help text of one setting, wrapped at word boundaries under its column.
std::string wrapHelp(std::string_view help)
{
    std::string text;
    // The caller has already filled the line up to the column, so the count starts there and not
    // at 0. A count equal to the column therefore means that no word is on the line yet.
    size_t lineLength = helpColumn;
    while (!help.empty()) {
        size_t wordEnd = help.find(' ');
        std::string_view word = help.substr(0, wordEnd);
        // The 1 is the space before the word: at length 70 a word of 8 letters ends at 79 and
        // fits, one of 9 wraps. The first test keeps a word too long for the width from causing an
        // empty line; it simply runs over.
        if (lineLength > helpColumn && lineLength + 1 + word.size() > helpWidth) {
            text += "\n" + std::string(helpColumn, ' ');
            lineLength = helpColumn;
        } else if (lineLength > helpColumn) {
            text += ' ';
            ++lineLength;
        }
        text += word;
        lineLength += word.size();
        // Drops the word and the space after it. The last word has no space, so the rest is
        // dropped whole, which ends the loop.
        help.remove_prefix(wordEnd == std::string_view::npos ? help.size() : wordEnd + 1);
    }
    return text;
}

}  // namespace

// Puts the help together from fixed text, the settings table and the list of image formats, so a
// new row or format appears without a change here.
std::string helpText()
{
    std::string text = "Copy every file of the CoCo disk image disk.dsk into the working folder:\n"
                       "    trovalix --drive-a=disk.dsk -q A: C:\n\n"
                       "Usage: trovalix [SETTING]... [DOS ARGUMENTS]\n"
                       "Copies files from a Color Computer disk image to host folders, running the\n"
                       "DOS program on an emulated PC. The DOS arguments go to the program; run it\n"
                       "with -h for its own options.\n\nMachine settings (--name=value or --name value):\n";
    for (const SettingRow& row : rows) {
        std::string left = "  --" + std::string(row.name);
        if (!row.valueName.empty()) left += "=" + std::string(row.valueName);
        // "  --drive-a=IMAGE" has 17 characters and is padded to 26. "  --color=auto|always|never"
        // has 27, so its description starts on the next line. Exactly 26 also moves down, as no
        // blank would be left between name and text.
        if (left.size() < helpColumn)
            left.resize(helpColumn, ' ');
        else
            left += "\n" + std::string(helpColumn, ' ');
        text += left + wrapHelp(row.help) + "\n";
    }
    text += "\nImage formats:\n";
    for (const ImageFormat& format : imageFormats()) {
        text += "  " + std::string(format.description) + "\n";
    }
    text += "  HDB-DOS hard-disk image (.vhd, .hdd): up to 256 drives of 35 tracks, alone or\n"
            "  after an OS-9 partition; each drive is one volume\n";
    text += "\nExit status: 0 all copied, 1 usage or DOS version, 2 a disk or file error,\n"
            "3 a machine setting or image error, 130 stopped by Ctrl-C, 128 + N ended by\n"
            "signal N (SIGTERM, SIGHUP, SIGQUIT).\n\n"
            "Report a disk that does not copy with the image and a --screen-log file;\n"
            "see the README and the manual page trovalix(1).\n";
    return text;
}

std::string versionText()
{
    // TROVALIX_VERSION has to be a string literal: the compiler joins it with the literals on
    // either side.
    return "trovalix " TROVALIX_VERSION "\n"
           "Copyright (C) 2026 the Trovalix developers.\n"
           "MIT License: free to copy, change and share.\n";
}

}  // namespace pc
