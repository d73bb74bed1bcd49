#pragma once
#include <cstdint>

// What the run makes of each file, from the machine settings --files,
// --line-end and --list. The front hands it to runCopy; the program's own
// options and usage text know nothing of it.
enum class FilesMode { dos, exact, automatic };
enum class HostLineEnd { lf, crlf };

struct CopySettings {
    FilesMode files = FilesMode::dos;
    HostLineEnd lineEnd = HostLineEnd::lf;
    bool listOnly = false;
};

// What the run tells the front beyond its own output.
struct CopyReport {
    // Machine code and tokenized BASIC copied whole as DOS text, which
    // changes their bytes.
    int32_t programsCopiedAsText = 0;
};
