#include "basic_listing.h"

#include <cstring>

#include "basic_tokens.h"
#include "platform/text_format.h"

namespace {

constexpr uint8_t headerMark = 0xFF;
constexpr size_t headerBytes = 3;
constexpr uint8_t functionPrefix = 0xFF;
constexpr uint8_t commentToken = 0x83;
constexpr uint8_t elseToken = 0x84;
constexpr uint8_t lineEnd = 0x00;

uint16_t bigEndian(std::span<const uint8_t> bytes, size_t at)
{
    return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

bool putText(KindSink& sink, const char* text)
{
    return sink.put({reinterpret_cast<const uint8_t*>(text), std::strlen(text)});
}

bool putWord(KindSink& sink, const char* word) { return putText(sink, word == nullptr ? "!" : word); }

// Expands the text of one line from `at` up to its 00h or the end of the
// program; gives the place of that 00h, or the program's size when the
// bytes end first. Sets `sinkFull` when the sink took no more.
size_t listLineText(std::span<const uint8_t> program, size_t at, KindSink& sink, bool& sinkFull)
{
    const size_t end = program.size();
    for (; at < end && program[at] != lineEnd; ++at) {
        const uint8_t byte = program[at];
        // At the last byte the lookahead counts as a line end, so nothing past the program is
        // read.
        const uint8_t next = at + 1 < end ? program[at + 1] : lineEnd;
        bool taken = true;
        // BASIC stores ELSE and ' as a colon and the token, and lists
        // them without the colon.
        if (byte == ':' && (next == elseToken || next == commentToken)) continue;
        if (byte < 0x80) {
            taken = sink.put(program.subspan(at, 1));
        } else if (byte != functionPrefix) {
            taken = putWord(sink, statementWord(byte));
        } else if (next == lineEnd) {
            // A prefix with no function byte behind it lists as "!". The 00h is not consumed, so
            // it still ends the line.
            taken = putWord(sink, nullptr);
        } else {
            taken = putWord(sink, functionWord(next));
            // Skips the function byte; the loop's own step covers only the prefix.
            ++at;
        }
        if (!taken) {
            sinkFull = true;
            return at;
        }
    }
    return at;
}

}  // namespace

ListingEnd listBasicProgram(std::span<const uint8_t> file, KindSink& sink)
{
    ListingEnd listed;
    if (file.size() < headerBytes || file[0] != headerMark) {
        listed.problem = ListingProblem::noHeader;
        return listed;
    }
    const std::span<const uint8_t> program = file.subspan(headerBytes);
    size_t at = 0;
    for (;;) {
        if (at + 2 > program.size()) {
            listed.problem = ListingProblem::cutShort;
            return listed;
        }
        if (bigEndian(program, at) == 0) return listed;
        if (at + 4 > program.size()) {
            listed.problem = ListingProblem::cutShort;
            return listed;
        }
        listed.lineSeen = true;
        listed.inLine = true;
        listed.lineNumber = bigEndian(program, at + 2);
        char number[8];
        platform::formatText(number, sizeof number, "%u ", unsigned{listed.lineNumber});
        bool sinkFull = !putText(sink, number);
        if (!sinkFull) at = listLineText(program, at + 4, sink, sinkFull);
        if (sinkFull || !sink.endLine()) {
            listed.problem = ListingProblem::stopped;
            return listed;
        }
        if (at == program.size()) {
            listed.problem = ListingProblem::cutShort;
            return listed;
        }
        listed.inLine = false;
        ++at;
    }
}
