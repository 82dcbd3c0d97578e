// Numbered points in the jobs that rewrite or move files, where a test can have the process die
// as a power cut would end it: with QV_KILL_AT=n in the environment the n-th point reached ends
// the process with SIGKILL. Without the variable a point costs one comparison.
#pragma once

namespace qv::os {

void KillPoint();

} // namespace qv::os
