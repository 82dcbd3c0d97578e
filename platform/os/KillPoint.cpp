#include "KillPoint.h"

#include <csignal>
#include <cstdlib>

namespace qv::os {

namespace {

// The points still to pass before the one that kills; 0 when none is asked for.
long RemainingPoints()
{
    const char* text = std::getenv("QV_KILL_AT");
    return text ? std::strtol(text, nullptr, 10) : 0;
}

} // namespace

void KillPoint()
{
    static long remaining = RemainingPoints();
    if (remaining > 0 && --remaining == 0)
        std::raise(SIGKILL);
}

} // namespace qv::os
