#pragma once
#include <cstdint>
#include <span>

#include "common/copy_settings.h"
#include "platform/file_stream.h"

// Where a writer of a file kind puts its text or bytes.
class KindSink {
public:
    // false once the file cannot take more: a write failed or Ctrl-C was seen.
    virtual bool put(std::span<const uint8_t> bytes) = 0;
    virtual bool endLine() = 0;

protected:
    ~KindSink() = default;
};

// A binary DOS stream with the host line end of --line-end. Ctrl-C is
// noticed only where the stream calls DOS, so the break flag is tested
// after each of those.
class KindOutput final : public KindSink {
public:
    KindOutput(platform::FileStream* stream, HostLineEnd lineEnd) : stream_(stream), lineEnd_(lineEnd) {}

    bool put(std::span<const uint8_t> bytes) override;
    bool endLine() override;

    bool writeFailed() const { return writeFailed_; }

private:
    platform::FileStream* stream_;
    HostLineEnd lineEnd_;
    bool writeFailed_ = false;
};
