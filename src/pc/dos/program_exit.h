#pragma once

namespace pc {

// Thrown by DOS when the program ends (function 4Ch, or the default Ctrl-C
// exit); it unwinds the program back to the machine's run().
struct ProgramExit {
    int status;
};

}  // namespace pc
