// The binary in a real terminal: tmux gives it an 80 x 25 pane, and the
// pane is read back with its colours while the notice waits and after.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "coco_disk_builder.h"
#include "support/run_binary.h"

namespace {

using testing_support::TempDir;

// A box glyph takes three bytes in UTF-8, so `std::string(n, c)` cannot repeat it.
std::string repeated(std::string_view glyph, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i) text += glyph;
    return text;
}

// Goes through the folders of PATH in order and takes the first executable tmux. Empty entries are
// skipped, and an unset PATH gives nullopt, which makes the tests skip.
std::optional<std::filesystem::path> findTmux()
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path == nullptr ? "" : path);
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / "tmux";
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

// The binary sits one folder above the tests.
std::string trovalixBinary()
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "trovalix").string();
}

// Single quotes for the shell, so spaces and `$` in a path stay literal. The text itself must hold
// no single quote, which would end the quoting.
std::string quoted(const std::string& text) { return "'" + text + "'"; }

// A tmux server of its own, on a socket in a fresh folder, gone at the end.
class Tmux {
public:
    // Starts nothing yet; the server comes up with the first command that needs one, `new-session`
    // in `start()`. The folder must outlive this object, as the destructor still talks to the
    // socket in it.
    Tmux(std::filesystem::path program, const TempDir& dir)
        : program_(std::move(program)), socket_((dir / "tmux.socket").string())
    {
    }
    ~Tmux() { run({"kill-server"}); }

    // tmux's standard output.
    std::string run(const std::vector<std::string>& args) const
    {
        int out[2];
        if (::pipe(out) != 0) return "";
        // The child turns its standard output into the pipe and becomes tmux. The parent closes
        // its own copy of the write end before reading, or `read` would never see the end of the
        // output.
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::unsetenv("TMUX");  // a server of our own, even when the tests run inside tmux
            // `-u` asks for UTF-8, `-S` names the private socket, and `-f /dev/null` keeps the
            // user's own configuration from changing the result.
            std::vector<std::string> all{program_.string(), "-u", "-S", socket_, "-f", "/dev/null"};
            all.insert(all.end(), args.begin(), args.end());
            // These pointers reach into the strings of `all`, which must not change from here on.
            // `execv` needs the null pointer at the end.
            std::vector<char*> argv;
            for (std::string& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(program_.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        std::string text;
        char buffer[4096];
        // Reads to the end before waiting: a child whose output fills the pipe would otherwise
        // block for good, and so would the wait.
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
        ::close(out[0]);
        // Collects the child so that no zombie stays behind. The status is not passed on; callers
        // see only the text.
        int status = 0;
        ::waitpid(child, &status, 0);
        return text;
    }

    // One string for each row, from the top, read from the session that `start()` names "run".
    std::vector<std::string> pane(bool withColours = false) const
    {
        std::vector<std::string> args{"capture-pane", "-p", "-t", "run"};
        // `-e` keeps the colours in the captured text as escape sequences.
        if (withColours) args.push_back("-e");
        std::stringstream text(run(args));
        std::vector<std::string> rows;
        for (std::string row; std::getline(text, row);) rows.push_back(row);
        return rows;
    }

    // Lets tmux expand a format for the pane and strips the newline, so `#{alternate_on}` gives
    // "1" or "0".
    std::string paneFlag(const std::string& format) const
    {
        std::string value = run({"display-message", "-p", "-t", "run", format});
        while (!value.empty() && value.back() == '\n') value.pop_back();
        return value;
    }

    // Polls the pane until `ready` holds, for at most ten seconds.
    bool waitFor(const std::function<bool(const std::vector<std::string>&)>& ready) const
    {
        // A steady clock, so that setting the system time cannot stretch or shorten the wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            // The condition sees plain text without colours. It is tried at once and then about
            // every 50 ms.
            if (ready(pane())) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

private:
    std::filesystem::path program_;
    std::string socket_;
};

// Looks at each row by itself, so a text that wraps onto the next row is not found.
bool showsText(const std::vector<std::string>& rows, const std::string& text)
{
    for (const std::string& row : rows) {
        if (row.find(text) != std::string::npos) return true;
    }
    return false;
}

// A row past the end reads as empty, so a short capture fails a comparison instead of reading out
// of bounds.
std::string row(const std::vector<std::string>& rows, size_t index) { return index < rows.size() ? rows[index] : ""; }

// Each test gets a folder with a disk holding a ten-byte HELLO.BAS, and a tmux server of its own.
// The usual course is `start()`, wait for the notice, look at the pane, send Enter, and look
// again.
class RealTerminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::optional<std::filesystem::path> program = findTmux();
        // Skipping in `SetUp` keeps the test body from running, so the bodies may use `tmux_`
        // without checking it.
        if (!program) GTEST_SKIP() << "tmux is not installed";
        mkdisk::CocoDiskBuilder disk;
        disk.addFile("HELLO", "BAS", std::vector<uint8_t>(10, 'h'));
        mkdisk::writeFile((dir_ / "disk.dsk").string(), disk.sectors());
        tmux_.emplace(*program, dir_);
    }

    // Runs the shell script in a pane of that size; the pane stays a while after it.
    void start(const std::string& script, int columns = 80, int rows = 25)
    {
        const std::string path = (dir_ / "run.sh").string();
        // The sleep keeps the pane alive once the script is done. Without it the session would end
        // with the script, and there would be nothing left to read.
        const std::string text = script + "\nexec sleep 30\n";
        mkdisk::writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
        // The session is detached, so its size comes from `-x` and `-y` and not from the terminal
        // running the tests. `-c` makes the test's folder the current one, so files such as `pid`
        // and `run.log` land there.
        tmux_->run({"new-session", "-d", "-s", "run", "-x", std::to_string(columns), "-y", std::to_string(rows), "-c",
                    dir_.path().string(), "sh " + quoted(path)});
    }

    std::string trovalix() const
    {
        return quoted(trovalixBinary()) + " --drive-a=" + quoted((dir_ / "disk.dsk").string()) + " A: C:";
    }

    // Must stay above `tmux_`: members go in reverse order, so the server is killed while the
    // folder with its socket still exists.
    TempDir dir_;
    std::optional<Tmux> tmux_;
};

// The box starts at column 12 and is 57 columns wide: 1 + 21 + 12 + 22 + 1 here, and 1 + 12 + 31 +
// 12 + 1 at the bottom.
const std::string topBorder = std::string(12, ' ') + "╔" + repeated("═", 21) + "╡ Trovalix ╞" + repeated("═", 22) + "╗";
const std::string bottomBorder =
    std::string(12, ' ') + "╚" + repeated("═", 12) + "╡ Depress <ENTER> to continue ╞" + repeated("═", 12) + "╝";

TEST_F(RealTerminal, showsTheNoticeUntilEnterAndThenTheTerminalAsItWas)
{
    // The printed line marks the normal screen: it must be gone while the notice is up and back in
    // row 0 afterwards.
    start("printf 'before the run\\n'\n" + trovalix() + "\necho status=$?");
    ASSERT_TRUE(tmux_->waitFor([](const auto& rows) { return showsText(rows, "╡ Trovalix ╞"); }))
        << "the notice never came";
    const std::vector<std::string> notice = tmux_->pane();
    EXPECT_EQ(row(notice, 2), topBorder);
    EXPECT_EQ(row(notice, 4), std::string(12, ' ') + "║    Trovalix - Radio Shack Color Computer File Copy    ║");
    EXPECT_EQ(row(notice, 23), bottomBorder);
    EXPECT_EQ(row(notice, 0), "") << "the notice is drawn on the alternate screen";
    const std::vector<std::string> coloured = tmux_->pane(true);
    // tmux writes the colours out again from its own record of the pane, so the sequence here is
    // shorter than the "0;92;40" the program sends.
    EXPECT_NE(row(coloured, 2).find("\x1b[92m╔"), std::string::npos) << row(coloured, 2);
    EXPECT_NE(row(coloured, 4).find("\x1b[31mTrovalix - Radio Shack"), std::string::npos) << row(coloured, 4);
    EXPECT_EQ(tmux_->paneFlag("#{alternate_on}"), "1");
    EXPECT_EQ(tmux_->paneFlag("#{cursor_flag}"), "0") << "the cursor shows during the wait";

    tmux_->run({"send-keys", "-t", "run", "x", "q", "Space"});
    // Nothing is meant to happen, so give it a moment to happen wrongly.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Compared with colours, so a change of colour alone fails too.
    EXPECT_EQ(tmux_->pane(true), coloured) << "a key other than Enter changed the screen";

    tmux_->run({"send-keys", "-t", "run", "Enter"});
    // The status line is printed by the script after the program ends, so the pane read next is
    // complete.
    ASSERT_TRUE(tmux_->waitFor([](const auto& rows) { return showsText(rows, "status="); }))
        << "the run did not go on after Enter";
    const std::vector<std::string> after = tmux_->pane();
    EXPECT_EQ(row(after, 0), "before the run");
    EXPECT_EQ(row(after, 2), "Trovalix 0.1 - copies files from Color Computer disks to DOS disks");
    EXPECT_TRUE(showsText(after, "copying A:HELLO.BAS"));
    EXPECT_TRUE(showsText(after, "status=0"));
    EXPECT_FALSE(showsText(after, "═")) << "part of the notice stayed behind";
    EXPECT_EQ(tmux_->paneFlag("#{alternate_on}"), "0");
    EXPECT_EQ(tmux_->paneFlag("#{cursor_flag}"), "1");
}

TEST_F(RealTerminal, aTerminatingSignalGivesTheTerminalBack)
{
    // A shell of its own writes its number and becomes the program.
    const std::string program = "echo $$ > pid\nexec " + trovalix() + "\n";
    // `$$` is the inner shell's number, and `exec` keeps it for the program, so the signal hits
    // the program itself. The outer script lives on and prints "ended".
    mkdisk::writeFile((dir_ / "program.sh").string(), std::vector<uint8_t>(program.begin(), program.end()));
    start("printf 'before the run\\n'\nsh program.sh\necho ended");
    // The number is written before the program starts, so once the notice shows, the `pid` file
    // can be read.
    ASSERT_TRUE(tmux_->waitFor([](const auto& rows) { return showsText(rows, "╡ Trovalix ╞"); }));
    const std::vector<uint8_t> pidText = testing_support::readHostFile(dir_ / "pid");
    const pid_t pid = static_cast<pid_t>(std::stol(std::string(pidText.begin(), pidText.end())));
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    ASSERT_TRUE(tmux_->waitFor([](const auto& rows) { return showsText(rows, "ended"); }));
    EXPECT_EQ(row(tmux_->pane(), 0), "before the run");
    EXPECT_FALSE(showsText(tmux_->pane(), "═"));
    EXPECT_EQ(tmux_->paneFlag("#{alternate_on}"), "0");
}

TEST_F(RealTerminal, aSmallTerminalShowsTheCutNoteWhileWaitingAndOnceAfter)
{
    start(trovalix(), 60, 20);
    ASSERT_TRUE(tmux_->waitFor([](const auto& rows) { return showsText(rows, "╡ Trovalix ╞"); }));
    const std::vector<std::string> notice = tmux_->pane();
    // The 60 columns end inside the border: 12 + 1 + 21 + 12 leaves 14 of its last 22 dashes and
    // no corner.
    EXPECT_EQ(row(notice, 2), std::string(12, ' ') + "╔" + repeated("═", 21) + "╡ Trovalix ╞" + repeated("═", 14));
    EXPECT_EQ(notice.size(), 20u);
    EXPECT_EQ(row(notice, 19), "trovalix: the terminal (60 x 20) is smaller than the PC scre")
        << "the note is cut to the width";
    tmux_->run({"send-keys", "-t", "run", "Enter"});
    ASSERT_TRUE(tmux_->waitFor([](const auto& rows) { return showsText(rows, "copying A:HELLO.BAS"); }));
    const std::vector<std::string> after = tmux_->pane();
    // The note stands where the cursor was before the notice, once, wrapped at 60 columns.
    EXPECT_EQ(
        row(after, 0) + row(after, 1),
        "trovalix: the terminal (60 x 20) is smaller than the PC screen (80 x 25); only its top-left part is shown");
    // The note fills rows 0 and 1, 60 + 45 characters, so a second copy could only stand below
    // them.
    EXPECT_FALSE(showsText(std::vector<std::string>(after.begin() + 2, after.end()), "trovalix: the terminal"));
}

TEST_F(RealTerminal, eightyByTwentyFourLosesOnlyABlankRowAndSaysNothing)
{
    // Standard error goes to a file, so even a note that scrolled away or was drawn over would be
    // found.
    start(trovalix() + " 2> err.txt", 80, 24);
    ASSERT_TRUE(tmux_->waitFor([](const auto& rows) { return showsText(rows, "╡ Trovalix ╞"); }));
    // The box ends in row 23, the last of 24, so the row that is lost is blank.
    EXPECT_EQ(row(tmux_->pane(), 23), bottomBorder);
    tmux_->run({"send-keys", "-t", "run", "Enter"});
    ASSERT_TRUE(tmux_->waitFor([](const auto& rows) { return showsText(rows, "copying A:HELLO.BAS"); }));
    EXPECT_TRUE(testing_support::readHostFile(dir_ / "err.txt").empty());
}

TEST_F(RealTerminal, noColorDrawsTheNoticeWithoutColours)
{
    // The assignment in front of the command sets the variable for that one run only.
    start("NO_COLOR=1 " + trovalix());
    ASSERT_TRUE(tmux_->waitFor([](const auto& rows) { return showsText(rows, "╡ Trovalix ╞"); }));
    EXPECT_EQ(row(tmux_->pane(), 2), topBorder);
    for (const std::string& line : tmux_->pane(true)) {
        // Catches the bright foreground codes 90 to 97; the next check catches the normal ones, 30
        // to 37.
        EXPECT_EQ(line.find("\x1b[9"), std::string::npos) << line;
        EXPECT_EQ(line.find("\x1b[3"), std::string::npos) << line;
    }
    tmux_->run({"send-keys", "-t", "run", "Enter"});
    EXPECT_TRUE(tmux_->waitFor([](const auto& rows) { return showsText(rows, "copying A:HELLO.BAS"); }));
}

TEST_F(RealTerminal, aDumbTerminalIsNotDrawnOnAndTheNoticeWaitsForEnterUnseen)
{
    start("TERM=dumb " + trovalix() + "\necho status=$?");
    // The wait shows nothing, so give the run a moment to go past it wrongly.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(tmux_->paneFlag("#{alternate_on}"), "0");
    EXPECT_FALSE(showsText(tmux_->pane(), "═"));
    EXPECT_FALSE(showsText(tmux_->pane(), "copying")) << "the notice did not wait";
    // The unseen wait still takes the key, and the run then ends with status 0.
    tmux_->run({"send-keys", "-t", "run", "Enter"});
    ASSERT_TRUE(tmux_->waitFor([](const auto& rows) { return showsText(rows, "status=0"); }));
    EXPECT_TRUE(showsText(tmux_->pane(), "copying A:HELLO.BAS"));
}

TEST_F(RealTerminal, withOutputRedirectedTheNoticeIsShownOnTheTerminal)
{
    // Only standard output is redirected, so the pane is still there for the notice to be drawn
    // on.
    start(trovalix() + " > run.log\necho status=$?");
    ASSERT_TRUE(tmux_->waitFor([](const auto& rows) { return showsText(rows, "╡ Trovalix ╞"); }))
        << "the notice waits on a blank screen";
    EXPECT_EQ(row(tmux_->pane(), 2), topBorder);
    tmux_->run({"send-keys", "-t", "run", "Enter"});
    // Waiting for the status line also makes sure that the log is complete before it is read.
    ASSERT_TRUE(tmux_->waitFor([](const auto& rows) { return showsText(rows, "status=0"); }));
    EXPECT_EQ(tmux_->paneFlag("#{alternate_on}"), "0");
    EXPECT_FALSE(showsText(tmux_->pane(), "═"));
    const std::vector<uint8_t> log = testing_support::readHostFile(dir_ / "run.log");
    const std::string text(log.begin(), log.end());
    EXPECT_NE(text.find("copying A:HELLO.BAS to C:HELLO.BAS - 10 bytes"), std::string::npos) << text;
    EXPECT_EQ(text.find("\x1b"), std::string::npos) << "the screen went into the log";
}

}  // namespace
