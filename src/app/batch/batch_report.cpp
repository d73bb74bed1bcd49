#include "batch_report.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "pc/host/terminal/host_terminal.h"

namespace pc {

namespace {

constexpr auto progressInterval = std::chrono::milliseconds(100);

std::string resultLine(const ImageResult& result, const std::string& path)
{
    return std::to_string(result.status) + "\t" + std::to_string(result.copied) + "\t" + std::to_string(result.failed) +
        "\t" + path + "\n";
}

}  // namespace

BatchReport::BatchReport(const std::vector<std::string>& paths, bool showProgress)
    : paths_(paths), results_(paths.size()), progress_(showProgress), start_(std::chrono::steady_clock::now()),
      shown_(start_)
{
}

void BatchReport::finished(size_t image, const ImageResult& result)
{
    if (image >= results_.size() || results_[image]) return;
    results_[image] = result;
    ++done_;
    highest_ = std::max(highest_, result.status);
    writeReadyLines();
    showProgress(false);
}

void BatchReport::writeReadyLines()
{
    std::string lines;
    for (; nextLine_ < results_.size() && results_[nextLine_]; ++nextLine_) {
        lines += resultLine(*results_[nextLine_], paths_[nextLine_]);
    }
    if (!lines.empty()) writeToHost(STDOUT_FILENO, lines);
}

void BatchReport::close()
{
    std::string lines;
    for (; nextLine_ < results_.size(); ++nextLine_) {
        if (results_[nextLine_]) lines += resultLine(*results_[nextLine_], paths_[nextLine_]);
    }
    if (!lines.empty()) writeToHost(STDOUT_FILENO, lines);
    showProgress(true);
}

void BatchReport::showProgress(bool last)
{
    if (!progress_) return;
    const auto now = std::chrono::steady_clock::now();
    if (!last && now - shown_ < progressInterval) return;
    shown_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    char text[96];
    std::snprintf(text, sizeof text, "\r%zu/%zu images, %.0f images/s\033[K%s", done_, results_.size(),
                  seconds > 0 ? static_cast<double>(done_) / seconds : 0.0, last ? "\n" : "");
    writeToHost(STDERR_FILENO, text);
}

}  // namespace pc
