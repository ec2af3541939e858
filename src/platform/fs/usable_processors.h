#pragma once

#include <cstddef>

namespace sorvane {

// The processors this process may run on: a CPU set can leave it fewer than
// the machine has, and with one nothing is listed ahead.
std::size_t UsableProcessors();

}  // namespace sorvane
