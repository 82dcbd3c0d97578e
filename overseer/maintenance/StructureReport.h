// The structure report DBSumm.txt: for each record table of the data directory its name, alias,
// record count, record length, fields and the tags of its production index, as the engine sees
// them. A diagnostic for support work; it changes nothing in the tables.
#pragma once

#include <cstdio>

// Writes <data directory>\DBSumm.txt anew with the sections of CBTICK, CBUSER, CBLOC, CBVEND,
// CBEQUP, CBARCH, CBCMPNT and CBKB, and CBTRANS last when simple billing is on (the settings
// block's switch). Shows where the file went and returns 1; 0, with no part of the new report
// written and an earlier one as it was, when the file could not be written or a table could
// not be opened (that after the engine's message, through its exit test).
int WriteStructureReport(int simpleBilling);

// One table's section, the table opened from the table folder; 0 when it cannot be opened (the
// engine's error state then tells why), else 1.
int WriteTableSection(const char* tableName, std::FILE* file);
