/*
 * Wraps loading and running the copy program in one callable.
 */
#include "program_entry.h"

#include "driver/main_run.h"
#include "driver/program_load.h"

namespace app {

pc::ProgramEntry programEntry(const CopySettings& settings, CopyReport* report)
{
    // The settings are copied in, but `report` must outlive the callable.
    return [settings, report](int argc, char** argv) {
        CopyReport unread;
        loadProgram();
        runCopy(static_cast<int16_t>(argc), argv, settings, report != nullptr ? *report : unread);
    };
}

}  // namespace app
