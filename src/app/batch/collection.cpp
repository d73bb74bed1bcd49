#include "collection.h"

#include "app/run/machine_setup.h"
#include "app/run/single_run.h"
#include "batch_run.h"

namespace app {

int runCollection(Settings settings)
{
    // A batch shows no notice, as -q does.
    settings.dosArguments.insert(settings.dosArguments.begin(), "-q");
    std::string tail;
    std::string error;
    if (!prepareRun(settings, tail, error)) return startupError(error);
    return runBatch(std::move(settings), tail);
}

}  // namespace app
