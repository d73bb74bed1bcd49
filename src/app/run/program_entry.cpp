#include "program_entry.h"

#include "driver/main_run.h"
#include "driver/program_load.h"

namespace app {

pc::ProgramEntry programEntry(const CopySettings& settings)
{
    return [settings](int argc, char** argv) {
        loadProgram();
        runCopy(static_cast<int16_t>(argc), argv, settings);
    };
}

}  // namespace app
