#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image_job.h"

namespace app {

// One image's line of the batch's standard output: STATUS TAB FILES-COPIED
// TAB FILES-FAILED TAB OUTCOME TAB IMAGE, the image's path escaped
// (safe_text.h) so that the line has exactly five fields.
std::string resultLine(const ImageResult& result, const std::string& path);

// The batch's standard output: one result line per image, in list order,
// each written as soon as the images before it are done; and, when
// standard error is a terminal, a progress line there.
class BatchReport {
public:
    BatchReport(const std::vector<std::string>& paths, bool showProgress);

    void finished(size_t image, const ImageResult& result);
    // Writes the lines still held back (behind images never started), ends
    // the progress line and gives the summary line on standard error.
    void close();
    // The highest status of the images done; at least 2 when a result line
    // could not be written.
    int highestStatus() const { return highest_; }

private:
    void writeReadyLines();
    void write(const std::string& lines);
    void showProgress(bool last);

    const std::vector<std::string>& paths_;
    std::vector<std::optional<ImageResult>> results_;
    size_t nextLine_ = 0;
    size_t done_ = 0;
    int highest_ = 0;
    bool outputLost_ = false;
    uint64_t copied_ = 0;
    std::array<size_t, outcomeCount> outcomes_{};
    bool progress_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point shown_;
};

}  // namespace app
