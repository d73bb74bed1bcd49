// The runtime's own formatting against the C library's: the same text, the
// same length and the same bytes written for every room, the conversions it
// does itself and the ones it leaves to the C library, after others too.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "platform/text_format.h"

namespace {

// Spare bytes behind the room handed to the formatter; a write past the end changes them and shows
// in the comparison.
constexpr size_t guardBytes = 8;
constexpr char guard = '#';

// Asks the C library for the full length first, then formats the same arguments with both
// functions for each room and compares results and buffers.
template <typename... Args> void expectAsCLibrary(const char* format, Args... args)
{
    const int full = std::snprintf(nullptr, 0, format, args...);
    // At a room of full the last character gives way to the closing zero byte, and at full + 1
    // everything just fits. For "100% of it%", 11 characters long, these are rooms 11 and 12.
    for (size_t room : {size_t{0}, size_t{1}, size_t{2}, size_t{7}, static_cast<size_t>(full),
                        static_cast<size_t>(full) + 1, size_t{200}}) {
        std::string ours(room + guardBytes, guard);
        std::string theirs(room + guardBytes, guard);
        EXPECT_EQ(platform::formatText(ours.data(), room, format, args...),
                  std::snprintf(theirs.data(), room, format, args...))
            << format << " room " << room;
        // Compares the whole buffers, including what lies after the closing zero byte, so even a
        // stray write inside the room is found.
        EXPECT_EQ(ours, theirs) << format << " room " << room;
    }
}

TEST(TextFormat, writesWhatTheCLibraryWritesForEveryRoom)
{
    expectAsCLibrary("");
    expectAsCLibrary("no conversion at all\n");
    expectAsCLibrary("copying %s to %s - %ld bytes\n", "A:FILE0.BIN", "C:\\OUT\\FILE0.BIN", 66000L);
    expectAsCLibrary("%-8s %-3s  %u  %c  %d  %ld bytes%s\n", "PROG", "BAS", 0u, 'A', 3, 0L, " (damaged)");
    expectAsCLibrary("%-8s|%-3s|", "LONGERNAME", "LONG");
    expectAsCLibrary("%8s|%3s|%-1s|", "AB", "", "X");
    expectAsCLibrary("%c Depress <ENTER> to continue %c", 181, 198);
    // The first conversion writes a zero byte into the text, so the length can't be found by
    // looking for the end of the string.
    expectAsCLibrary("%c%c", 0, 'z');
    // INT_MIN has no positive counterpart in an int, so its digits can't be had by simply negating
    // it.
    expectAsCLibrary("%d %d %d %d", 0, -1, INT_MAX, INT_MIN);
    expectAsCLibrary("%ld %ld %ld", -66000L, LONG_MAX, LONG_MIN);
    expectAsCLibrary("%u %u %lu %lu", 0u, UINT_MAX, 0ul, ULONG_MAX);
    expectAsCLibrary("[%6d] [%-6d] [%2d] [%12ld] [%-4u]", -42, -42, 12345, LONG_MIN, 7u);
    expectAsCLibrary("100%% of %s%%", "it");
}

TEST(TextFormat, leavesOtherConversionsToTheCLibraryWithEveryArgument)
{
    expectAsCLibrary("%05d", 42);
    expectAsCLibrary("%x %X", 255u, 48879u);
    expectAsCLibrary("%.3s|%5.1f", "ABCDEF", 2.25);
    expectAsCLibrary("%+d % d", 5, 5);
    // Arguments stand on both sides of the %04x, so each must still be matched to its own
    // conversion.
    expectAsCLibrary("%s and %d before %04x, %s after", "text", -7, 0xBEEFu, "more");
    expectAsCLibrary("%lld %hd", -1LL, 3);
}

}  // namespace
