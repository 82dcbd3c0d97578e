/*
 * Keeps one process-wide store pointer, null until one is installed; getter and setter share it
 * through a function-local static.
 */
#include "MailPasswordStore.h"

#include <utility>

namespace {

CMailPasswordStore*& Installed()
{
    static CMailPasswordStore* store = nullptr;
    return store;
}

} // namespace

CMailPasswordStore* GetMailPasswordStore()
{
    return Installed();
}

CMailPasswordStore* SetMailPasswordStore(CMailPasswordStore* store)
{
    return std::exchange(Installed(), store);
}
