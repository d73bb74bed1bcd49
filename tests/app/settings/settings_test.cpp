// The start-up's own command line: --help, --version and the settings table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/settings/settings.h"
#include "support/run_binary.h"

namespace {

using testing_support::runTrovalix;
using testing_support::TempDir;

// Compares the program's --help output with helpText and then looks for each row of settingsTable,
// so a setting added to the table but left out of the text fails here by name.
TEST(Help, listsEverySettingTheStartUpAccepts)
{
    TempDir dir;
    testing_support::BinaryRun r = runTrovalix({"--help"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, app::helpText());
    // rfind with start 0 can match only at position 0, so this tests a prefix without searching
    // the rest of the text.
    EXPECT_EQ(r.out.rfind("Copy every file of the CoCo disk image disk.dsk into the working folder:\n"
                          "    trovalix --drive-a=disk.dsk -q A: C:\n\n",
                          0),
              0u)
        << "the help begins with an example";
    for (const app::SettingRow& row : app::settingsTable()) {
        // The character after the name ends it: = for a setting with a value, a blank for one
        // without. So --break-at= is not found in --break-at-image=.
        const std::string shown = "  --" + std::string(row.name) + (row.valueName.empty() ? " " : "=");
        EXPECT_NE(r.out.find(shown), std::string::npos) << row.name;
    }
}

// The manual page is the reference: a setting missing there is a setting
// nobody can look up.
TEST(Help, everySettingIsInTheManualPage)
{
    std::ifstream page(std::filesystem::path(TROVALIX_SOURCE_DIR) / "docs" / "trovalix.1");
    ASSERT_TRUE(page) << "docs/trovalix.1";
    const std::string roff((std::istreambuf_iterator<char>(page)), {});
    const size_t settings = roff.find(".SH MACHINE SETTINGS");
    ASSERT_NE(settings, std::string::npos);
    // Cuts from the heading to the next section, so a name mentioned elsewhere in the page does
    // not count. If no section follows, find gives npos, and the huge length is cut by substr to
    // the end of the page.
    const std::string section = roff.substr(settings, roff.find("\n.SH ", settings + 1) - settings);
    for (const app::SettingRow& row : app::settingsTable()) {
        // The page writes each hyphen as a backslash and a hyphen, so no-clobber is looked for as
        // \-\-no\-clobber.
        std::string name = "\\-\\-";
        for (const char c : row.name) name += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(section.find(name), std::string::npos) << "--" << row.name << " is not in MACHINE SETTINGS";
    }
}

TEST(Help, keepsToEightyColumns)
{
    const std::string text = app::helpText();
    size_t start = 0;
    // end - start is the length without the newline. The limit of 79 leaves the last of 80 columns
    // free.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        EXPECT_LE(end - start, 79u) << text.substr(start, end - start);
    }
}

TEST(Help, everyListedSettingIsAccepted)
{
    // Each setting of the table, given a value it accepts, parses.
    TempDir dir;
    // A new setting in the table ends in the last else and fails until it gets a sample value
    // here. Settings is made anew for each row, so one row's values cannot affect the next.
    for (const app::SettingRow& row : app::settingsTable()) {
        app::Settings settings;
        std::string error;
        const std::string name = "--" + std::string(row.name);
        std::vector<std::string> args{name};
        // These take no value, so the bare name set above stays as it is; the empty branch keeps
        // them from the last else.
        if (row.name == "help" || row.name == "version" || row.name == "list" || row.name == "no-clobber") {
        } else if (row.name == "mount")
            args = {name + "=D:" + dir.path().string()};
        else if (row.name == "current")
            args = {name + "=C:\\"};
        else if (row.name == "dos-version")
            args = {name + "=3.30"};
        else if (row.name == "disk-fault")
            args = {name + "=A:17:3:10h:3"};
        else if (row.name == "break-at" || row.name == "memory" || row.name == "stop-at-write")
            args = {name + "=5"};
        else if (row.name == "video-mode")
            args = {name + "=7"};
        else if (row.name == "screen-log")
            args = {name + "=" + (dir / "screen.log").string()};
        else if (row.name == "color")
            args = {name + "=never"};
        else if (row.name == "free-space")
            args = {name + "=C:10"};
        else if (row.name == "files")
            args = {name + "=auto"};
        else if (row.name == "line-end")
            args = {name + "=crlf", "--files=auto"};
        else if (row.name == "filesystem")
            args = {name + "=os9"};
        else if (row.name.starts_with("drive-") || row.name.starts_with("volume-") ||
                 row.name.starts_with("hdb-offset-") || row.name.starts_with("geometry-") || row.name == "map") {
            continue;  // images have tests of their own
        } else if (row.name == "images")
            args = {name + "=list", "--into=" + dir.path().string()};
        else if (row.name == "into" || row.name == "jobs" || row.name == "break-at-image") {
            // Tried beside --images and --into, with 2 as the value. For into itself the line
            // names the setting twice.
            args = {"--images=list", "--into=" + dir.path().string(), name + "=2"};
        } else if (row.name == "resume") {
            args = {"--images=list", "--into=" + dir.path().string(), name};
        } else
            ADD_FAILURE() << "no sample value for " << name << ": add one here";
        EXPECT_TRUE(app::parseSettings(args, settings, error)) << name << ": " << error;
    }
}

TEST(CopySettings, comeFromTheirSettingsAndDefaultToTheDosCopy)
{
    using Files = FilesMode;
    using LineEnd = HostLineEnd;
    struct Case {
        std::vector<std::string> args;
        Files files;
        LineEnd lineEnd;
        bool list;
    };
    // The rows show the defaults on an empty line, a value given as an argument of its own, and
    // two --files settings of which the later one counts.
    for (const Case& c : std::vector<Case>{
             {{}, Files::dos, LineEnd::lf, false},
             {{"--files=exact"}, Files::exact, LineEnd::lf, false},
             {{"--files", "auto", "--line-end=crlf"}, Files::automatic, LineEnd::crlf, false},
             {{"--files=auto", "--files=dos", "--list", "A:"}, Files::dos, LineEnd::lf, true},
         }) {
        app::Settings settings;
        std::string error;
        ASSERT_TRUE(app::parseSettings(c.args, settings, error)) << error;
        // The argument count printed on failure tells the rows apart: 0, 1, 3 and 4.
        EXPECT_EQ(settings.program.files, c.files) << c.args.size();
        EXPECT_EQ(settings.program.lineEnd, c.lineEnd) << c.args.size();
        EXPECT_EQ(settings.program.listOnly, c.list) << c.args.size();
    }
}

// Every setting is checked before any host file is touched, and the tool's
// own questions are answered whatever else the line names.
TEST(ParseThenAct, aBadLineTouchesNoHostFileAndHelpNeedsNoImage)
{
    TempDir dir;
    const std::filesystem::path log = dir / "x.log";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // first run.
    std::ofstream(log) << "kept";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string errorPart;
    };
    for (const Case& c : std::vector<Case>{
             {{"--screen-log=" + log.string(), "--bogus"}, 3, "unknown setting --bogus"},
             {{"--screen-log=" + log.string(), "--line-end=crlf", "A:", "C:"}, 3, "--files=auto"},
             {{"--screen-log=" + log.string(), "--drive-a=missing.dsk", "--help"}, 0, ""},
             {{"--drive-a=missing.dsk", "--version"}, 0, ""},
             {{"--screen-log=" + log.string(), "--mount=D:/no/such/folder", "--version"}, 0, ""},
         }) {
        SCOPED_TRACE(c.args.front() + " ... " + c.args.back());
        testing_support::BinaryRun r = runTrovalix(c.args, dir.path());
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.errorPart.empty())
            EXPECT_EQ(r.err, "");
        else
            EXPECT_NE(r.err.find(c.errorPart), std::string::npos) << r.err;
        std::ifstream in(log);
        // A run that opened the log for writing would have emptied it, and kept would stay empty.
        // The log is shared by the rows, including those that do not name it.
        std::string kept;
        in >> kept;
        EXPECT_EQ(kept, "kept") << "the screen log was made before the line was checked";
    }
}

TEST(Version, followsTheUsualForm)
{
    TempDir dir;
    testing_support::BinaryRun r = runTrovalix({"--version"}, dir.path());
    EXPECT_EQ(r.status, 0);
    // Only the first line is compared in full; a new version number has to be entered here too.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "trovalix 0.1.0");
    EXPECT_NE(r.out.find("Copyright (C) 2026"), std::string::npos);
}

}  // namespace
