#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/images/drive_image.h"
#include "pc/machine.h"

namespace pc {

// What the program is to make of the files it finds (--files, --line-end,
// --list). The PC does not use it: main.cpp hands it to the program.
struct ProgramChoices {
    enum class Files { dos, exact, automatic };
    enum class LineEnd { lf, crlf };
    Files files = Files::dos;
    LineEnd lineEnd = LineEnd::lf;
    bool list = false;
};

// A collection of images run one machine each (`--images`).
struct BatchSettings {
    std::string imageList;      // a file of image paths, one a line; "-" is standard input; empty: no batch
    std::string into;           // the folder that gets a folder and a log per image
    unsigned jobs = 0;          // images at once; 0: one per processor available
    uint32_t breakAtImage = 0;  // test aid: Ctrl-C pressed as this image starts (from 1); 0: never
    bool resume = false;        // images the record of --into shows finished and unchanged are not run again
};

// What the start-up makes of the host command line.
struct Settings {
    MachineConfig machine;
    ProgramChoices program;
    BatchSettings batch;
    std::vector<std::string> dosArguments;
    bool showHelp = false;
    bool showVersion = false;
    // Kept until the end, since they depend on the mounts.
    std::string currentPath;
    bool cMounted = false;
    // Images are loaded at the end, once their volume settings are known.
    std::array<std::optional<std::string>, DiskService::floppyDrives> imagePaths;
    std::array<DriveChoice, DiskService::floppyDrives> driveChoices;
    // One line each for standard error: what the start-up had to guess.
    std::vector<std::string> notes;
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

// The row of the setting called `name` (without its dashes); null if none.
const SettingRow* findSetting(std::string_view name);

// Takes the leading machine settings; the first argument that is not one
// begins the DOS command line. On failure `error` says what is wrong.
bool parseSettings(const std::vector<std::string>& args, Settings& settings, std::string& error);

// Joins the DOS arguments into a command tail, which DOS holds in 126 bytes.
bool buildCommandTail(const std::vector<std::string>& arguments, std::string& tail, std::string& error);

std::string helpText();
std::string versionText();

}  // namespace pc
