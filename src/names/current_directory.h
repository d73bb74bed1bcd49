#pragma once

// The current drive and directory, such as C:\WORK, or C:\ at the root, in
// new storage that the caller releases with std::free. Null before DOS 2.0
// or when the storage cannot be had.
char* currentDirectory();
