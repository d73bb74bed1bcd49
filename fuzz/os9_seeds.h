#pragma once
#include <filesystem>

// The seeds of fuzz_os9: an OS-9 disk with nested folders and fragmented
// files in every container, and the OS-9 partition of a hard-disk image.
void writeOs9Seeds(const std::filesystem::path& dir);
