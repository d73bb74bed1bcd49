#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

struct BinaryRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the trovalix binary with `args` in `workDir`, `input` on its standard
// input, and gives its exit status and output. Killed after `timeoutSeconds`.
BinaryRun runTrovalix(const std::vector<std::string>& args, const std::filesystem::path& workDir,
                      const std::string& input = "", int timeoutSeconds = 30);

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

}  // namespace testing_support
