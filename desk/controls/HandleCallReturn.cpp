/*
 * Keeps the installed opener in a function-local static, so it is built on first use, whichever
 * caller comes first.
 */
#include "HandleCallReturn.h"

namespace {

HandleCallOpener& Opener()
{
    static HandleCallOpener opener;
    return opener;
}

} // namespace

void SetHandleCallOpener(HandleCallOpener opener)
{
    Opener() = std::move(opener);
}

bool OpenHandleCall(QWidget* parent, int callKind, long recNo)
{
    if (!Opener())
        return false;
    Opener()(parent, callKind, recNo);
    return true;
}
