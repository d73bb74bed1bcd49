/*
 * Turns command-line arguments into a Settings value, driven by one table whose rows pair a
 * setting's name, value name and help with the function that applies it. parseSettings walks the
 * leading -- arguments, looks each up in the table and lets its function check and store the
 * value; what is left becomes the DOS arguments. Rules that span several settings are checked only
 * after the whole line is read, so the order of the settings does not matter to them. The same
 * table feeds the help text and the name suggestions, and buildCommandTail joins the DOS arguments
 * within the DOS length limit.
 */
#include "settings.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "nearest_setting.h"
#include "pc/images/formats/image_format.h"

namespace app {

namespace {

// The DOS program segment prefix has 128 bytes for the tail: a length byte, up to 126 characters
// and a closing carriage return.
constexpr size_t commandTailCapacity = 126;

// Succeeds only when the whole text is one number that fits a long: "12x", " 12", "+12" and an
// overflowing number all fail. A minus sign is accepted, so callers check the lower bound
// themselves. `value` counts only when the result is true, as "12x" still leaves 12 in it.
bool parseNumber(std::string_view text, int base, long& value)
{
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return ec == std::errc() && end == text.data() + text.size();
}

// Gives 0 for A, 1 for B in either case, and -1 for the rest, which applyDiskFault takes as a bad
// drive. The cast to unsigned char is needed because std::toupper is undefined for negative char
// values.
int floppyIndex(char letter)
{
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    return upper == 'A' ? 0 : upper == 'B' ? 1 : -1;
}

// Only stores the path; the image is not opened here. Giving the drive again replaces the earlier
// path. It cannot fail, so its result is simply the success that the table's apply functions must
// return.
bool applyDrive(Settings& settings, int drive, const std::string& value)
{
    settings.imagePaths[static_cast<size_t>(drive)] = value;
    return true;
}

bool applyDriveA(Settings& s, const std::string& v, std::string&) { return applyDrive(s, 0, v); }
bool applyDriveB(Settings& s, const std::string& v, std::string&) { return applyDrive(s, 1, v); }

// Shared by both drives: `drive` is 0 or 1, which also picks the letter in the error text. The
// word os9 is tested before the number, since parseNumber would refuse it, and it sets a flag of
// its own instead of a volume number.
bool applyVolume(Settings& settings, int drive, const std::string& value, std::string& error)
{
    if (value == "os9") {
        settings.driveChoices[static_cast<size_t>(drive)].os9Partition = true;
        return true;
    }
    long volume = 0;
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

// The value counts 256-byte sectors, not bytes: 368640 means byte 94371840, or 90 MiB into the
// image. The upper limit is the largest 32-bit sector number.
bool applyHdbOffset(Settings& settings, int drive, const std::string& value, std::string& error)
{
    long sectors = 0;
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

// TRACKSxSIDES, such as 40x2.
bool applyGeometry(Settings& settings, int drive, const std::string& value, std::string& error)
{
    const size_t x = value.find_first_of("xX");
    long tracks = 0;
    long sides = 0;
    // For 40x2, x is 2, so the parts are "40" and "2". The split is at the first x, so 40x2x1
    // leaves "2x1" for the sides, which parseNumber refuses. The ranges are checked before the
    // casts to unsigned below, so a negative number cannot turn into a huge one.
    if (x == std::string::npos || !parseNumber(std::string_view(value).substr(0, x), 10, tracks) ||
        !parseNumber(std::string_view(value).substr(x + 1), 10, sides) || tracks < 1 || tracks > 256 || sides < 1 ||
        sides > 2) {
        error = std::string("--geometry-") + static_cast<char>('a' + drive) + "=" + value +
            ": expected TRACKSxSIDES, 1 to 256 tracks on 1 or 2 sides, such as 40x2";
        return false;
    }
    settings.driveChoices[static_cast<size_t>(drive)].geometry =
        pc::DiskShape{static_cast<unsigned>(tracks), static_cast<unsigned>(sides)};
    return true;
}

bool applyGeometryA(Settings& s, const std::string& v, std::string& e) { return applyGeometry(s, 0, v, e); }
bool applyGeometryB(Settings& s, const std::string& v, std::string& e) { return applyGeometry(s, 1, v, e); }

bool applyMount(Settings& settings, const std::string& value, std::string& error)
{
    // At least one character must follow the colon, so "C:" alone is refused. The size test comes
    // first because the tests after it read value[0] and value[1].
    if (value.size() < 3 || value[1] != ':' || !std::isalpha(static_cast<unsigned char>(value[0]))) {
        error = "--mount=" + value + ": expected a drive letter, a colon and a folder, such as C:out";
        return false;
    }
    // Mounts add up rather than replace each other, and the letter is kept as typed; code that
    // compares it has to fold the case, as mountsDriveC does.
    settings.mounts.push_back({value[0], value.substr(2)});
    return true;
}

// The path is taken as typed, without a check here, which is why the error parameter has no name.
bool applyCurrent(Settings& settings, const std::string& value, std::string&)
{
    settings.currentPath = value;
    return true;
}

bool applyDosVersion(Settings& settings, const std::string& value, std::string& error)
{
    const size_t dot = value.find('.');
    long major = 0;
    long minor = 0;
    std::string minorDigits = dot == std::string::npos ? "" : value.substr(dot + 1);
    // DOS counts minor versions in hundredths, so a single digit stands for tens: 3.3 becomes 3
    // and 30, the same as 3.30, while 3.03 gives 3 and 3. Anything but two digits after this step
    // is refused.
    if (minorDigits.size() == 1) minorDigits += '0';
    if (dot == std::string::npos || !parseNumber(std::string_view(value).substr(0, dot), 10, major) ||
        minorDigits.size() != 2 || !parseNumber(minorDigits, 10, minor) || major > 255) {
        error = "--dos-version=" + value + ": expected a version such as 3.30";
        return false;
    }
    settings.machine.dosVersion = pc::DosVersion{static_cast<uint8_t>(major), static_cast<uint8_t>(minor)};
    return true;
}

// DRIVE:TRACK:SECTOR:STATUS[:TIMES], the status in hexadecimal with an optional h.
bool applyDiskFault(Settings& settings, const std::string& value, std::string& error)
{
    std::vector<std::string_view> fields;
    std::string_view rest = value;
    // Cuts off one field at each colon; the text after the last colon is added below the loop.
    // A:17:3:10h:3 gives five fields, and a value without a colon gives one. The fields are views
    // into `value`, so they are good only within this call.
    for (size_t colon; (colon = rest.find(':')) != std::string_view::npos; rest.remove_prefix(colon + 1)) {
        fields.push_back(rest.substr(0, colon));
    }
    fields.push_back(rest);
    pc::DiskFault fault;
    long track = 0, sector = 0, status = 0, times = 0;
    // Read before the number of fields is checked, hence the guard; with too few fields the status
    // stays empty and the check below refuses the value.
    std::string_view statusText = fields.size() > 3 ? fields[3] : "";
    if (!statusText.empty() && (statusText.back() == 'h' || statusText.back() == 'H')) statusText.remove_suffix(1);
    // The order matters: the field count is tested before any field is indexed, and each number is
    // parsed before its range is tested. The drive is stored in the middle of the test because
    // floppyIndex gives both the index and, by -1, the failure. Status 10h is read as hexadecimal,
    // giving 16; status 0 is refused.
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
    // Without a fifth field the count keeps the default that DiskFault gives it. Each --disk-fault
    // adds one more fault to the list, so several can be set for one run.
    if (fields.size() == 5) fault.times = static_cast<int>(times);
    settings.machine.diskFaults.push_back(fault);
    return true;
}

bool applyBreakAt(Settings& settings, const std::string& value, std::string& error)
{
    long call = 0;
    // Calls are counted from 1, so 0 is refused. The upper limit, 268435455, fits the 32-bit
    // field, so the cast below loses nothing.
    if (!parseNumber(value, 10, call) || call < 1 || call > 0xFFFFFFF) {
        error = "--break-at=" + value + ": expected the number of a DOS call, counted from 1";
        return false;
    }
    settings.machine.breakAtDosCall = static_cast<uint32_t>(call);
    return true;
}

bool applyVideoMode(Settings& settings, const std::string& value, std::string& error)
{
    if (value != "3" && value != "1" && value != "7") {
        error = "--video-mode=" + value + ": expected 3 (80 x 25 colour), 1 (40 x 25 colour) or 7 (80 x 25 mono)";
        return false;
    }
    // std::stoi cannot throw here, as only the texts 3, 1 and 7 get this far; a spelling such as
    // 03 has already been refused.
    settings.machine.videoMode = static_cast<uint8_t>(std::stoi(value));
    return true;
}

bool applyScreenLog(Settings& settings, const std::string& value, std::string& error)
{
    // An empty name has to be refused because checkBatch takes an empty screenLog to mean that no
    // log was asked for.
    if (value.empty()) {
        error = "--screen-log needs a file";
        return false;
    }
    settings.machine.presenter.screenLog = value;
    return true;
}

// The words are matched exactly, in lower case, and an unknown word leaves the choice as it was.
bool applyColour(Settings& settings, const std::string& value, std::string& error)
{
    if (value == "auto") {
        settings.machine.presenter.colour = pc::ColourChoice::automatic;
    } else if (value == "always") {
        settings.machine.presenter.colour = pc::ColourChoice::always;
    } else if (value == "never") {
        settings.machine.presenter.colour = pc::ColourChoice::never;
    } else {
        error = "--color=" + value + ": expected auto, always or never";
        return false;
    }
    return true;
}

bool applyMemory(Settings& settings, const std::string& value, std::string& error)
{
    long kib = 0;
    // The range check comes before the narrowing to 16 bits, so an oversized number is refused
    // rather than wrapped.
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
    // The size test guards the two character reads and also makes sure that at least one character
    // is left for the number. Zero is a valid amount, for a drive that is full from the start.
    if (value.size() < 3 || value[1] != ':' || !std::isalpha(static_cast<unsigned char>(value[0])) ||
        !parseNumber(std::string_view(value).substr(2), 10, kib) || kib < 0 || kib > 0xFFFFFF) {
        error = "--free-space=" + value + ": expected a drive letter, a colon and the free KiB, such as C:64";
        return false;
    }
    // The letter becomes an index counted from A, whatever its case: C:64 sets entry 2 to 65536
    // bytes. A second value for the same drive replaces the first.
    const size_t drive = static_cast<size_t>(std::toupper(static_cast<unsigned char>(value[0])) - 'A');
    // Widened before the multiplication, because the largest amount accepted, 16777215 KiB, is
    // more bytes than 32 bits can hold.
    settings.machine.freeSpace[drive] = static_cast<uint64_t>(kib) * 1024;
    return true;
}

// Sets the mode that checkLineEnd looks at later: only auto goes together with --line-end. As that
// check waits for the end of parsing, the two settings may come in either order.
bool applyFiles(Settings& settings, const std::string& value, std::string& error)
{
    if (value == "dos") {
        settings.program.files = FilesMode::dos;
    } else if (value == "exact") {
        settings.program.files = FilesMode::exact;
    } else if (value == "auto") {
        settings.program.files = FilesMode::automatic;
    } else {
        error = "--files=" + value + ": expected dos, exact or auto";
        return false;
    }
    return true;
}

bool applyLineEnd(Settings& settings, const std::string& value, std::string& error)
{
    if (value == "lf") {
        settings.program.lineEnd = HostLineEnd::lf;
    } else if (value == "crlf") {
        settings.program.lineEnd = HostLineEnd::crlf;
    } else {
        error = "--line-end=" + value + ": expected lf or crlf";
        return false;
    }
    // The value alone cannot show whether the user typed lf or left the default, so checkLineEnd
    // needs this flag.
    settings.lineEndGiven = true;
    return true;
}

bool applyFileSystem(Settings& settings, const std::string& value, std::string& error)
{
    if (value == "auto") {
        settings.fileSystem = FileSystemChoice::automatic;
    } else if (value == "rsdos") {
        settings.fileSystem = FileSystemChoice::rsdos;
    } else if (value == "os9") {
        settings.fileSystem = FileSystemChoice::os9;
    } else {
        error = "--filesystem=" + value + ": expected rsdos, os9 or auto";
        return false;
    }
    // An explicit auto looks the same as the default, so that the setting was given is recorded
    // apart from its value.
    settings.fileSystemGiven = true;
    return true;
}

// The assignment itself yields true, so one expression sets the flag and reports success. The
// other settings without a value work the same way.
bool applyList(Settings& s, const std::string&, std::string&) { return s.program.listOnly = true; }

bool applyStopAtWrite(Settings& settings, const std::string& value, std::string& error)
{
    long write = 0;
    // Counted from 1 with the same limit as --break-at, so the number fits the 32-bit field.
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
    // An empty list name would pass for no batch at all, since the checks tell a batch run by a
    // non-empty imageList.
    if (value.empty()) {
        error = "--images needs a file of image paths, or - for standard input";
        return false;
    }
    settings.batch.imageList = value;
    return true;
}

bool applyInto(Settings& settings, const std::string& value, std::string& error)
{
    // Refused here with a message of its own; checkBatch would otherwise take the empty folder for
    // a missing --into.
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
    // Zero is refused because checkBatch reads a job count of 0 as --jobs not given.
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
    // As with --jobs, 0 stays free to mean that the setting was not given.
    if (!parseNumber(value, 10, image) || image < 1 || image > 0xFFFFFFF) {
        error = "--break-at-image=" + value + ": expected the number of an image in the list, counted from 1";
        return false;
    }
    settings.batch.breakAtImage = static_cast<uint32_t>(image);
    return true;
}

bool applyMap(Settings& settings, const std::string& value, std::string& error)
{
    // checkMap takes an empty name to mean that no map was asked for, so an empty value must not
    // get through.
    if (value.empty()) {
        error = "--map needs a file, such as disk.svg";
        return false;
    }
    settings.diskMap = value;
    return true;
}

bool applyResume(Settings& s, const std::string&, std::string&) { return s.batch.resume = true; }
bool applyHelp(Settings& s, const std::string&, std::string&) { return s.showHelp = true; }
bool applyVersion(Settings& s, const std::string&, std::string&) { return s.showVersion = true; }

// Each row holds the name without its dashes, the name of its value, the help and the apply
// function. An empty value name marks a setting that takes no value. The order of the rows is the
// order of the help text, and it also decides which of two equally near names is suggested. A new
// setting needs its apply function above and a row here; lookup, help and suggestions then pick it
// up.
const SettingRow rows[] = {
    {"drive-a", "IMAGE", "floppy or HDB-DOS hard-disk image in drive A: (- reads it from standard input)", applyDriveA},
    {"drive-b", "IMAGE", "floppy or HDB-DOS hard-disk image in drive B: (- reads it from standard input)", applyDriveB},
    {"volume-a", "N",
     "which RS-DOS disk of the image in A: the drive holds: 1 the back side of a floppy, N drive N of an HDB-DOS image "
     "(default 0); os9 the OS-9 partition at the start of an HDB-DOS image",
     applyVolumeA},
    {"volume-b", "N", "the same for B:", applyVolumeB},
    {"hdb-offset-a", "SECTORS",
     "HDB-DOS drive 0 of the image in A: starts at this 256-byte sector (found from the image when not given)",
     applyHdbOffsetA},
    {"hdb-offset-b", "SECTORS", "the same for B:", applyHdbOffsetB},
    {"geometry-a", "TRACKSxSIDES",
     "read the image in A:, a sector dump without a header, as this many tracks on 1 or 2 sides, such as 40x2 "
     "(found from its size and track 17 when not given)",
     applyGeometryA},
    {"geometry-b", "TRACKSxSIDES", "the same for B:", applyGeometryB},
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
    {"filesystem", "rsdos|os9|auto",
     "the file system of the source disk: auto (default) OS-9 when track 17 holds no RS-DOS directory and LSN 0 is "
     "sound; OS-9 disks are copied with their folders by the host",
     applyFileSystem},
    {"list", "", "list the matching entries in Disk BASIC's DIR columns instead of copying them", applyList},
    {"map", "FILE.svg",
     "after the run, draw the disk in drive A: into FILE.svg: each sector as read, the file that owns it, the damaged "
     "files",
     applyMap},
    {"no-clobber", "", "never replace a host file: an existing target is reported and skipped", applyNoClobber},
    {"stop-at-write", "N", "test aid: the process stops (SIGSTOP) before its N-th write to a host file",
     applyStopAtWrite},
    {"images", "LIST",
     "run each image named in the file LIST (one a line, - for standard input; blank lines and lines starting with # "
     "are skipped) in drive A: of a machine of its own",
     applyImages},
    {"into", "DIR",
     "with --images: drive C: of each image is DIR/PATH, its output DIR/PATH.log (PATH the image's path without its "
     "extension; an absolute path or one with .. gives NAME-HASH)",
     applyInto},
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
        // These settings would have no effect without a list, so they are refused rather than
        // ignored. Each is compared with its unset value, which its apply function never stores:
        // --jobs=0, for one, has failed before this point.
        if (!batch.into.empty() || batch.jobs != 0 || batch.breakAtImage != 0 || batch.resume) {
            error = "--into, --jobs, --break-at-image and --resume go with --images=LIST";
            return false;
        }
        return true;
    }
    // The chain reports the first conflict only; a user with two of them sees the second on the
    // next try. Success is the last branch, so a new conflict has to go above it.
    if (batch.into.empty()) {
        error = "--images needs --into=DIR, the folder for each image's files and log";
    } else if (settings.imagePaths[0]) {
        error = "--drive-a cannot be given with --images: each image of the list goes in drive A:";
    } else if (mountsDriveC(settings)) {
        error = "--mount=C: cannot be given with --images: drive C: of each image is its folder in --into";
    } else if (!settings.machine.presenter.screenLog.empty()) {
        error = "--screen-log cannot be given with --images: the images would write one file at once";
    } else {
        return true;
    }
    return false;
}

// A volume is a choice of what a drive holds: without an image there is none.
bool checkVolumes(const Settings& settings, std::string& error)
{
    for (size_t drive = 0; drive < settings.imagePaths.size(); ++drive) {
        // A batch puts each image of its list in drive A: with these choices.
        const bool batchDrive = drive == 0 && !settings.batch.imageList.empty();
        const pc::DriveChoice& choice = settings.driveChoices[drive];
        // An image in the drive makes the choices meaningful, so only empty drives go on to the
        // tests below.
        if (settings.imagePaths[drive] || batchDrive) continue;
        const char letter = static_cast<char>('a' + drive);
        // Volume 0 is the default, so an explicit --volume-b=0 without an image passes unnoticed;
        // any other volume is refused.
        if (choice.volume != 0 || choice.hdbOffsetSectors || choice.os9Partition) {
            error = std::string("--volume-") + letter + " and --hdb-offset-" + letter +
                " need an image in the drive (--drive-" + letter + ")";
            return false;
        }
        if (choice.geometry) {
            error = std::string("--geometry-") + letter + " needs an image in the drive (--drive-" + letter + ")";
            return false;
        }
    }
    return true;
}

// The map is of drive A:'s disk, one file for one run.
bool checkMap(const Settings& settings, std::string& error)
{
    if (settings.diskMap.empty()) return true;
    // Tested before the image in drive A:, because a batch run has no --drive-a and would
    // otherwise get the advice to add one, which checkBatch refuses.
    if (!settings.batch.imageList.empty()) {
        error = "--map cannot be given with --images: each image would draw over one file";
        return false;
    }
    if (!settings.imagePaths[0]) {
        error = "--map needs an image in drive A: (--drive-a)";
        return false;
    }
    return true;
}

// --line-end says how --files=auto ends the lines it writes; alone it would
// be silently ignored.
bool checkLineEnd(const Settings& settings, std::string& error)
{
    // Leaving --line-end out is fine in every mode; giving it is an error in the dos and exact
    // modes, even with the default value lf.
    if (!settings.lineEndGiven || settings.program.files == FilesMode::automatic) return true;
    error = "--line-end goes with --files=auto, the only mode that writes host text lines";
    return false;
}

// Standard input can give one thing only.
bool checkStandardInput(const Settings& settings, std::string& error)
{
    int readers = settings.batch.imageList == "-" ? 1 : 0;
    for (const std::optional<std::string>& path : settings.imagePaths) {
        // A drive without an image compares unequal to the name, so it does not count as a reader.
        // With - for both drives the count is 2 and the run is refused.
        if (path == pc::standardInputImage) ++readers;
    }
    if (readers <= 1) return true;
    error = "standard input (-) can hold only one of --drive-a, --drive-b and --images";
    return false;
}

// The checks run in this order and stop at the first that fails, so `error` holds one message.
// Each looks at the finished settings and changes nothing in them.
bool checkSettings(const Settings& settings, std::string& error)
{
    return checkVolumes(settings, error) && checkBatch(settings, error) && checkLineEnd(settings, error) &&
        checkStandardInput(settings, error) && checkMap(settings, error);
}

}  // namespace

// The span refers to the static table, so it stays valid for the whole run and nothing has to be
// freed.
std::span<const SettingRow> settingsTable() { return rows; }

// Folds the case, so --mount=c:out counts as drive C: too.
bool mountsDriveC(const Settings& settings)
{
    return std::any_of(settings.mounts.begin(), settings.mounts.end(), [](const FolderMount& mount) {
        return std::toupper(static_cast<unsigned char>(mount.letter)) == 'C';
    });
}

// The name must match a row exactly, case included, and comes without its dashes. The pointer
// leads into the static table and stays valid; nullptr means an unknown name.
const SettingRow* findSetting(std::string_view name)
{
    for (const SettingRow& row : rows) {
        if (row.name == name) return &row;
    }
    return nullptr;
}

// On false, `error` holds the message and `settings` may already hold the values of earlier
// arguments, so the caller should not go on with it.
bool parseSettings(const std::vector<std::string>& args, Settings& settings, std::string& error)
{
    size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The first argument that is not a setting ends the loop, and so does a bare --. In
        // "--drive-a=disk.dsk -q A: C:" that is -q; it and all after it go to the DOS program,
        // even a later argument that starts with two dashes.
        if (arg.size() <= 2 || arg.compare(0, 2, "--") != 0) break;
        const size_t equals = arg.find('=');
        // For --jobs=4 the equals sign is at 6, so four characters from position 2 give "jobs".
        // Only the first equals sign splits, so a value may contain more of them.
        const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        const SettingRow* row = findSetting(name);
        if (row == nullptr) {
            const std::string nearest = nearestSettingName(name);
            error = "unknown setting --" + name + (nearest.empty() ? "" : "; did you mean --" + nearest + "?") +
                " (see --help)";
            return false;
        }
        std::string value;
        // Settings without a value must not swallow the next argument: in "--list A:" the A:
        // belongs to DOS.
        if (row->valueName.empty()) {
            if (equals != std::string::npos) {
                error = "--" + name + " takes no value";
                return false;
            }
        } else if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // The next argument is taken whatever it looks like, so "--map --list" names a map
            // file called --list. The step of `i` keeps the loop from reading the value again as a
            // setting.
            value = args[++i];
        } else {
            error = "--" + name + " needs a value: --" + name + "=" + std::string(row->valueName);
            return false;
        }
        // Runs in the order of the arguments, so the last of several equal settings wins, except
        // for mounts and disk faults, which are collected.
        if (!row->apply(settings, value, error)) return false;
    }
    // When every argument was a setting, `i` equals the size and the list comes out empty.
    settings.dosArguments.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    // Help and version are asked of the tool itself: nothing else matters then.
    if (settings.showHelp || settings.showVersion) return true;
    return checkSettings(settings, error);
}

// Joins the arguments with single spaces and adds no quotes: -q, A: and C: give "-q A: C:", 8
// characters. An argument with a space in it therefore looks like two to the program. On failure
// `tail` still holds the overlong text.
bool buildCommandTail(const std::vector<std::string>& arguments, std::string& tail, std::string& error)
{
    tail.clear();
    for (const std::string& argument : arguments) {
        if (!tail.empty()) tail += ' ';
        tail += argument;
    }
    if (tail.size() > commandTailCapacity) {
        error = "the DOS command line is " + std::to_string(tail.size()) + " characters long; DOS takes at most " +
            std::to_string(commandTailCapacity);
        return false;
    }
    return true;
}

namespace {

// Column where the help starts; it leaves 53 characters a line up to helpWidth.
constexpr size_t helpColumn = 26;
constexpr size_t helpWidth = 79;

// The help text of one setting, wrapped at word boundaries under its column.
std::string wrapHelp(std::string_view help)
{
    std::string text;
    // The caller has already filled the line up to the help column, so counting starts there and
    // not at 0.
    size_t lineLength = helpColumn;
    while (!help.empty()) {
        size_t wordEnd = help.find(' ');
        std::string_view word = help.substr(0, wordEnd);
        // A length above helpColumn means the line already holds a word. With 75 columns used, a
        // word of 3 letters and its space end at 79 and fit, while one of 4 moves to the next
        // line. A word too long for any line stays whole on its own, without an empty line before
        // it.
        if (lineLength > helpColumn && lineLength + 1 + word.size() > helpWidth) {
            text += "\n" + std::string(helpColumn, ' ');
            lineLength = helpColumn;
        } else if (lineLength > helpColumn) {
            text += ' ';
            ++lineLength;
        }
        text += word;
        lineLength += word.size();
        help.remove_prefix(wordEnd == std::string_view::npos ? help.size() : wordEnd + 1);
    }
    return text;
}

}  // namespace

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
        // The strict comparison keeps at least one space before the help. A left part that is too
        // long, such as the 27 characters of --color with its indent and choices, puts its help on
        // the next line.
        if (left.size() < helpColumn)
            left.resize(helpColumn, ' ');
        else
            left += "\n" + std::string(helpColumn, ' ');
        text += left + wrapHelp(row.help) + "\n";
    }
    text += "\nImage formats:\n";
    for (const pc::ImageFormat& format : pc::imageFormats()) {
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
    // TROVALIX_VERSION has to be a string literal, since it is joined with its neighbours at
    // compile time.
    return "trovalix " TROVALIX_VERSION "\n"
           "Copyright (C) 2026 the Trovalix developers.\n"
           "MIT License: free to copy, change and share.\n";
}

}  // namespace app
