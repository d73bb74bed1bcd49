// A worker's ending signals wait while an image's log and result are on
// their way, and then end the worker through the handler installed before.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/batch/worker_signals.h"

namespace {

// The handler before: ends the process with a status naming the signal.
extern "C" void endNamingTheSignal(int signal) { ::_exit(signal == SIGTERM ? 40 : 41); }

struct SignalCase {
    const char* name;
    bool waits;
    std::vector<int> signals;  // raised in turn before the work
    std::string done;          // what the work wrote before the process ended
    int status;
};
void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class WorkerSignals : public testing::TestWithParam<SignalCase> {};

// In a child, as the worker: the signals are raised, then the work (two
// writes) is done, inside a wait or not.
TEST_P(WorkerSignals, waitForTheWorkThenEndThroughTheHandlerBefore)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ends[0]);
        struct sigaction end {};
        end.sa_handler = endNamingTheSignal;
        sigemptyset(&end.sa_mask);
        ::sigaction(SIGTERM, &end, nullptr);
        ::sigaction(SIGHUP, &end, nullptr);
        app::takeEndingSignalsInWorker();
        const auto work = [&] {
            for (int signal : GetParam().signals) ::raise(signal);
            if (::write(ends[1], "log ", 4) != 4 || ::write(ends[1], "result", 6) != 6) ::_exit(2);
        };
        if (GetParam().waits) {
            const app::EndingSignalsWait wait;
            work();
        } else {
            work();
        }
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string done;
    char buffer[64];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) done.append(buffer, static_cast<size_t>(n));
    ::close(ends[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), GetParam().status);
    EXPECT_EQ(done, GetParam().done);
}

INSTANTIATE_TEST_SUITE_P(
    , WorkerSignals,
    testing::Values(SignalCase{"outsideAWaitEndsAtOnce", false, {SIGTERM}, "", 40},
                    SignalCase{"inAWaitEndsOnceTheWorkIsDone", true, {SIGTERM}, "log result", 40},
                    SignalCase{"theFirstOfTwoInAWaitTakesItsCourse", true, {SIGTERM, SIGHUP}, "log result", 40},
                    SignalCase{"aWaitWithoutOneEndsNothing", true, {}, "log result", 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
