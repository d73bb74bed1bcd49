#pragma once
#include <string_view>

namespace pc {

// The last component of a host path: what follows its last '/', the whole
// path when it has none, empty when it ends in one.
inline std::string_view pathLeaf(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace pc
