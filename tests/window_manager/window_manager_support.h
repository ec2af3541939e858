#pragma once

namespace sorvane::testing {

// Set by main when Xvfb and openbox run and the program uses them.
inline bool g_windowManager = false;

}  // namespace sorvane::testing
