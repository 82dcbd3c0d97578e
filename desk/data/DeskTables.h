// The desk program's table objects as one set.
#pragma once

// Every table object lets go of its table, the counter table included. Closing an engine context
// frees the tables opened through it, so this comes first.
void CloseDeskTables();
