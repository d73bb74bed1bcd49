#pragma once
#include <string>

namespace app {

// The known setting nearest to `name` (a typo or two away), or empty.
std::string nearestSettingName(const std::string& name);

}  // namespace app
