/*
 * Turns results that arrive in any order into lines in list order, with running totals for the
 * progress line and the summary. finished() stores a result in its image's slot, adds it to the
 * totals and writes the lines that are now ready; close() writes what is left and must come after
 * the last finished(). nextLine_ marks the first image whose line is not yet dealt with.
 */
#include "batch_report.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "pc/host/files/safe_text.h"
#include "pc/host/terminal/host_terminal.h"

namespace app {

namespace {

constexpr auto progressInterval = std::chrono::milliseconds(100);
constexpr int statusOutputLost = 2;

}  // namespace

std::string resultLine(const ImageResult& result, const std::string& path)
{
    return std::to_string(result.status) + "\t" + std::to_string(result.copied) + "\t" + std::to_string(result.failed) +
        "\t" + std::string(outcomeName(result.outcome)) + "\t" + pc::safeText(path, pc::TextUse::field) + "\n";
}

// Keeps a reference to the paths, so the caller's list must outlive the report and keep its size.
// shown_ starts at start_, which holds back the first progress line for 100 ms.
BatchReport::BatchReport(const std::vector<std::string>& paths, bool showProgress)
    : paths_(paths), results_(paths.size()), progress_(showProgress), start_(std::chrono::steady_clock::now()),
      shown_(start_)
{
}

void BatchReport::finished(size_t image, const ImageResult& result)
{
    // Only the first result of an image counts, so no image enters the totals twice.
    if (image >= results_.size() || results_[image]) return;
    results_[image] = result;
    ++done_;
    copied_ += result.copied;
    ++outcomes_[static_cast<size_t>(result.outcome)];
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
    write(lines);
}

// A line that cannot be written is an image whose result is lost: said
// once, and the status shows it.
void BatchReport::write(const std::string& lines)
{
    if (lines.empty() || outputLost_) return;
    const int error = pc::writeToHost(STDOUT_FILENO, lines);
    if (error == 0) return;
    outputLost_ = true;
    highest_ = std::max(highest_, statusOutputLost);
    // EPIPE means the reader has closed the pipe; it raises the status but gives no message.
    if (error != EPIPE) {
        pc::writeToHost(STDERR_FILENO,
                        std::string("trovalix: standard output: ") + std::strerror(error) +
                            ": result lines were lost\n");
    }
}

void BatchReport::close()
{
    std::string lines;
    // Unlike writeReadyLines, this steps over images without a result instead of stopping at them.
    for (; nextLine_ < results_.size(); ++nextLine_) {
        if (results_[nextLine_]) lines += resultLine(*results_[nextLine_], paths_[nextLine_]);
    }
    write(lines);
    showProgress(true);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::string summary = "trovalix: " + std::to_string(done_) + " of " + std::to_string(results_.size()) + " images:";
    const char* separator = " ";
    for (size_t outcome = 0; outcome < outcomes_.size(); ++outcome) {
        if (outcomes_[outcome] == 0) continue;
        summary += separator + std::to_string(outcomes_[outcome]) + " " +
            std::string(outcomeName(static_cast<Outcome>(outcome)));
        separator = ", ";
    }
    char tail[64];
    std::snprintf(tail, sizeof tail, "; %llu files copied in %.1f s\n", static_cast<unsigned long long>(copied_),
                  seconds);
    pc::writeToHost(STDERR_FILENO, summary + tail);
}

void BatchReport::showProgress(bool last)
{
    if (!progress_) return;
    const auto now = std::chrono::steady_clock::now();
    if (!last && now - shown_ < progressInterval) return;
    shown_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    char text[96];
    // The carriage return goes back to the start of the line and the escape sequence clears what a
    // longer text left there. The rate is the average since the start.
    std::snprintf(text, sizeof text, "\r%zu/%zu images, %.0f images/s\033[K%s", done_, results_.size(),
                  seconds > 0 ? static_cast<double>(done_) / seconds : 0.0, last ? "\n" : "");
    pc::writeToHost(STDERR_FILENO, text);
}

}  // namespace app
