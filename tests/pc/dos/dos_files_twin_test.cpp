// The DOS file services over the in-memory twin of a host folder: faults
// that a real folder cannot show on cue, at any host call a test chooses.
#include <gtest/gtest.h>

#include "platform/runtime_state.h"
#include "support/dos_calls.h"
#include "support/memory_folder.h"
#include "support/test_machine.h"

namespace {

using testing_support::MemoryFolder;
using testing_support::TestMachine;

constexpr uint16_t pathNotFound = 0x03;
constexpr uint16_t accessDenied = 0x05;
constexpr uint16_t writeFault = 0x1D;

using Result = testing_support::DosResult;

// C: on an in-memory folder with SUB\, and a folder outside the drive that
// nothing DOS does may ever reach.
class DosFilesOnTwin : public ::testing::Test {
protected:
    DosFilesOnTwin()
        : root_(MemoryFolder::makeRoot()), sub_(root_->addFolder("SUB")), outside_(root_->makeOutside("elsewhere"))
    {
        outside_->addFile("NEW.TXT", "theirs");
    }

    pc::MachineConfig config() const
    {
        pc::MachineConfig config = testing_support::configWithFolder("");
        std::string error;
        EXPECT_TRUE(config.drives.mount('C', root_, error)) << error;
        return config;
    }

    static Result call(uint8_t function, const std::string& text, uint16_t bx = 0, uint16_t cx = 0)
    {
        // The data segment is the test's own: each call starts it afresh,
        // so a thousand writes do not fill it.
        platform::resetDataSegment();
        return testing_support::dosCall(function, text, bx, cx);
    }

    // Creates, writes and closes `name`; the first refusal, or all clear.
    static Result writeWhole(const std::string& name, const std::string& bytes)
    {
        const Result h = call(0x3C, name);
        if (h.carry) return h;
        const Result w = call(0x40, bytes, h.ax, static_cast<uint16_t>(bytes.size()));
        const Result c = call(0x3E, "", h.ax);
        if (w.carry) return w;
        return c;
    }

    std::shared_ptr<MemoryFolder> root_;
    std::shared_ptr<MemoryFolder> sub_;
    std::shared_ptr<MemoryFolder> outside_;
};

// The folder on the path becomes a link out of the drive before the k-th host
// call of a create and of a delete, for every k: the file lands in the
// folder DOS opened or nowhere, and the outside is never touched.
TEST_F(DosFilesOnTwin, aFolderSwappedForALinkAtAnyCallLeadsNowhereOutside)
{
    for (int swapAt = 1; swapAt <= 8; ++swapAt) {
        SCOPED_TRACE("swapped before host call " + std::to_string(swapAt));
        root_ = MemoryFolder::makeRoot();
        sub_ = root_->addFolder("SUB");
        outside_ = root_->makeOutside("elsewhere");
        outside_->addFile("NEW.TXT", "theirs");
        sub_->addFile("OLD.TXT", "old");
        TestMachine t(config());
        root_->host().beforeCall = [&, swapAt](const std::string&) {
            if (root_->host().calls == swapAt) root_->addLink("SUB", outside_, true);
        };
        const Result created = writeWhole("C:\\SUB\\NEW.TXT", "mine");
        if (!created.carry) {
            EXPECT_EQ(sub_->content("NEW.TXT"), "mine");
        } else {
            EXPECT_EQ(created.ax, pathNotFound);
        }
        const Result removed = call(0x41, "C:\\SUB\\OLD.TXT");
        EXPECT_TRUE(!removed.carry || removed.ax == pathNotFound);
        EXPECT_EQ(outside_->names(), std::vector<std::string>{"NEW.TXT"});
        EXPECT_EQ(outside_->content("NEW.TXT"), "theirs");
    }
}

struct RefusalCase {
    const char* what;
    size_t after;  // bytes the host takes before it refuses
    int error;
    bool writeCarry;  // how the refused write shows: a fault, or a count of 0 for a full disk
};

// A refusal half-way through a file reaches the program at the write that
// passes the blocks and at the close, and nothing more is taken after it;
// the old file of the name stays as it was and nothing else is left.
TEST_F(DosFilesOnTwin, aWriteRefusedHalfWayFailsTheWriteAndTheClose)
{
    const RefusalCase cases[] = {
        {"full disk at once", 0, ENOSPC, false},
        {"full disk half-way", 100 * 1024, ENOSPC, false},
        {"size limit half-way", 100 * 1024, EFBIG, false},
        {"device error half-way", 100 * 1024, EIO, true},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        root_ = MemoryFolder::makeRoot();
        root_->addFile("BIG.DAT", "old");
        TestMachine t(config());
        root_->host().refuseWritesAfter = c.after;
        root_->host().refusal = c.error;
        const Result h = call(0x3C, "C:\\BIG.DAT");
        ASSERT_FALSE(h.carry);
        const std::string block(512, 'x');
        Result refused{false, 512};
        int blocks = 0;
        while (!refused.carry && refused.ax == 512 && blocks < 1000) {
            refused = call(0x40, block, h.ax, 512);
            ++blocks;
        }
        EXPECT_LT(blocks, 1000) << "the refusal reached the program";
        EXPECT_EQ(refused.carry, c.writeCarry);
        EXPECT_EQ(refused.ax, c.writeCarry ? writeFault : 0);
        const Result more = call(0x40, block, h.ax, 512);
        EXPECT_TRUE(more.carry || more.ax == 0) << "a failed file takes nothing more";
        const Result closed = call(0x3E, "", h.ax);
        EXPECT_TRUE(closed.carry);
        EXPECT_EQ(closed.ax, writeFault);
        EXPECT_EQ(root_->names(), std::vector<std::string>{"BIG.DAT"});
        EXPECT_EQ(root_->content("BIG.DAT"), "old");
    }
}

struct AppearingCase {
    const char* what;
    const char* beforeCall;  // the host call the name appears before
    void (*make)(MemoryFolder& folder, std::shared_ptr<MemoryFolder> outside);
    bool created;
};

// Another writer makes the name after DOS read the folder: before the
// create, a plain file is replaced as any existing file is and anything
// else is refused; before the file takes its name, a link is replaced as
// a name, never followed, and a folder makes the close fail. Nothing
// outside changes, and no temporary file is left.
TEST_F(DosFilesOnTwin, aNameMadeBetweenTwoCallsIsCheckedAsAnyOther)
{
    const AppearingCase cases[] = {
        {"plain file", "createFile", [](MemoryFolder& f, auto) { f.addFile("NEW.TXT", "theirs"); }, true},
        {"link", "createFile", [](MemoryFolder& f, auto out) { f.addLink("NEW.TXT", out, true); }, false},
        {"pipe", "createFile", [](MemoryFolder& f, auto) { f.addOther("NEW.TXT"); }, false},
        {"link at the commit", "commit", [](MemoryFolder& f, auto out) { f.addLink("NEW.TXT", out, true); }, true},
        {"folder at the commit", "commit", [](MemoryFolder& f, auto) { f.addFolder("NEW.TXT"); }, false},
    };
    for (const AppearingCase& c : cases) {
        SCOPED_TRACE(c.what);
        root_ = MemoryFolder::makeRoot();
        outside_ = root_->makeOutside("elsewhere");
        TestMachine t(config());
        bool made = false;
        root_->host().beforeCall = [&](const std::string& call) {
            if (call == c.beforeCall && !made) {
                made = true;
                c.make(*root_, outside_);
            }
        };
        const Result written = writeWhole("C:\\NEW.TXT", "mine");
        EXPECT_EQ(!written.carry, c.created);
        if (c.created) {
            EXPECT_EQ(root_->content("NEW.TXT"), "mine");
        } else {
            EXPECT_EQ(written.ax, std::string(c.beforeCall) == "commit" ? writeFault : accessDenied);
            EXPECT_EQ(root_->content("NEW.TXT"), std::nullopt);
        }
        EXPECT_EQ(root_->names(), std::vector<std::string>{"NEW.TXT"});
        EXPECT_TRUE(outside_->names().empty());
    }
}

}  // namespace
