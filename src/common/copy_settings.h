#pragma once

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
