#include "pc.h"

#include <stdexcept>

#include "runtime_state.h"

namespace platform {

namespace {
Pc* current = nullptr;
}

void attach(Pc& pc)
{
    current = &pc;
    resetRuntimeState();
}

Pc& attachedPc()
{
    if (current == nullptr) {
        throw std::logic_error("no PC attached to the program");
    }
    return *current;
}

}  // namespace platform
