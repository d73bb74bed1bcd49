#pragma once
#include <string_view>

namespace pc {

// One-line notes about the host that the program's own messages cannot
// carry: why a host file could not be made, what was kept or skipped. The
// machine gives the sink to its services; the host console puts each line
// on standard error, beside the program's output.
class HostNotes {
public:
    virtual ~HostNotes() = default;
    virtual void note(std::string_view line) = 0;
};

}  // namespace pc
