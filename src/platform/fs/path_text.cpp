/*
 * Splits a path at its last "/" by text alone, without asking the file system.
 */
#include "platform/fs/path_text.h"

namespace sorvane {

std::string_view NameOfPath(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string FolderOfPath(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return ".";
    // "/etc" has its slash at 0, where the prefix is empty.
    return slash == 0 ? std::string("/") : std::string(path.substr(0, slash));
}

}  // namespace sorvane
