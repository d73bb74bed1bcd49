/*
 * Starts the trovalix binary as a child process, feeds it input and gathers what it prints, and
 * adds a few helpers for temporary folders and host files. Three pipes made before the fork join
 * the child to the test; the child sets up its own descriptors, limits and working folder and then
 * becomes the binary. The parent writes the input, closes that pipe, deals with a stopped child if
 * asked, drains both outputs until they end or time runs out, and last collects the exit status.
 */
#include "run_binary.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_support {

namespace {

void closeBoth(int fds[2])
{
    ::close(fds[0]);
    ::close(fds[1]);
}

}  // namespace

BinaryRun runTrovalix(const std::vector<std::string>& args, const std::filesystem::path& workDir,
                      const std::string& input, int timeoutSeconds)
{
    RunSetup setup;
    setup.input = input;
    setup.timeoutSeconds = timeoutSeconds;
    return runTrovalix(args, workDir, setup);
}

BinaryRun runTrovalix(const std::vector<std::string>& args, const std::filesystem::path& workDir, const RunSetup& setup)
{
    int in[2], out[2], err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe failed");
    // Closed before the fork, so that neither process holds a read end and the child's first write
    // to the pipe already fails.
    if (setup.outputReaderGone) ::close(out[0]);
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    // Statuses 125 to 127 mark a child that failed before the binary ran: 125 for its output or
    // limits, 126 for the working folder, 127 for exec itself.
    if (child == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        closeBoth(in);
        if (!setup.outputReaderGone) ::close(out[0]);
        ::close(out[1]);
        closeBoth(err);
        if (!setup.outputFile.empty()) {
            const int file = ::open(setup.outputFile.c_str(), O_WRONLY);
            if (file < 0 || ::dup2(file, STDOUT_FILENO) < 0) ::_exit(125);
            ::close(file);
        }
        if (setup.outputClosed) ::close(STDOUT_FILENO);
        if (setup.fileSizeLimit) {
            const rlimit limit{*setup.fileSizeLimit, *setup.fileSizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(125);
        }
        if (setup.memoryLimit) {
            const rlimit limit{*setup.memoryLimit, *setup.memoryLimit};
            if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(125);
        }
        // What the test process ignores, the child must not inherit.
        ::signal(SIGPIPE, SIG_DFL);
        ::signal(SIGXFSZ, SIG_DFL);
        if (::chdir(workDir.c_str()) != 0) ::_exit(126);
        if (setup.workDirGone && ::rmdir(workDir.c_str()) != 0) ::_exit(126);
        std::vector<char*> argv;
        std::string binary = TROVALIX_BINARY;
        argv.push_back(binary.data());
        std::vector<std::string> copies(args);
        for (std::string& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(binary.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // The child may end before it reads its input; that must not end the test.
    ::signal(SIGPIPE, SIG_IGN);
    // The input is small; a pipe holds it whole, and closing gives end of input.
    if (!setup.input.empty() && ::write(in[1], setup.input.data(), setup.input.size()) < 0) {
        // The child has ended already; its status tells the story.
    }
    ::close(in[1]);

    int status = 0;
    bool ended = false;
    if (setup.whenStopped) {
        // What the child writes before it stops is small: the pipes hold it.
        ::waitpid(child, &status, WUNTRACED);
        // The wait returns for a stop or for an end. In the second case the child is reaped here,
        // and the wait further down must be skipped to keep this status.
        ended = !WIFSTOPPED(status);
        if (!ended) {
            // A signal sent to a stopped process, other than SIGKILL, stays pending until SIGCONT
            // lets it run on.
            if (const int signal = setup.whenStopped()) ::kill(child, signal);
            ::kill(child, SIGCONT);
        } else {
            ADD_FAILURE() << "the process ended without stopping";
        }
    }

    BinaryRun run;
    pollfd fds[2] = {{setup.outputReaderGone ? -1 : out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(setup.timeoutSeconds);
    int open = setup.outputReaderGone ? 1 : 2;
    // Both outputs are read in one loop, so a child that fills one pipe is not left blocked while
    // the test waits on the other.
    while (open > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(child, SIGKILL);
            break;
        }
        // A poll that times out or is interrupted goes back to the deadline check. The time left
        // is worked out anew each round, so the limit covers the whole run.
        if (::poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
        for (pollfd& p : fds) {
            if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            ssize_t n = ::read(p.fd, buffer, sizeof buffer);
            if (n <= 0) {
                ::close(p.fd);
                // poll passes over a negative descriptor, so an output that has ended drops out
                // while the other goes on.
                p.fd = -1;
                --open;
            } else {
                (p.fd == out[0] ? run.out : run.err).append(buffer, static_cast<size_t>(n));
            }
        }
    }
    for (pollfd& p : fds) {
        if (p.fd >= 0) ::close(p.fd);
    }
    if (!ended) ::waitpid(child, &status, 0);
    // A child killed at the deadline by SIGKILL, signal 9, gives 128 + 9 = 137.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

const char* trovalixPath() { return TROVALIX_BINARY; }

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "trovalix-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Gives the owner back rights a test may have taken from the folder; errors go to `ec` because
    // a destructor must not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::vector<uint8_t> readHostFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::map<std::string, std::vector<uint8_t>> folderFiles(const std::filesystem::path& folder)
{
    std::map<std::string, std::vector<uint8_t>> files;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
        files[entry.path().filename().string()] = readHostFile(entry.path());
    }
    return files;
}

}  // namespace testing_support
