#pragma once

#include <string>
#include <string_view>

namespace sorvane {

// The last part of `path`: what follows its last "/", or the whole path when
// it has none ("" when it ends with "/").
std::string_view NameOfPath(std::string_view path);

// The folder that holds `path`: what precedes its last "/", "/" for an entry
// right under the root, "." for a path without "/".
std::string FolderOfPath(std::string_view path);

}  // namespace sorvane
