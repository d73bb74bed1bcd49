#include "batch_run.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "app/run/os9_choices.h"
#include "batch_manifest.h"
#include "batch_report.h"
#include "image_job.h"
#include "image_list.h"
#include "pc/dos/break_state.h"
#include "pc/host/files/make_folders.h"
#include "pc/host/files/safe_text.h"
#include "pc/host/files/stale_temporaries.h"
#include "pc/host/files/unique_fd.h"
#include "pc/host/terminal/host_terminal.h"
#include "worker_signals.h"

namespace app {

namespace {

constexpr int statusBreak = 130;
constexpr size_t jobLimit = 1024;

// What the workers share with the batch, in memory every process maps.
// Each worker keeps in its slot the image it took last (from 1), so that
// an image lost with its worker is known without a message per image.
struct Dispatch {
    std::atomic<uint32_t> next{0};
    std::atomic<bool> stop{false};
    std::atomic<uint32_t> taken[jobLimit]{};
};
static_assert(std::atomic<uint32_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

// An image's result from a worker on the report pipe; small, so that each
// write is whole however many workers write at once.
struct Report {
    uint32_t image = 0;
    int32_t status = 0;
    uint32_t copied = 0;
    uint32_t failed = 0;
    uint32_t outcome = 0;
    ImageStamp stamp;
};
static_assert(sizeof(Report) <= PIPE_BUF);

// Set up before SIGINT is unblocked; the handlers read nothing else.
Dispatch* dispatch = nullptr;
pid_t workerPids[jobLimit];
size_t workerCount = 0;
std::atomic<bool> workerInterrupted{false};
struct sigaction machineBreak {};

std::atomic<int> endingSignal{0};

// The batch passes Ctrl-C on to every worker, also when only it got the
// signal (kill from another process), and starts nothing more.
extern "C" void onBatchInterrupt(int)
{
    dispatch->stop.store(true);
    for (size_t i = 0; i < workerCount; ++i) ::kill(workerPids[i], SIGINT);
}

// A terminating signal ends every worker, which removes its temporary
// files; the batch then reports the images that finished.
extern "C" void onBatchEnding(int signal)
{
    dispatch->stop.store(true);
    int none = 0;
    endingSignal.compare_exchange_strong(none, signal);
    for (size_t i = 0; i < workerCount; ++i) ::kill(workerPids[i], signal);
}

// A worker's image sees Ctrl-C as a single run does; the worker then ends.
extern "C" void onWorkerInterrupt(int signal)
{
    workerInterrupted.store(true);
    machineBreak.sa_handler(signal);
}

unsigned processorsAvailable()
{
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
}

void blockInterrupt(int how)
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    for (int signal : pc::endingSignals) sigaddset(&set, signal);
    ::sigprocmask(how, &set, nullptr);
}

void send(int fd, const Report& report)
{
    while (::write(fd, &report, sizeof report) < 0 && errno == EINTR) {}
}

struct BatchPlan {
    BatchCommon common;
    std::vector<std::string> paths;
    std::vector<std::string> names;  // empty: the image is not run (refused, or done before)
    uint32_t breakAtImage = 0;
};

[[noreturn]] void work(const BatchPlan& plan, int reportFd, pid_t batch, size_t slot)
{
    // A worker never outlives the batch, however the batch ends.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != batch) ::_exit(0);
    pc::installTerminalRestoreOnSignals();
    takeEndingSignalsInWorker();
    pc::BreakState::installHostSignal();
    struct sigaction action {};
    action.sa_handler = onWorkerInterrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &machineBreak);
    OutputFolders folders(plan.common.intoFd);
    blockInterrupt(SIG_UNBLOCK);
    while (!workerInterrupted.load() && !dispatch->stop.load()) {
        const uint32_t image = dispatch->next.fetch_add(1);
        if (image >= plan.paths.size() || dispatch->stop.load()) break;
        if (plan.names[image].empty()) continue;
        dispatch->taken[slot].store(image + 1);
        const bool pressBreak = plan.breakAtImage == image + 1;
        if (pressBreak) {
            // As a Ctrl-C at the terminal: this image gets it, and the batch.
            dispatch->stop.store(true);
            ::kill(::getppid(), SIGINT);
        }
        const auto report = [&](const ImageResult& result) {
            send(reportFd,
                 Report{image, result.status, result.copied, result.failed, static_cast<uint32_t>(result.outcome),
                        result.stamp});
        };
        try {
            runImage(plan.common, folders, plan.paths[image], plan.names[image], pressBreak, report);
        } catch (const std::bad_alloc&) {
            pc::writeToHost(STDERR_FILENO,
                            "trovalix: " + pc::safeText(plan.paths[image]) + ": not enough memory to run it\n");
            ImageResult result;
            result.status = statusStartupError;
            result.outcome = Outcome::unreadable;
            report(result);
        }
    }
    ::_exit(0);
}

int batchError(const std::string& message)
{
    std::fprintf(stderr, "trovalix: %s\n", pc::safeText(message).c_str());
    return statusStartupError;
}

}  // namespace

int runBatch(app::Settings settings, const std::string& commandTail)
{
    BatchPlan plan;
    std::string error;
    if (!readImageList(settings.batch.imageList, plan.paths, error)) return batchError(error);
    OutputNames names = outputNames(plan.paths);
    plan.names = std::move(names.names);
    plan.breakAtImage = settings.batch.breakAtImage;
    plan.common = BatchCommon{std::move(settings.machine), settings.currentPath,   commandTail, -1, settings.program,
                              settings.driveChoices[0],    os9ChoicesOf(settings), nullptr,     {}};
    const int made = pc::makeFolders(settings.batch.into);
    // Held for the whole batch: --into swapped for a link later moves nothing.
    const pc::UniqueFd into(::open(settings.batch.into.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (into.get() < 0) {
        return batchError("--into=" + settings.batch.into +
                          ": cannot make the folder: " + std::strerror(made != 0 ? made : errno));
    }
    plan.common.intoFd = into.get();
    // Looked at once for every worker: the names it holds, and the
    // temporary files of runs that are gone.
    plan.common.into = pc::adoptRootFolder(::dup(into.get()));
    for (std::string& name : plan.common.into->list()) plan.common.namesInInto.insert(std::move(name));
    pc::removeStaleTemporaries(into.get());
    BatchManifest manifest(into.get());
    std::vector<std::optional<ImageResult>> doneBefore(plan.paths.size());
    for (size_t image = 0; image < plan.paths.size(); ++image) {
        if (plan.names[image].empty()) continue;
        ImageStamp stamp;
        if (settings.batch.resume && stampOf(plan.paths[image], stamp)) {
            doneBefore[image] = manifest.recorded(plan.paths[image], stamp);
            if (doneBefore[image]) plan.names[image].clear();
        }
    }

    const unsigned wanted = settings.batch.jobs != 0 ? settings.batch.jobs : processorsAvailable();
    const size_t jobs = std::min<size_t>({wanted, plan.paths.size(), jobLimit});
    void* shared = ::mmap(nullptr, sizeof(Dispatch), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED)
        return batchError(std::string("cannot share memory with the workers: ") + std::strerror(errno));
    dispatch = new (shared) Dispatch;
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return batchError(std::string("cannot make a pipe: ") + std::strerror(errno));
    pc::UniqueFd reports(pipeEnds[0]);
    pc::UniqueFd reportWriter(pipeEnds[1]);

    blockInterrupt(SIG_BLOCK);
    std::vector<pid_t> pids;
    const pid_t batch = ::getpid();
    for (size_t i = 0; i < jobs; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            reports = pc::UniqueFd();
            work(plan, reportWriter.get(), batch, pids.size());
        }
        if (pid < 0) break;
        pids.push_back(pid);
        workerPids[workerCount++] = pid;
    }
    reportWriter = pc::UniqueFd();
    struct sigaction action {};
    action.sa_handler = onBatchInterrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    action.sa_handler = onBatchEnding;
    for (int signal : pc::endingSignals) ::sigaction(signal, &action, nullptr);
    blockInterrupt(SIG_UNBLOCK);
    if (pids.empty() && !plan.paths.empty()) {
        return batchError(std::string("cannot start a worker: ") + std::strerror(errno));
    }

    BatchReport report(plan.paths, ::isatty(STDERR_FILENO) == 1);
    for (size_t image = 0; image < plan.paths.size(); ++image) {
        if (doneBefore[image]) {
            report.finished(image, *doneBefore[image]);
        } else if (!names.refusals[image].empty()) {
            std::fprintf(stderr, "trovalix: %s: not run: %s\n", pc::safeText(plan.paths[image]).c_str(),
                         pc::safeText(names.refusals[image]).c_str());
            ImageResult refused;
            refused.status = statusStartupError;
            refused.outcome = Outcome::writeFailed;
            report.finished(image, refused);
        }
    }
    std::vector<bool> reported(plan.paths.size(), false);
    std::vector<uint8_t> pending;
    char buffer[sizeof(Report) * 256];
    for (;;) {
        const ssize_t n = ::read(reports.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        pending.insert(pending.end(), buffer, buffer + n);
        size_t used = 0;
        for (; pending.size() - used >= sizeof(Report); used += sizeof(Report)) {
            Report message;
            std::memcpy(&message, pending.data() + used, sizeof message);
            if (message.image >= plan.paths.size()) continue;
            reported[message.image] = true;
            const ImageResult result{message.status, message.copied, message.failed,
                                     static_cast<Outcome>(message.outcome), message.stamp};
            report.finished(message.image, result);
            // A broken image is not done: --resume runs it again.
            if (result.status < statusBreak) manifest.record(plan.paths[message.image], result);
            manifest.save(false);
        }
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
    }
    for (pid_t pid : pids) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }
    // Every worker has ended: an image taken and not reported was lost
    // with its worker (a crash, a kill), unless a signal ended them all.
    const int signal = endingSignal.load();
    for (size_t slot = 0; slot < pids.size() && signal == 0; ++slot) {
        const uint32_t taken = dispatch->taken[slot].load();
        if (taken == 0 || reported[taken - 1]) continue;
        const size_t image = taken - 1;
        std::fprintf(stderr, "trovalix: %s: the worker running this image ended before it did\n",
                     pc::safeText(plan.paths[image]).c_str());
        ImageResult lost;
        lost.status = statusStartupError;
        lost.outcome = Outcome::unreadable;
        report.finished(image, lost);
    }
    manifest.save(true);
    report.close();
    workerCount = 0;
    if (signal != 0) return 128 + signal;
    const bool stopped = dispatch->stop.load();
    return stopped ? std::max(report.highestStatus(), statusBreak) : report.highestStatus();
}

}  // namespace app
