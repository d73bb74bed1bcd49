/*
 * Writes bytes in as many calls as the stream needs, dropping the part taken each time; a failed
 * write sets writeFailed_, a break only gives false.
 */
#include "kind_output.h"

#include "common/break_flag.h"

bool KindOutput::put(std::span<const uint8_t> bytes)
{
    while (!bytes.empty()) {
        const int32_t taken = platform::putBytes(bytes, stream_);
        if (taken == -1) {
            writeFailed_ = true;
            return false;
        }
        bytes = bytes.subspan(static_cast<size_t>(taken));
        if (breakSeen) return false;
    }
    return true;
}

bool KindOutput::endLine()
{
    static constexpr uint8_t crLf[] = {0x0D, 0x0A};
    return put(lineEnd_ == HostLineEnd::crlf ? std::span(crLf) : std::span(crLf).subspan(1));
}
