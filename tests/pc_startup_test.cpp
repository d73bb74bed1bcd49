// The start-up's own command line: --help, --version and the settings table.
#include <gtest/gtest.h>

#include "pc/startup/startup.h"
#include "support/run_binary.h"

namespace {

using testing_support::runTrovalix;
using testing_support::TempDir;

// The output must equal helpText() byte for byte, and each row of the settings table must appear
// in it, so a setting can't be added to the table without showing up in the help.
TEST(Help, listsEverySettingTheStartUpAccepts)
{
    TempDir dir;
    testing_support::BinaryRun r = runTrovalix({"--help"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, pc::helpText());
    // Searching backwards from position 0 looks at the start of the text alone, so the result is 0
    // when the help opens with these lines and npos otherwise.
    EXPECT_EQ(r.out.rfind("Copy every file of the CoCo disk image disk.dsk into the working folder:\n"
                          "    trovalix --drive-a=disk.dsk -q A: C:\n\n",
                          0),
              0u)
        << "the help begins with an example";
    for (const pc::SettingRow& row : pc::settingsTable()) {
        // The character after the name closes it. Without it the row break-at would be found
        // inside --break-at-image, and a missing line would go unnoticed.
        const std::string shown = "  --" + std::string(row.name) + (row.valueName.empty() ? " " : "=");
        EXPECT_NE(r.out.find(shown), std::string::npos) << row.name;
    }
}

TEST(Help, keepsToEightyColumns)
{
    const std::string text = pc::helpText();
    size_t start = 0;
    // start moves one past each line feed, so end - start is the line's length without it. The
    // limit of 79 leaves the eightieth column free.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        EXPECT_LE(end - start, 79u) << text.substr(start, end - start);
    }
}

TEST(Help, everyListedSettingIsAccepted)
{
    // Each setting of the table, given a value it accepts, parses.
    TempDir dir;
    // The loop runs over the program's own table, so a new row that has no branch below ends in
    // ADD_FAILURE until a sample value is given for it.
    for (const pc::SettingRow& row : pc::settingsTable()) {
        pc::Settings settings;
        std::string error;
        const std::string name = "--" + std::string(row.name);
        std::vector<std::string> args{name};
        // These four take no value, and args already holds the bare name, so the branch has
        // nothing to do.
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
            args = {name + "=crlf"};
        else if (row.name.starts_with("drive-") || row.name.starts_with("volume-") ||
                 row.name.starts_with("hdb-offset-")) {
            continue;  // images have tests of their own
        } else if (row.name == "images")
            args = {name + "=list", "--into=" + dir.path().string()};
        else if (row.name == "into" || row.name == "jobs" || row.name == "break-at-image") {
            // These are tried together with --images and --into. For the row into, the option
            // therefore comes twice, the second time with the value 2, and the parser has to
            // accept the repetition.
            args = {"--images=list", "--into=" + dir.path().string(), name + "=2"};
        } else if (row.name == "resume") {
            args = {"--images=list", "--into=" + dir.path().string(), name};
        } else
            ADD_FAILURE() << "no sample value for " << name << ": add one here";
        // The settings and the error text are new for each row, so no row can pass or fail because
        // of what an earlier one left behind.
        EXPECT_TRUE(pc::parseSettings(args, settings, error)) << name << ": " << error;
    }
}

TEST(ProgramChoices, comeFromTheirSettingsAndDefaultToTheDosCopy)
{
    using Files = pc::ProgramChoices::Files;
    using LineEnd = pc::ProgramChoices::LineEnd;
    struct Case {
        std::vector<std::string> args;
        Files files;
        LineEnd lineEnd;
        bool list;
    };
    // The third case gives a value as an argument of its own instead of after an equals sign. The
    // fourth repeats --files, where the later dos must win over auto, and mixes in a drive that
    // isn't an option.
    for (const Case& c : std::vector<Case>{
             {{}, Files::dos, LineEnd::lf, false},
             {{"--files=exact"}, Files::exact, LineEnd::lf, false},
             {{"--files", "auto", "--line-end=crlf"}, Files::automatic, LineEnd::crlf, false},
             {{"--files=auto", "--files=dos", "--list", "A:"}, Files::dos, LineEnd::lf, true},
         }) {
        pc::Settings settings;
        std::string error;
        ASSERT_TRUE(pc::parseSettings(c.args, settings, error)) << error;
        // The number of arguments tells the cases apart in a failure message: it is 0, 1, 3 and 4.
        EXPECT_EQ(settings.program.files, c.files) << c.args.size();
        EXPECT_EQ(settings.program.lineEnd, c.lineEnd) << c.args.size();
        EXPECT_EQ(settings.program.list, c.list) << c.args.size();
    }
}

TEST(Version, followsTheUsualForm)
{
    TempDir dir;
    testing_support::BinaryRun r = runTrovalix({"--version"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "trovalix 0.1.0");
    EXPECT_NE(r.out.find("Copyright (C) 2026"), std::string::npos);
}

}  // namespace
