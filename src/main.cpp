// Host entry: reads the machine settings and hands them to the front, which
// runs one disk or a collection.
#include <cstdio>
#include <string>
#include <vector>

#include "app/batch/collection.h"
#include "app/run/single_run.h"
#include "app/settings/settings.h"
#include "pc/host/files/host_process.h"

int main(int argc, char** argv)
{
    pc::prepareHostProcess();
    const std::vector<std::string> args(argv + 1, argv + argc);
    app::Settings settings;
    std::string error;
    if (!app::parseSettings(args, settings, error)) return app::startupError(error);
    if (settings.showHelp) {
        std::fputs(app::helpText().c_str(), stdout);
        return 0;
    }
    if (settings.showVersion) {
        std::fputs(app::versionText().c_str(), stdout);
        return 0;
    }
    if (!settings.batch.imageList.empty()) return app::runCollection(std::move(settings));
    return app::runSingle(std::move(settings));
}
