/*
 * Keeps two function-local engine contexts and resets either one in place.
 */
#include "EngineContext.h"

CODE4& g_Code4()
{
    static CODE4 context;
    return context;
}

CODE4& g_Code4Sync()
{
    static CODE4 context;
    return context;
}

void ResetEngine(CODE4& c4)
{
    code4close(&c4);
    code4initUndo(&c4);
    code4initLow(&c4);
}
