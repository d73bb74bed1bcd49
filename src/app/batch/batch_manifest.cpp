/*
 * Keeps the results of finished images as a map from escaped path to the text of their fields. The
 * constructor fills the map from the record in the folder, recorded() answers from it, record()
 * changes it and save() writes it back whole. The fields stay text in the map and pass through
 * parseRecord both when loaded and when looked up. Storing and looking up escape the path in the
 * same way, so that the keys match.
 */
#include "batch_manifest.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "image_list.h"
#include "pc/host/files/host_folder.h"
#include "pc/host/files/safe_text.h"
#include "pc/host/files/unique_fd.h"
#include "pc/host/terminal/host_terminal.h"

namespace app {

namespace {

constexpr auto saveInterval = std::chrono::seconds(1);
constexpr size_t largestRecord = 256u << 20;

std::string readAll(int fd)
{
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // A read error ends the text as the end of the file does. The size is tested before the
        // append, so the text passes 256 MiB by one buffer at most.
        if (n <= 0 || text.size() > largestRecord) return text;
        text.append(buffer, static_cast<size_t>(n));
    }
}

bool parseRecord(const std::string& fields, ImageStamp& stamp, ImageResult& result)
{
    unsigned long long device = 0, inode = 0, size = 0, copied = 0, failed = 0;
    long long modified = 0;
    int status = 0;
    unsigned outcome = 0;
    int used = 0;
    // %n is not counted among the 8 conversions; it gives the characters used, so anything left
    // after the eighth number fails the line. The outcome is checked here because it is cast to
    // the enum below.
    if (std::sscanf(fields.c_str(), "%llu %llu %llu %lld %d %llu %llu %u%n", &device, &inode, &size, &modified, &status,
                    &copied, &failed, &outcome, &used) != 8 ||
        static_cast<size_t>(used) != fields.size() || outcome >= outcomeCount) {
        return false;
    }
    stamp = ImageStamp{device, inode, size, modified};
    result.status = status;
    result.copied = static_cast<uint32_t>(copied);
    result.failed = static_cast<uint32_t>(failed);
    result.outcome = static_cast<Outcome>(outcome);
    result.stamp = stamp;
    return true;
}

}  // namespace

BatchManifest::BatchManifest(int intoFd) : intoFd_(intoFd)
{
    // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps the open from waiting for a writer
    // when the name is a pipe.
    const pc::UniqueFd file(::openat(intoFd, manifestName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) return;
    const std::string text = readAll(file.get());
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const size_t tab = line.find('\t');
        ImageStamp stamp;
        ImageResult result;
        if (tab != std::string::npos && parseRecord(line.substr(0, tab), stamp, result)) {
            // For a path that appears twice, the later line wins.
            lines_[line.substr(tab + 1)] = line.substr(0, tab);
        }
    }
}

std::optional<ImageResult> BatchManifest::recorded(const std::string& path, const ImageStamp& stamp) const
{
    const auto found = lines_.find(pc::safeText(path, pc::TextUse::field));
    ImageStamp was;
    ImageResult result;
    if (found == lines_.end() || !parseRecord(found->second, was, result) || was != stamp) return std::nullopt;
    return result;
}

void BatchManifest::record(const std::string& path, const ImageResult& result)
{
    // The longest text is four numbers of 20 characters, one of 11, three of 10 and 7 spaces: 128
    // characters and the final null.
    char fields[160];
    const ImageStamp& s = result.stamp;
    std::snprintf(fields, sizeof fields, "%" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRId64 " %d %u %u %u", s.device,
                  s.inode, s.size, s.modified, result.status, result.copied, result.failed,
                  static_cast<unsigned>(result.outcome));
    lines_[pc::safeText(path, pc::TextUse::field)] = fields;
    changed_ = true;
}

bool BatchManifest::save(bool now)
{
    const auto time = std::chrono::steady_clock::now();
    if (!changed_ || (!now && time - saved_ < saveInterval)) return true;
    saved_ = time;
    changed_ = false;
    std::string text;
    for (const auto& [path, fields] : lines_) text += fields + "\t" + path + "\n";
    // The folder gets a duplicate, so intoFd_ stays open for the next save.
    std::shared_ptr<pc::HostFolder> into = pc::adoptRootFolder(::dup(intoFd_));
    pc::ReplacedFile replaced;
    int error = 0;
    std::unique_ptr<pc::HostFileWriter> writer = into->createFile(manifestName, replaced, error);
    if (writer) {
        error = writer->write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
        // Committed only after a full write, so a failed one leaves the earlier record in place.
        if (error == 0) error = writer->commit(true);
    }
    if (error == 0) return true;
    pc::writeToHost(STDERR_FILENO,
                    std::string("trovalix: ") + manifestName + ": cannot write the record of the batch: " +
                        std::strerror(error == EACCES && !writer ? EACCES : error) + "\n");
    return false;
}

}  // namespace app
