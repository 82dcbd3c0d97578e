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
