// The emulated PC's core: dispatch through the vector table, the Ctrl-C
// machinery of DOS, the keyboard, the console and the command tail.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "pc/dos/program_exit.h"
#include "pc/host/terminal/console.h"
#include "pc/machine.h"
#include "platform/bios.h"
#include "platform/runtime.h"
#include "support/run_binary.h"
#include "support/test_machine.h"

namespace {

using testing_support::TestMachine;

// Drives the emulated PC through its software interrupts, as a DOS program would, and checks
// registers, flags, console text and exit statuses. Most tests build a TestMachine from a
// configuration without a disk and call int86, which looks up the vector table of that machine.
// Breaks are planned in the configuration by the number of the DOS call, so it must be complete
// before it is moved into the machine. The last tests run whole programs and watch when the ending
// callback is called.
int handlerCalls = 0;
// A plain function has no captures, so it counts in a global; a test that uses it must set the
// counter to zero first.
void countingHandler() { ++handlerCalls; }

// DOS function 30h, get version, serves as a DOS call without side effects. The registers are
// cleared first, so the version a test finds in them comes from this call and not from the one
// before.
uint16_t dosVersionCall(platform::Registers& regs)
{
    regs = platform::Registers{};
    regs.setAh(0x30);
    return platform::int86(0x21, regs);
}

TEST(Dispatch, goesThroughTheVectorTable)
{
    TestMachine t(testing_support::configWithDisk(std::nullopt));
    int calls = 0;
    // The routine's return value becomes the flags that int86 returns, and its changes to the
    // registers reach the caller.
    const platform::FarPtr entry = t.machine().placeRoutine([&](platform::Registers& r) -> uint16_t {
        ++calls;
        r.ax = 0x1234;
        return platform::carryFlag;
    });
    t.machine().ram().setVector(0x60, entry);
    platform::Registers regs;
    EXPECT_EQ(platform::int86(0x60, regs), platform::carryFlag);
    EXPECT_EQ(regs.ax, 0x1234);
    EXPECT_EQ(calls, 1);
    // An unused vector is an interrupt return.
    platform::Registers untouched;
    untouched.ax = 7;
    EXPECT_EQ(platform::int86(0x61, untouched), 0);
    EXPECT_EQ(untouched.ax, 7);
}

TEST(Dispatch, aVectorPointingNowhereIsAMachineFault)
{
    TestMachine t(testing_support::configWithDisk(std::nullopt));
    // No routine was placed at 1234:0000, so the call must throw and not pass as an unused vector
    // does.
    t.machine().ram().setVector(0x62, platform::FarPtr{0x1234, 0x0000});
    platform::Registers regs;
    EXPECT_THROW(platform::int86(0x62, regs), std::runtime_error);
}

TEST(CtrlC, theProgramsHandlerRunsAtTheNextDosCallAndTheCallGoesOn)
{
    pc::MachineConfig config = testing_support::configWithDisk(std::nullopt);
    // The break arrives at the second DOS call: the count of handler calls goes 0, 1, 1 over the
    // three calls below.
    config.breakAtDosCall = 2;
    TestMachine t(std::move(config));
    handlerCalls = 0;
    const platform::FarPtr entry = platform::interruptEntry(countingHandler, 256);
    // DOS keeps its Ctrl-C handler in vector 23h. A vector takes four bytes, so it lies at 23h * 4
    // = 8Ch, offset word first and segment word at 8Eh.
    platform::pokeWord(platform::FarPtr{0, 0x8C}, entry.offset);
    platform::pokeWord(platform::FarPtr{0, 0x8E}, entry.segment);

    platform::Registers regs;
    dosVersionCall(regs);
    EXPECT_EQ(handlerCalls, 0);
    dosVersionCall(regs);
    EXPECT_EQ(handlerCalls, 1);
    // AL is the major and AH the minor version, here 3.30. Finding them after the handler has run
    // shows that the call was resumed.
    EXPECT_EQ(regs.al(), 3) << "the interrupted call must still be carried out";
    EXPECT_EQ(regs.ah(), 30);
    dosVersionCall(regs);
    EXPECT_EQ(handlerCalls, 1);
}

TEST(CtrlC, withoutAHandlerDosPrintsCaretCAndEndsTheProgram)
{
    pc::MachineConfig config = testing_support::configWithDisk(std::nullopt);
    config.breakAtDosCall = 1;
    TestMachine t(std::move(config));
    platform::Registers regs;
    try {
        dosVersionCall(regs);
        FAIL() << "DOS went on after a break without a handler";
    } catch (const pc::ProgramExit& exit) {
        // 130 is 128 + 2, the usual shell status for a program ended by an interrupt signal.
        EXPECT_EQ(exit.status, 130);
    }
    EXPECT_EQ(t.console().out, "^C\n");
}

TEST(Keyboard, endOfInputIsEnterAndNoBreak)
{
    TestMachine t(testing_support::configWithDisk(std::nullopt), "a\n");
    platform::Registers regs;
    // The typed newline arrives as Enter, 0Dh; the third read finds the input used up and must
    // give Enter again.
    const uint8_t expected[] = {'a', 0x0D, 0x0D};
    for (uint8_t key : expected) {
        // AH = 0 asks INT 16h to read a key. The answer comes back in AX, so it has to be cleared
        // before each call.
        regs.ax = 0;
        platform::int86(0x16, regs);
        EXPECT_EQ(regs.al(), key);
    }
    EXPECT_FALSE(t.machine().breaks().takeAtDosCall()) << "end of input is no Ctrl-C";
}

TEST(Keyboard, ctrlCIsABreakKey)
{
    // The escape ends before the x, which is no hexadecimal digit, so the input is the byte 03h
    // followed by x.
    TestMachine t(testing_support::configWithDisk(std::nullopt), "\x03x");
    platform::Registers regs;
    platform::int86(0x16, regs);
    // The read itself returns Enter; the break stays pending until the next DOS call takes it.
    EXPECT_EQ(regs.al(), 0x0D);
    EXPECT_TRUE(t.machine().breaks().takeAtDosCall());
}

TEST(Console, showsControlBytesAsGlyphsExceptTheHarmlessOnes)
{
    const uint8_t bytes[] = {'A', 0x07, 0x08, 0x09, 0x0A, 0x0D, 0x1B, 0x00, 0x7F, 0xC9, 0xCD, 0xE9};
    // Bell, backspace, tab, line feed and carriage return pass unchanged. The others become their
    // code page 437 glyphs: 1Bh a left arrow, 00h a blank, C9h and CDh double box lines.
    EXPECT_EQ(pc::consoleText(bytes), "A\a\b\t\n\r\u2190 \u2302\u2554\u2550\u0398");
}

TEST(Console, dosWritesToHandlesOneAndTwoOnly)
{
    TestMachine t(testing_support::configWithDisk(std::nullopt));
    const platform::FarPtr text = platform::programData(4);
    platform::pokeByte(text, 'o');
    platform::pokeByte(text + 1, 'k');
    for (uint16_t handle : {1, 2, 5}) {
        platform::Registers regs;
        // Function 40h writes CX bytes from DS:DX to the handle in BX. Handle 5 must set carry,
        // and its text must appear in neither stream.
        regs.ax = 0x4000;
        regs.bx = handle;
        regs.cx = 2;
        regs.ds = text.segment;
        regs.dx = text.offset;
        const uint16_t flags = platform::int86(0x21, regs);
        EXPECT_EQ(platform::carrySet(flags), handle == 5) << handle;
    }
    EXPECT_EQ(t.console().out, "ok");
    EXPECT_EQ(t.console().err, "ok");
}

TEST(CommandTail, isSplitAtBlanksAndTabsWithoutQuoting)
{
    // Quotation marks are ordinary characters and stay in the word, and a run of blanks makes no
    // empty words.
    EXPECT_EQ(pc::splitCommandTail("  -q\tA:*.BAS  \"C:\" "), (std::vector<std::string>{"-q", "A:*.BAS", "\"C:\""}));
    EXPECT_TRUE(pc::splitCommandTail(" \t ").empty());
}

TEST(CurrentDirectory, dosAnswersFromTheDrives)
{
    testing_support::TempDir dir;
    std::filesystem::create_directory(dir / "WORK");
    pc::MachineConfig config = testing_support::configWithDisk(std::nullopt, dir.path().string());
    std::string error;
    // The path is given in lower case with a closing backslash, but DOS must later answer WORK,
    // without drive or backslashes. Setting it also makes C: the current drive.
    ASSERT_TRUE(config.drives.setCurrent("c:\\work\\", error)) << error;
    TestMachine t(std::move(config));
    const platform::FarPtr buffer = platform::programData(64);
    platform::Registers regs;
    regs.setAh(0x47);
    // In function 47h drive 0 means the current one and 1 is A:, so D: is 4. Function 19h counts
    // from 0 for A:, which makes C: 2 below.
    regs.setDl(0);
    regs.ds = buffer.segment;
    regs.si = buffer.offset;
    ASSERT_FALSE(platform::carrySet(platform::int86(0x21, regs)));
    EXPECT_STREQ(reinterpret_cast<const char*>(platform::farSpan(buffer, 64).data()), "WORK");
    regs.setAh(0x47);
    regs.setDl(4);  // D: is not mounted
    EXPECT_TRUE(platform::carrySet(platform::int86(0x21, regs)));
    regs.setAh(0x19);
    platform::int86(0x21, regs);
    EXPECT_EQ(regs.al(), 2);
}

// How a program ends, and what a run's ending then sees of it.
struct EndingCase {
    const char* name;
    // The number of the DOS call at which Ctrl-C arrives; the cases with 0 run without a break.
    uint32_t breakAtDosCall;
    void (*program)();
    std::optional<int> endingStatus;  // nothing: the ending is never called
    int runStatus;
};

void exitsWithSeven()
{
    platform::print("bye");
    platform::exitProgram(7);
}

// Its first DOS call meets the break, so the program ends before the text is out.
void isBrokenOff() { platform::print("never shown"); }

void returns() { platform::print("done"); }

class RunEnding : public testing::TestWithParam<EndingCase> {};

TEST_P(RunEnding, takesTheStatusInTheExitCallWithTheConsoleWritten)
{
    const EndingCase& c = GetParam();
    pc::MachineConfig config = testing_support::configWithDisk(std::nullopt);
    config.breakAtDosCall = c.breakAtDosCall;
    TestMachine t(std::move(config));
    std::optional<int> seen;
    std::string shownBeforeEnding;
    // The ending gets the status and notes what the console holds at that moment. Comparing this
    // with the text after the run shows whether output was still waiting when the ending was
    // called.
    const int status = t.machine().run([&](int, char**) { c.program(); }, "",
                                       [&](int ending) {
                                           EXPECT_FALSE(seen) << "the ending is called once";
                                           seen = ending;
                                           shownBeforeEnding = t.console().out;
                                       });
    // For a program that simply returns both sides are empty, which proves that the ending was not
    // called.
    EXPECT_EQ(seen, c.endingStatus);
    EXPECT_EQ(status, c.runStatus) << "an ending that returns leaves the run to end as before";
    if (seen) {
        EXPECT_EQ(shownBeforeEnding, t.console().out) << "nothing is written after the ending";
    }
}

// An exit call and an unhandled break both reach the ending with their status, 7 and 130, and the
// run returns the same number. A plain return skips the ending and gives 0.
INSTANTIATE_TEST_SUITE_P(Machine, RunEnding,
                         testing::Values(EndingCase{"exitCall", 0, exitsWithSeven, 7, 7},
                                         EndingCase{"breakWithoutHandler", 1, isBrokenOff, 130, 130},
                                         EndingCase{"programReturns", 0, returns, std::nullopt, 0}),
                         [](const testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

// An ending that leaves (here by throwing, as ending the process would)
// spares the unwinding by ProgramExit.
TEST(EndingThatLeaves, isNeverFollowedByTheProgramExit)
{
    TestMachine t(testing_support::configWithDisk(std::nullopt));
    // A type of its own, so the catch below takes only what the ending threw; a ProgramExit would
    // pass it by and fail the test.
    struct Left {
        int status;
    };
    try {
        t.machine().run([](int, char**) { exitsWithSeven(); }, "", [](int status) { throw Left{status}; });
        FAIL() << "the run went on after its ending left";
    } catch (const Left& left) {
        EXPECT_EQ(left.status, 7);
    }
    EXPECT_EQ(t.console().out, "bye");
}

}  // namespace
