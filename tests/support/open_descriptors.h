#pragma once

#include <cstddef>
#include <filesystem>

namespace sorvane::testing {

// How many descriptors this process holds open (the listing's own included).
inline std::size_t OpenDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

}  // namespace sorvane::testing
