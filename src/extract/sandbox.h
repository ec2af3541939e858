#pragma once

namespace sorvane::extract {

// The limits of a helper process: address space, processor time, no core
// files, no descriptors beyond the few it uses.
void ApplyLimits();

// Limits the processor time of the next document to `seconds` more than
// the process has used so far (none for 0): past it the system ends the
// process with SIGXCPU. Allowed after the filter is installed.
void LimitProcessorTime(unsigned seconds);

// Installs the system-call filter: from now on the process may read and
// write the descriptors it has, map memory and receive descriptors over its
// socket, but opens no file, connects nowhere, starts no program; any other
// call ends it. False when the filter could not be installed (the caller
// then reads nothing).
bool InstallSandbox();

}  // namespace sorvane::extract
