#pragma once
#include <sys/types.h>

#include <string>

namespace pc {

// The temporary files of the run, each in the folder its file is for. They
// are known to the handler of the terminating signals, which removes them,
// so no signal leaves one behind.

// A new file under a name of its own in the folder `folderFd`, made with
// O_EXCL and never through a link: its descriptor, or -1 with errno set.
// `folderFd` must stay open until the file is forgotten.
int createTemporaryFile(int folderFd, mode_t mode, std::string& name);

// The unnamed file open on `fileFd` under a temporary name of its own in
// the folder `folderFd`, known to the handler as one made there: 0, or the
// host's error.
int linkTemporaryFile(int folderFd, int fileFd, std::string& name);

// Gives the unnamed file open on `fileFd` the name `name` in `folderFd`:
// 0, or the host's error (EEXIST when the name is taken).
int linkUnnamedFile(int fileFd, int folderFd, const std::string& name);

// The file is no longer the run's to remove: it was put in place, or it is
// removed now when `remove` is set.
void forgetTemporaryFile(int folderFd, const std::string& name, bool remove);

// This process's id, which its temporary files' names hold.
pid_t processId();

// Removes every temporary file; async-signal-safe.
void removeTemporaryFiles();

}  // namespace pc
