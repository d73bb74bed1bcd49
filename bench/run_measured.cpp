// bench-measure DIR COMMAND [ARG]...: runs COMMAND in DIR, its standard
// streams on /dev/null, and prints its wall time in microseconds, its peak
// resident memory in KiB and its exit status, on one line.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench-measure DIR COMMAND [ARG]...\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("bench-measure: fork");
        return 1;
    }
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        if (null < 0 || ::chdir(argv[1]) != 0) ::_exit(126);
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execvp(argv[2], argv + 2);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child) {
        std::perror("bench-measure: wait4");
        return 1;
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const long micros = static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
    const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Linux gives ru_maxrss in KiB.
    std::printf("%ld %ld %d\n", micros, usage.ru_maxrss, exitStatus);
    return 0;
}
