#pragma once
#include "app/settings/settings.h"

namespace app {

// A run of --images from parsed settings: the machine every image shares is
// set up once, then each image runs on a machine of its own. Gives the
// batch's exit status.
int runCollection(Settings settings);

}  // namespace app
