#pragma once

namespace pc {

// Sets the process up before it opens anything: a closed descriptor 0, 1
// or 2 is opened on /dev/null, so no file of the run takes its place (and
// gets the console's text); SIGPIPE and SIGXFSZ are ignored, so a closed
// pipe or a file size limit comes back as a failed write instead of ending
// the run.
void prepareHostProcess();

}  // namespace pc
