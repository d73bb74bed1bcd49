/*
 * Cuts the data at each CR and hands the text and the line ends to the sink in turn.
 */
#include "ascii_text.h"

#include <algorithm>

namespace {

constexpr uint8_t carriageReturn = 0x0D;
constexpr uint8_t lineFeed = 0x0A;

}  // namespace

bool writeAsciiText(std::span<const uint8_t> data, KindSink& sink)
{
    while (!data.empty()) {
        const auto lineEnd = std::find(data.begin(), data.end(), carriageReturn);
        const size_t textBytes = static_cast<size_t>(lineEnd - data.begin());
        if (!sink.put(data.first(textBytes))) return false;
        // A last line without a CR gets no line end added.
        if (lineEnd == data.end()) return true;
        if (!sink.endLine()) return false;
        // The size test comes first, so a CR as the final byte causes no read past the data.
        const bool pair = textBytes + 1 < data.size() && data[textBytes + 1] == lineFeed;
        data = data.subspan(textBytes + (pair ? 2 : 1));
    }
    return true;
}
