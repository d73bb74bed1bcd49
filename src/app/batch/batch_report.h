#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image_job.h"

namespace pc {

// The batch's standard output: one line per image, in list order,
// STATUS TAB FILES-COPIED TAB FILES-FAILED TAB IMAGE, each written as soon
// as the images before it are done; and, when standard error is a terminal,
// a progress line there.
class BatchReport {
public:
    BatchReport(const std::vector<std::string>& paths, bool showProgress);

    void finished(size_t image, const ImageResult& result);
    // Writes the lines still held back (behind images never started) and
    // ends the progress line.
    void close();
    // The highest status of the images done.
    int highestStatus() const { return highest_; }

private:
    void writeReadyLines();
    void showProgress(bool last);

    const std::vector<std::string>& paths_;
    std::vector<std::optional<ImageResult>> results_;
    size_t nextLine_ = 0;
    size_t done_ = 0;
    int highest_ = 0;
    bool progress_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point shown_;
};

}  // namespace pc
