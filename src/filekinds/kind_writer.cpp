#include "kind_writer.h"

#include "ascii_text.h"
#include "basic_listing.h"
#include "common/break_flag.h"
#include "kind_output.h"
#include "platform/file_stream.h"
#include "platform/runtime.h"
#include "platform/text_format.h"

namespace {

void reportDamagedProgram(const char* cocoName, const ListingEnd& listed)
{
    const unsigned line = listed.lineNumber;
    char reason[96] = "";
    switch (listed.problem) {
    case ListingProblem::noHeader:
        platform::formatText(reason, sizeof reason, "no program header, copied as stored");
        break;
    case ListingProblem::cutShort:
        if (!listed.lineSeen)
            platform::formatText(reason, sizeof reason, "cut short before its first line");
        else if (listed.inLine)
            platform::formatText(reason, sizeof reason, "cut short in line %u, listed up to there", line);
        else
            platform::formatText(reason, sizeof reason, "cut short after line %u, listed up to there", line);
        break;
    case ListingProblem::none:
    case ListingProblem::stopped: break;
    }
    platform::print("\nDamaged BASIC program %s: %s!\n\a", cocoName, reason);
}

// Hands the file to the writer of its kind. false when the sink took no more.
bool writeKind(FileKind kind, std::span<const uint8_t> data, KindSink& sink, ListingEnd& listed)
{
    if (kind == FileKind::asciiText) return writeAsciiText(data, sink);
    if (kind == FileKind::basicListing) {
        listed = listBasicProgram(data, sink);
        // Without a header the bytes are no program at all: rather than
        // lose them, they are kept as they are.
        if (listed.problem == ListingProblem::noHeader) return sink.put(data);
        return listed.problem != ListingProblem::stopped;
    }
    return sink.put(data);
}

}  // namespace

int writeFileKind(FileKind kind, std::span<const uint8_t> data, const char* targetName, const char* cocoName,
                  HostLineEnd lineEnd)
{
    platform::FileStream* stream = platform::openFile(targetName, "wb");
    if (stream == nullptr) {
        platform::print("\nError opening output file %s!\n\a", targetName);
        return 1;
    }
    // The stream stays open: the run ends on a break, and its exit closes it.
    if (breakSeen) return 1;
    KindOutput output(stream, lineEnd);
    ListingEnd listed;
    const bool whole = writeKind(kind, data, output, listed);
    // A truncated file must not pass for a copy: it goes.
    if (platform::closeFile(stream) != 0 || output.writeFailed()) {
        platform::print("\nError writing output file %s!\n\a", targetName);
        platform::removeFile(targetName);
        return 1;
    }
    if (!whole) return 1;
    if (listed.problem != ListingProblem::none) {
        reportDamagedProgram(cocoName, listed);
        return 1;
    }
    return 0;
}
