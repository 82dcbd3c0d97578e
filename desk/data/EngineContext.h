// The engine context of the record tables, shared by every table object of the program.
#pragma once

#include "d4all.h"

// Built on first use, so table objects may be built before it without ordering trouble.
CODE4& g_Code4();
