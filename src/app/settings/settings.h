#pragma once
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/copy_settings.h"
#include "pc/images/drives/drive_image.h"
#include "pc/machine.h"

namespace app {

// A collection of images run one machine each (`--images`).
struct BatchSettings {
    std::string imageList;      // a file of image paths, one a line; "-" is standard input; empty: no batch
    std::string into;           // the folder that gets a folder and a log per image
    unsigned jobs = 0;          // images at once; 0: one per processor available
    uint32_t breakAtImage = 0;  // test aid: Ctrl-C pressed as this image starts (from 1); 0: never
    bool resume = false;        // images the record of --into shows finished and unchanged are not run again
};

// Which file system a disk is read as (--filesystem).
enum class FileSystemChoice { automatic, rsdos, os9 };

// A host folder given as a DOS drive (`--mount=D:DIR`).
struct FolderMount {
    char letter;
    std::string folder;
};

// What the host command line asks for, parsed and checked but with nothing
// opened yet: the machine's images, folders and screen log are opened by
// setUpMachine, so that a typo or --help never touches a host file.
struct Settings {
    pc::MachineConfig machine;  // the plain values; no floppy, drive or file in it yet
    CopySettings program;
    BatchSettings batch;
    std::vector<std::string> dosArguments;
    bool showHelp = false;
    bool showVersion = false;
    bool lineEndGiven = false;
    FileSystemChoice fileSystem = FileSystemChoice::automatic;
    bool fileSystemGiven = false;  // then the file system found or forced is always told
    std::string currentPath;       // empty: C:\.
    std::vector<FolderMount> mounts;
    std::array<std::optional<std::string>, pc::DiskService::floppyDrives> imagePaths;
    std::array<pc::DriveChoice, pc::DiskService::floppyDrives> driveChoices;
    std::string diskMap;  // --map: the picture of the disk in drive A: to leave after the run; empty: none
};

// One machine setting: `--name=value` or `--name value` (or just `--name`
// when it takes no value).
struct SettingRow {
    std::string_view name;
    std::string_view valueName;  // empty: the setting takes no value
    std::string_view help;
    bool (*apply)(Settings& settings, const std::string& value, std::string& error);
};

std::span<const SettingRow> settingsTable();

// Whether a --mount gives drive C: a folder of its own (else it is the
// working folder, or each image's folder in a batch).
bool mountsDriveC(const Settings& settings);

// The row of the setting called `name` (without its dashes); null if none.
const SettingRow* findSetting(std::string_view name);

// Takes the leading machine settings; the first argument that is not one
// begins the DOS command line. Opens nothing. On failure `error` says what
// is wrong.
bool parseSettings(const std::vector<std::string>& args, Settings& settings, std::string& error);

// Joins the DOS arguments into a command tail, which DOS holds in 126 bytes.
bool buildCommandTail(const std::vector<std::string>& arguments, std::string& tail, std::string& error);

std::string helpText();
std::string versionText();

}  // namespace app
