// Collections end to end: a batch over images the tests build gives, for
// each image, the folder, the log and the status a single run gives, one
// result line per image in list order, saying why; folders follow from the
// image's path alone; a bad image is a line of its own; Ctrl-C ends the batch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "coco_disk_builder.h"
#include "pc/images/formats/dmk_writer.h"
#include "pc/images/formats/jvc_writer.h"
#include "pc/images/formats/vdk_writer.h"
#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;
using testing_support::BinaryRun;
using testing_support::readHostFile;
using testing_support::runTrovalix;
using testing_support::TempDir;
using Bytes = std::vector<uint8_t>;

// The seed is the number on every line: lines(2, 7) gives 7 PRINT "0" and 7 PRINT "1", each with a
// newline.
Bytes lines(int count, int seed)
{
    std::string text;
    for (int i = 0; i < count; ++i) text += std::to_string(seed) + " PRINT \"" + std::to_string(i) + "\"\n";
    return Bytes(text.begin(), text.end());
}

// Three files, their content different for each seed, so that an image's
// folder shows whose files it holds.
mkdisk::CocoDiskBuilder disk(int seed)
{
    mkdisk::CocoDiskBuilder builder;
    builder.addFile("HELLO", "BAS", lines(5, seed));
    // The seed also changes the length, so BIG.DAT differs between disks in size as well as in
    // content.
    builder.addFile("BIG", "DAT", lines(400 + seed, seed));
    // A file without bytes still counts as copied, which is why a whole disk is expected to give
    // 3.
    builder.addFile("EMPTY", "TXT", {});
    return builder;
}

// One image and what is expected of it. writeImages uses only the name and the bytes; the other
// fields matter just to tests that read them.
struct ImageCase {
    std::string fileName;
    Bytes bytes;
    int status;  // of a single run
    int copied;
    int failed;
    std::string outcome = "ok";
};

// Every format, a damaged sector, an empty disk, a file that is no image.
std::vector<ImageCase> imageTable()
{
    // Granule 1, where BIG.DAT begins.
    const pc::SectorDamage badBigFile{0, 0, 10, pc::SectorFault::badDataCrc};
    // The last byte of a JVC header says that sectors carry an attribute byte, which is where the
    // damage is recorded; header.jvc leaves it 0.
    const Bytes jvcHeader{18, 1, 1, 1, 1};
    // After the bytes come status, copied and failed. Status 2 covers both a file that failed and
    // a disk that gave no files, 3 a file that is no image; the outcome word tells such cases
    // apart.
    return {
        {"plain.dsk", disk(1).sectors(), 0, 3, 0},
        {"header.jvc", disk(2).jvc({18, 1, 1, 1, 0}), 0, 3, 0},
        {"damaged.dsk", pc::writeJvc({disk(3).sectors()}, {jvcHeader, {badBigFile}}), 2, 2, 1, "damaged"},
        {"notimage.dsk", Bytes{'n', 'o', 'p', 'e'}, 3, 0, 0, "unreadable"},
        {"tracks.dmk", pc::writeDmk({disk(4).sectors()}, {pc::DmkDensity::doubleDensity, 3, {}}), 0, 3, 0},
        {"blank.dsk", mkdisk::CocoDiskBuilder().sectors(), 2, 0, 0, "empty"},
        {"zeros.dsk", Bytes(35 * 18 * 256, 0), 2, 0, 0, "no-filesystem"},
        {"named.vdk", pc::writeVdk({disk(5).sectors()}), 0, 3, 0},
    };
}

// A folder's files and their bytes, the folders below it included.
std::map<std::string, Bytes> folderFiles(const fs::path& folder)
{
    std::map<std::string, Bytes> files;
    // A missing folder gives the same empty map as an empty one, so images that yield no files can
    // be compared too.
    if (!fs::exists(folder)) return files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        // Keyed by the path below the folder, so that trees in different places compare equal.
        if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = readHostFile(entry.path());
    }
    return files;
}

std::string fileText(const fs::path& path)
{
    const Bytes bytes = readHostFile(path);
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> outputLines(const std::string& out)
{
    std::vector<std::string> result;
    std::istringstream stream(out);
    // getline drops the newline, so the one ending the output adds no empty entry.
    for (std::string line; std::getline(stream, line);) result.push_back(line);
    return result;
}

std::string resultLine(int status, int copied, int failed, const std::string& outcome, const std::string& image)
{
    // Five fields with tabs between them, the image last: 2, 2, 1, damaged, images/damaged.dsk.
    return std::to_string(status) + "\t" + std::to_string(copied) + "\t" + std::to_string(failed) + "\t" + outcome +
        "\t" + image;
}

// The folder of an image below --into: its relative path without the extension.
std::string outputOf(const std::string& image) { return fs::path(image).replace_extension().string(); }

// Standard error of a batch that went well: the summary line alone.
void expectSummaryOnly(const std::string& err, size_t images)
{
    const std::string start = "trovalix: " + std::to_string(images) + " of " + std::to_string(images) + " images:";
    // Both numbers are the same, so the summary must count every image as done; what follows the
    // colon is left open.
    EXPECT_TRUE(err.starts_with(start)) << err;
    // A single newline means that no warning stands beside the summary.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// Gives each test a work folder of its own, in which the program is also run, so the relative
// paths of the list resolve there. batch() and single() take the same kind of settings, so that a
// test can do one job both ways and compare the results.
class Batch : public ::testing::Test {
protected:
    // Writes the images into the work folder and a list of their paths,
    // relative to the work folder.
    std::vector<std::string> writeImages(const std::vector<ImageCase>& images)
    {
        std::string list;
        std::vector<std::string> paths;
        for (const ImageCase& image : images) {
            const std::string path = "images/" + image.fileName;
            // A name may hold a folder, as a/games.dsk does, so the parent is made for each image.
            fs::create_directories((dir_ / path).parent_path());
            mkdisk::writeFile((dir_ / path).string(), image.bytes);
            paths.push_back(path);
            list += path + "\n";
        }
        // Tests that need another list write over this file after the call.
        mkdisk::writeFile((dir_ / "list").string(), Bytes(list.begin(), list.end()));
        return paths;
    }

    BinaryRun batch(const std::vector<std::string>& settings,
                    const std::vector<std::string>& dosArguments = {"A:", "C:"})
    {
        // Settings go before the DOS arguments, in single() too.
        std::vector<std::string> args{"--images=" + (dir_ / "list").string(), "--into=" + into().string()};
        args.insert(args.end(), settings.begin(), settings.end());
        args.insert(args.end(), dosArguments.begin(), dosArguments.end());
        return runTrovalix(args, dir_.path());
    }

    // A single run of one image into a fresh folder of its own.
    BinaryRun single(const std::string& image, const fs::path& folder, const std::vector<std::string>& settings,
                     const std::vector<std::string>& dosArguments = {"A:", "C:"})
    {
        // The folder must exist before the run, which mounts it as drive C:.
        fs::create_directories(folder);
        std::vector<std::string> args{"--drive-a=" + image, "--mount=C:" + folder.string()};
        args.insert(args.end(), settings.begin(), settings.end());
        args.push_back("-q");
        args.insert(args.end(), dosArguments.begin(), dosArguments.end());
        return runTrovalix(args, dir_.path());
    }

    // Not created here, so a test can check that a refused batch made no folders in it.
    fs::path into() const { return dir_ / "into"; }

    TempDir dir_;
};

struct BatchSettings {
    std::vector<std::string> settings;
    std::vector<std::string> dosArguments;
    bool bigFileFails = false;  // the settings leave too little memory for BIG.DAT
};

// googletest finds this overload through the argument's type and uses it to show the settings of a
// failing case.
void PrintTo(const BatchSettings& c, std::ostream* os)
{
    for (const std::string& setting : c.settings) *os << setting << ' ';
    *os << "(default jobs)";
}

class BatchEqualsSingleRuns : public Batch, public ::testing::WithParamInterface<BatchSettings> {};

// The single runs are the reference: the log, the files and the status come from running the
// program on each image alone, while the counts and outcome come from the table. Neither side
// depends on how many jobs the batch had.
TEST_P(BatchEqualsSingleRuns, EachImageGivesTheFolderLogAndStatusOfASingleRun)
{
    const std::vector<ImageCase> images = imageTable();
    const std::vector<std::string> paths = writeImages(images);
    const BinaryRun run = batch(GetParam().settings, GetParam().dosArguments);

    // The batch must end with the worst status of its images, gathered in the loop below.
    int highest = 0;
    std::vector<std::string> expectedLines;
    for (size_t i = 0; i < images.size(); ++i) {
        const std::string name = outputOf(paths[i]);
        std::vector<std::string> settings;
        for (const std::string& s : GetParam().settings) {
            // --jobs goes only with a list of images, so the single run must not get it; the other
            // settings are passed on.
            if (s.rfind("--jobs", 0) != 0) settings.push_back(s);
        }
        const BinaryRun alone = single(paths[i], dir_ / "single" / name, settings, GetParam().dosArguments);
        SCOPED_TRACE(images[i].fileName);
        // The statuses of the table hold only when memory suffices for BIG.DAT.
        if (!GetParam().bigFileFails) {
            EXPECT_EQ(alone.status, images[i].status);
        }
        // A log holds what the single run writes to standard output, followed by its standard
        // error.
        EXPECT_EQ(fileText(into() / (name + ".log")), alone.out + alone.err);
        EXPECT_EQ(folderFiles(into() / name), folderFiles(dir_ / "single" / name));
        // Only disks that would copy all three files lose one more here. On damaged.dsk BIG.DAT
        // has failed already, so its counts stay 2 and 1.
        const bool bigFails = GetParam().bigFileFails && images[i].copied == 3;
        // Too little memory for BIG.DAT fails it before any read of its sectors.
        const bool memoryFails = GetParam().bigFileFails && images[i].copied != 0;
        // With too little memory plain.dsk goes from 3, 0, ok to 2, 1, write-failed, while
        // damaged.dsk changes only its outcome, from damaged to write-failed.
        expectedLines.push_back(resultLine(alone.status, bigFails ? 2 : images[i].copied,
                                           bigFails ? 1 : images[i].failed,
                                           memoryFails ? "write-failed" : images[i].outcome, paths[i]));
        highest = std::max(highest, alone.status);
    }
    // Comparing the whole list checks the order too, even where several jobs finish out of turn.
    EXPECT_EQ(outputLines(run.out), expectedLines);
    expectSummaryOnly(run.err, images.size());
    EXPECT_EQ(run.status, highest);
}

INSTANTIATE_TEST_SUITE_P(Jobs, BatchEqualsSingleRuns,
                         ::testing::Values(BatchSettings{{"--jobs=1"}, {"A:", "C:"}},
                                           BatchSettings{{"--jobs=3"}, {"A:", "C:"}}, BatchSettings{{}, {"A:", "C:"}},
                                           // Settings and DOS arguments apply to every image.
                                           BatchSettings{{"--jobs=2", "--memory=3"}, {"A:", "C:\\"}, true}),
                         [](const ::testing::TestParamInfo<BatchSettings>& info) {
                             // googletest needs a name that is not empty, so the case without
                             // settings gets one of its own.
                             std::string name = info.param.settings.empty() ? "defaultJobs" : "";
                             for (const std::string& setting : info.param.settings) {
                                 // Test names may hold only letters, digits and underscores:
                                 // --jobs=1 becomes __jobs_1. The cast is needed because isalnum
                                 // is undefined for negative values.
                                 for (char c : setting) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST_F(Batch, AFullDriveCountsTheFileItCouldNotFinishAsFailed)
{
    const std::vector<std::string> paths = writeImages({{"one.dsk", disk(1).sectors(), 2, 1, 1}});
    // Leaves drive C: too little room for all three files, so the copy stops being possible
    // partway through the disk.
    const BinaryRun run = batch({"--free-space=C:2"});
    // The expected counts are written out here, not taken from the image's entry: two files copied
    // and one failed, so none of the three goes missing from the line.
    EXPECT_EQ(outputLines(run.out), std::vector<std::string>{resultLine(2, 2, 1, "write-failed", paths[0])});
    EXPECT_EQ(run.status, 2);
}

// A folder follows from the image's path: a retry list of one image puts
// it where the whole list did, and a second image that would share a folder
// or a log is refused, never run into another's.
TEST_F(Batch, FoldersFollowFromThePathNotFromTheList)
{
    // Only the last extension is dropped, so games.2.dsk keeps a folder apart from games.dsk.
    // a/games.vdk would share the folder of a/games.dsk, and the folder of games.log.dsk would
    // have the name of the log of games.dsk.
    const std::vector<std::string> paths = writeImages({
        {"a/games.dsk", disk(1).sectors(), 0, 3, 0},
        {"b/games.dsk", disk(2).sectors(), 0, 3, 0},
        {"games.2.dsk", disk(3).sectors(), 0, 3, 0},
        {"a/games.vdk", pc::writeVdk({disk(4).sectors()}), 0, 3, 0},
        {"games.dsk", disk(5).sectors(), 0, 3, 0},
        {"games.log.dsk", disk(6).sectors(), 0, 3, 0},
    });
    const BinaryRun run = batch({"--jobs=2"});
    // Refusing two images sets the status of the whole batch, though the other four are still run
    // and checked below.
    EXPECT_EQ(run.status, 3) << run.err;
    // The message names the earlier image by its line in the list, counted from 1.
    EXPECT_NE(run.err.find(paths[3] + ": not run: its folder or log images/a/games would be those of line 1"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(paths[5] + ": not run"), std::string::npos) << run.err;
    // The four images that are not refused; 3 and 5 are left out.
    for (size_t i : {0, 1, 2, 4}) {
        SCOPED_TRACE(paths[i]);
        const std::string name = outputOf(paths[i]);
        const BinaryRun alone = single(paths[i], dir_ / "single" / name, {});
        EXPECT_EQ(folderFiles(into() / name), folderFiles(dir_ / "single" / name));
        EXPECT_EQ(fileText(into() / (name + ".log")), alone.out);
    }
    // Taken over the whole output folder, so the logs are compared as well as the copied files.
    const auto before = folderFiles(into());
    // A retry of the second image alone touches nothing of the others.
    mkdisk::writeFile((dir_ / "list").string(), Bytes(paths[1].begin(), paths[1].end()));
    // The list now holds one path without a newline after it, which must still be read as a line.
    const BinaryRun retry = batch({});
    EXPECT_EQ(retry.status, 0) << retry.err;
    // An equal count shows that the retry added no file, as the loop below only looks at names
    // that were there before.
    EXPECT_EQ(folderFiles(into()).size(), before.size());
    for (const auto& [file, bytes] : before) {
        // The bytes of the manifest may differ after a second batch; it still counts in the number
        // of files above.
        if (file != ".trovalix-manifest") {
            EXPECT_EQ(folderFiles(into()).at(file), bytes) << file;
        }
    }
}

// Absolute paths and paths that climb give a name of their own with a hash
// of the path, the same on every run.
TEST_F(Batch, AbsolutePathsGetTheFileNameAndAHash)
{
    writeImages({{"x.dsk", disk(1).sectors(), 0, 3, 0}});
    const std::string absolute = (dir_ / "images" / "x.dsk").string();
    // Two spellings of one file: the absolute path, and one that climbs out of the work folder and
    // comes back in by its name.
    const std::string list = absolute + "\n../" + dir_.path().filename().string() + "/images/x.dsk\n";
    mkdisk::writeFile((dir_ / "list").string(), Bytes(list.begin(), list.end()));
    const BinaryRun run = batch({});
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> folders;
    for (const fs::directory_entry& entry : fs::directory_iterator(into())) {
        if (entry.is_directory()) folders.push_back(entry.path().filename().string());
    }
    // Two folders for the same image show that the name follows from the path as written, not from
    // the file it leads to.
    ASSERT_EQ(folders.size(), 2u);
    for (const std::string& folder : folders) {
        // The file name x, a dash and eight more characters make ten.
        EXPECT_TRUE(folder.starts_with("x-") && folder.size() == 10) << folder;
        EXPECT_TRUE(fs::exists(into() / folder / "HELLO.BAS"));
    }
    const BinaryRun again = batch({});
    EXPECT_EQ(again.status, 0) << again.err;
    size_t count = 0;
    // Adds 1 for a folder and 0 for a log. A hash that changed between runs would leave four
    // folders here instead of two.
    for (const fs::directory_entry& entry : fs::directory_iterator(into())) count += entry.is_directory();
    EXPECT_EQ(count, 2u);
}

TEST_F(Batch, TheListMayComeFromStandardInput)
{
    const std::vector<std::string> paths = writeImages({{"x.dsk", disk(1).sectors(), 0, 3, 0}});
    // The path stands between empty lines and ends in a carriage return and newline, as a list
    // made under DOS would.
    const BinaryRun run =
        runTrovalix({"--images=-", "--into=" + into().string(), "A:", "C:"}, dir_.path(), "\n" + paths[0] + "\r\n\n");
    // The path comes back without the carriage return, and the empty lines give no results.
    EXPECT_EQ(run.out, resultLine(0, 3, 0, "ok", paths[0]) + "\n");
    EXPECT_TRUE(fs::exists(into() / "images" / "x" / "HELLO.BAS"));
}

// The hint a single run gives after copying programs as DOS text is in the
// image's log, where that run's standard error goes.
TEST_F(Batch, AnImageLogSaysWhenProgramsWereCopiedAsText)
{
    mkdisk::CocoDiskBuilder programs;
    programs.addFile("GAME", "BIN", {0x00, 0x0A, 0x1A}, {}, 2);
    const std::vector<std::string> paths = writeImages({{"game.dsk", programs.sectors(), 0, 1, 0}});
    const BinaryRun run = batch({});
    EXPECT_EQ(run.status, 0) << run.err;
    const Bytes log = readHostFile(into() / "images" / "game.log");
    // The two literals are joined into one string, so the hint must stand on one line of the log.
    EXPECT_NE(std::string(log.begin(), log.end())
                  .find("trovalix: 1 program (machine code or tokenized BASIC) was "
                        "copied as DOS text"),
              std::string::npos)
        << std::string(log.begin(), log.end());
    // Runs into the same folder as the first batch, so the check below also fails if the new log
    // were added to the old one.
    const BinaryRun exact = batch({"--files=exact"});
    EXPECT_EQ(exact.status, 0) << exact.err;
    const Bytes quiet = readHostFile(into() / "images" / "game.log");
    EXPECT_EQ(std::string(quiet.begin(), quiet.end()).find("copied as DOS text"), std::string::npos);
}

// A list written by hand: blank lines and comments are no images, and a
// path that only looks commented out is still one when written as ./#...
TEST_F(Batch, BlankLinesAndCommentsOfTheListAreSkipped)
{
    const std::vector<std::string> paths =
        writeImages({{"x.dsk", disk(1).sectors(), 0, 3, 0}, {"#y.dsk", disk(2).sectors(), 0, 3, 0}});
    // A comment, an image, a line of spaces and a tab, an empty line, an image commented out, and
    // one written with ./ in front: two images in all.
    const std::string list = "# the games\n" + paths[0] + "\n  \t\n\n#" + paths[0] + "\n./" + paths[1] + "\n";
    mkdisk::writeFile((dir_ / "list").string(), Bytes(list.begin(), list.end()));
    const BinaryRun run = batch({});
    EXPECT_EQ(run.status, 0) << run.err;
    // The second path is shown with its ./ as in the list, so a result can be matched to its line.
    EXPECT_EQ(run.out, resultLine(0, 3, 0, "ok", paths[0]) + "\n" + resultLine(0, 3, 0, "ok", "./" + paths[1]) + "\n");
}

TEST_F(Batch, CtrlCEndsTheImageInProgressAsASingleRunAndStartsNoMore)
{
    std::vector<ImageCase> images;
    for (int i = 1; i <= 5; ++i) images.push_back({"d" + std::to_string(i) + ".dsk", disk(i).sectors(), 0, 3, 0});
    const std::vector<std::string> paths = writeImages(images);
    // With one job the images run in list order, so it is certain that two are done and two not
    // begun when the break comes.
    const BinaryRun run = batch({"--jobs=1", "--break-at-image=3"});
    // 128 + 2, the usual status of a program ended by Ctrl-C.
    EXPECT_EQ(run.status, 130);
    // The reference for the third image: the same disk run alone and broken off at the first
    // chance given.
    const BinaryRun broken = single(paths[2], dir_ / "single", {"--break-at=1"});
    // Three lines for five images: those never started get no line, and the one broken off has no
    // file counted as copied or failed.
    EXPECT_EQ(outputLines(run.out),
              (std::vector<std::string>{resultLine(0, 3, 0, "ok", paths[0]), resultLine(0, 3, 0, "ok", paths[1]),
                                        resultLine(broken.status, 0, 0, "ok", paths[2])}));
    EXPECT_EQ(fileText(into() / "images/d3.log"), broken.out);
    EXPECT_EQ(folderFiles(into() / "images/d3"), folderFiles(dir_ / "single"));
    // Neither a folder nor a log may exist for an image that was not started, or it could be taken
    // for one that ran.
    EXPECT_FALSE(fs::exists(into() / "images/d4"));
    EXPECT_FALSE(fs::exists(into() / "images/d4.log"));
}

// Which images are running or done when the break comes depends on timing. So no fixed output is
// expected, only that lines, logs and folders agree with each other for every image.
TEST_F(Batch, CtrlCWithSeveralJobsLeavesEveryImageWholeOrBrokenAsASingleRun)
{
    std::vector<ImageCase> images;
    for (int i = 1; i <= 12; ++i) images.push_back({"d" + std::to_string(i) + ".dsk", disk(i).sectors(), 0, 3, 0});
    const std::vector<std::string> paths = writeImages(images);
    const BinaryRun run = batch({"--jobs=3", "--break-at-image=2"});
    EXPECT_EQ(run.status, 130);
    const std::vector<std::string> lines = outputLines(run.out);
    // Twelve images are enough that three jobs cannot have begun them all by the break at the
    // second.
    ASSERT_LT(lines.size(), images.size());
    // The image at which the break was asked for is the one line known in advance.
    EXPECT_NE(std::find(lines.begin(), lines.end(), resultLine(130, 0, 0, "ok", paths[1])), lines.end()) << run.out;
    size_t listed = 0;
    for (size_t i = 0; i < images.size(); ++i) {
        const std::string name = "images/d" + std::to_string(i + 1);
        // `listed` is the next line not yet matched, and it moves on only when that line belongs
        // to this image. The tab in front makes the whole path match, not just its end.
        const bool ran = listed < lines.size() && lines[listed].ends_with("\t" + paths[i]);
        // A log must exist exactly for the images that have a line.
        EXPECT_EQ(fs::exists(into() / (name + ".log")), ran) << name;
        if (!ran) continue;
        ++listed;
        // Whole, or ended by the break with nothing half-written counted as copied.
        const bool whole = lines[listed - 1] == resultLine(0, 3, 0, "ok", paths[i]);
        EXPECT_TRUE(whole || lines[listed - 1].starts_with("130\t")) << lines[listed - 1];
        if (whole) {
            // Only a whole image has a known number of files: HELLO.BAS, BIG.DAT and EMPTY.TXT.
            EXPECT_EQ(folderFiles(into() / name).size(), 3u);
        }
    }
    // A line out of order is never matched, so `listed` stops at it and falls short of the number
    // of lines.
    EXPECT_EQ(listed, lines.size()) << "the lines are not in list order";
}

TEST_F(Batch, SettingsThatCannotGoWithABatchAreStartUpErrors)
{
    writeImages({{"x.dsk", disk(1).sectors(), 0, 3, 0}});
    const std::string list = "--images=" + (dir_ / "list").string();
    const std::string folder = "--into=" + into().string();
    // Each case holds the settings and a part of the message they must give; the image and its
    // list are good, so only the settings can be at fault.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{list}, "--images needs --into=DIR"},
        {{folder}, "--into, --jobs, --break-at-image and --resume go with --images=LIST"},
        {{folder, "--resume"}, "--into, --jobs, --break-at-image and --resume go with --images=LIST"},
        {{list, folder, "--drive-a=" + (dir_ / "images" / "x.dsk").string()},
         "--drive-a cannot be given with --images"},
        {{list, folder, "--mount=C:" + dir_.path().string()}, "--mount=C: cannot be given with --images"},
        {{list, folder, "--jobs=0"}, "--jobs=0: expected the number of images"},
        {{"--images=" + (dir_ / "nolist").string(), folder}, "cannot read the list"},
    };
    for (const auto& [args, message] : cases) {
        std::vector<std::string> all = args;
        // Every case gets proper DOS arguments, so that their absence cannot be what stops the
        // run.
        all.insert(all.end(), {"A:", "C:"});
        const BinaryRun run = runTrovalix(all, dir_.path());
        EXPECT_EQ(run.status, 3) << message;
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        // Result lines belong on standard output, and none may appear when the batch never starts.
        EXPECT_EQ(run.out, "");
    }
    // Checked once after all the cases, since they share the one output folder.
    EXPECT_FALSE(fs::exists(into() / "images"));
}

}  // namespace
