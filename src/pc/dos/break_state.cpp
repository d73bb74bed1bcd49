#include "break_state.h"

#include <csignal>

namespace pc {

namespace {

std::atomic<bool> hostBreak{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void onInterruptSignal(int) { hostBreak.store(true); }

}  // namespace

bool BreakState::takeAtDosCall()
{
    ++dosCalls_;
    if (breakAtCall_ != 0 && dosCalls_ == breakAtCall_) {
        pending_ = true;
    }
    if (hostBreak.exchange(false)) {
        pending_ = true;
    }
    bool taken = pending_;
    pending_ = false;
    return taken;
}

void BreakState::installHostSignal()
{
    struct sigaction action {};
    action.sa_handler = onInterruptSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a key wait must wake up and see the break
    sigaction(SIGINT, &action, nullptr);
}

}  // namespace pc
