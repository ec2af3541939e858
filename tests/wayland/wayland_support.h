#pragma once

#include <string>

namespace sorvane::testing {

// Empty when main started a Wayland compositor and the program shows its
// windows there; otherwise why not, for the skipped tests to say.
inline std::string g_waylandMissing;

}  // namespace sorvane::testing
