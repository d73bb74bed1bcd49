/*
 * Keeps the one attached PC; attaching another replaces it and resets the runtime state, whose far
 * pointers belonged to the earlier run.
 */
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
    attachment::memory = pc.memory();
    resetRuntimeState();
}

Pc& attachedPc()
{
    if (current == nullptr) refuseUnattachedAccess();
    return *current;
}

void refuseUnattachedAccess() { throw std::logic_error("no PC attached to the program"); }

}  // namespace platform
