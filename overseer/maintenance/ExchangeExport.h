// Export of one set's records to an exchange text file, and what export and import share.
#pragma once

#include "MaintenanceRun.h"

#include <functional>
#include <string>

// Exchange runs report as every maintenance run does.
using ExchangeOutcome = MaintenanceOutcome;

// Called after each record with the count so far.
using ExchangeProgress = std::function<void(long records)>;

// Every row's column slot to -1: no field chosen.
void ResetColumnSlots();
// Chooses the set's field of this caption as the next exported one; 0 when the set has none.
int ChooseExportField(int set, const std::string& caption);

// The first (next 0) or following (next 1) live record of the set into its record object, with
// a ticket's long texts; 1 read, 0 at the end or for no set.
int ReadExportRecord(int set, int next);

// Writes the chosen fields (column slots not -1, in table order) of every live record of the
// set: mode 1 comma separated, 0 fixed; withNames 1 writes the set and field-names lines.
ExchangeOutcome WriteExportFile(const std::string& path, int set, int mode, int withNames,
                                const ExchangeProgress& progress = {});
