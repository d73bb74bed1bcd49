// The BASIC lister on its own, on buffers exactly as long as the bytes it is
// given, so that a read past them is caught by the sanitizers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "filekinds/basic_listing.h"

namespace {

using Bytes = std::vector<uint8_t>;

class TextSink final : public KindSink {
public:
    explicit TextSink(size_t putsTaken = SIZE_MAX) : putsLeft_(putsTaken) {}

    bool put(std::span<const uint8_t> bytes) override
    {
        EXPECT_FALSE(refused_) << "put after the sink took no more";
        if (putsLeft_ == 0) {
            refused_ = true;
            return false;
        }
        --putsLeft_;
        text.append(bytes.begin(), bytes.end());
        return true;
    }
    bool endLine() override { return put(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>("\n"), 1)); }

    std::string text;

private:
    size_t putsLeft_;
    bool refused_ = false;
};

// Three lines with a function token, ELSE after a colon and a comment mark.
const Bytes program{0xFF, 0x00, 0x20, 0x26, 0x0D, 0x00, 0x0A, 'A',  0xB3, 0xFF, 0x82, '(',
                    '1',  ')',  0x00, 0x26, 0x17, 0x00, 0x14, 0x85, 'A',  ':',  0x84, 0x8A,
                    0x00, 0x26, 0x1F, 0x00, 0x1E, ':',  0x83, 'X',  0x00, 0x00, 0x00};
const std::string listing = "10 A=ABS(1)\n20 IFAELSEEND\n30 'X\n";

// The bytes in a block of their own length, as the sanitizers watch it.
ListingEnd listCopy(const Bytes& bytes, size_t count, TextSink& sink)
{
    auto block = std::make_unique<uint8_t[]>(count);
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count), block.get());
    return listBasicProgram({block.get(), count}, sink);
}

TEST(BasicListing, aSoundProgramIsListedWhole)
{
    TextSink sink;
    EXPECT_EQ(listCopy(program, program.size(), sink).problem, ListingProblem::none);
    EXPECT_EQ(sink.text, listing);
}

TEST(BasicListing, everyCutIsListedUpToItAndReadsNoFurther)
{
    for (size_t keep = 0; keep < program.size(); ++keep) {
        TextSink sink;
        const ListingEnd listed = listCopy(program, keep, sink);
        EXPECT_EQ(listed.problem, keep < 3 ? ListingProblem::noHeader : ListingProblem::cutShort) << keep;
        // Every line but the last, which the cut may have split, is whole.
        const size_t lastLine = sink.text.rfind('\n', sink.text.size() < 2 ? 0 : sink.text.size() - 2);
        const std::string wholeLines = lastLine == std::string::npos ? "" : sink.text.substr(0, lastLine + 1);
        EXPECT_EQ(listing.compare(0, wholeLines.size(), wholeLines), 0) << keep << ": " << sink.text;
        EXPECT_TRUE(sink.text.empty() || sink.text.back() == '\n') << keep;
    }
}

TEST(BasicListing, stopsAtTheFirstPutTheSinkRefuses)
{
    for (size_t taken = 0; taken < 12; ++taken) {
        TextSink sink(taken);
        EXPECT_EQ(listCopy(program, program.size(), sink).problem, ListingProblem::stopped) << taken;
    }
}

}  // namespace
