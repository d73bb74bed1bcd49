#pragma once
#include <sys/resource.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct BinaryRun {
    int status = -1;
    std::string out;
    std::string err;
};

// How the process of a run is set up, beyond its arguments.
struct RunSetup {
    std::string input;                    // on standard input
    std::optional<rlim_t> fileSizeLimit;  // the process's RLIMIT_FSIZE, in bytes
    std::optional<rlim_t> memoryLimit;    // the process's RLIMIT_AS (ulimit -v), in bytes
    std::string outputFile;               // standard output on this file (such as /dev/full), not a pipe
    bool outputClosed = false;            // descriptor 1 closed from the start
    bool outputReaderGone = false;        // standard output a pipe whose reader has gone away
    bool workDirGone = false;             // the working folder removed once the process is in it
    // Once the process has stopped itself (--stop-at-write), called to look
    // at what it left so far; gives the signal it gets then, or 0.
    std::function<int()> whenStopped;
    int timeoutSeconds = 30;
};

// Runs the trovalix binary with `args` in `workDir`, `input` on its standard
// input, and gives its exit status (128 + N for signal N) and output.
// Killed after `timeoutSeconds`.
BinaryRun runTrovalix(const std::vector<std::string>& args, const std::filesystem::path& workDir,
                      const std::string& input = "", int timeoutSeconds = 30);
BinaryRun runTrovalix(const std::vector<std::string>& args, const std::filesystem::path& workDir,
                      const RunSetup& setup);

// Where the trovalix binary is, for a test that starts it itself.
const char* trovalixPath();

// A fresh folder, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The whole content of a host file.
std::vector<uint8_t> readHostFile(const std::filesystem::path& path);

// Every file of `folder`, by name, with its content.
std::map<std::string, std::vector<uint8_t>> folderFiles(const std::filesystem::path& folder);

}  // namespace testing_support
