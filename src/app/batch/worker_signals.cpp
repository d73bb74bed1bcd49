#include "worker_signals.h"

#include <signal.h>

#include <atomic>
#include <iterator>

#include "pc/host/terminal/host_terminal.h"

namespace app {

namespace {

constexpr size_t endingCount = std::size(pc::endingSignals);

struct sigaction before[endingCount];
std::atomic<bool> waiting{false};
std::atomic<int> waited{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

// The handler before takes the signal, once this one has returned when
// called from it.
void passOn(int signal)
{
    for (size_t i = 0; i < endingCount; ++i) {
        if (pc::endingSignals[i] == signal) ::sigaction(signal, &before[i], nullptr);
    }
    ::raise(signal);
}

extern "C" void onEndingSignal(int signal)
{
    if (!waiting.load()) return passOn(signal);
    int none = 0;
    waited.compare_exchange_strong(none, signal);
}

}  // namespace

void takeEndingSignalsInWorker()
{
    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    // What waits for the signal goes on as it would with none.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < endingCount; ++i) ::sigaction(pc::endingSignals[i], &action, &before[i]);
}

EndingSignalsWait::EndingSignalsWait() { waiting.store(true); }

EndingSignalsWait::~EndingSignalsWait()
{
    waiting.store(false);
    if (const int signal = waited.exchange(0); signal != 0) passOn(signal);
}

}  // namespace app
