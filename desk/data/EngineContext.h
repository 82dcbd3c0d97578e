// The engine context of the record tables, shared by every table object of the program.
#pragma once

#include "d4all.h"

// Built on first use, so table objects may be built before it without ordering trouble.
CODE4& g_Code4();
// The engine context of the counter table CBSYNC, apart from the record tables, so that closing
// and initialising one never disturbs the other.
CODE4& g_Code4Sync();
// Closes a context (and every table opened through it) and makes it ready for the next open.
void ResetEngine(CODE4& c4);
