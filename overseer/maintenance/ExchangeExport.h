// Export of one set's records to an exchange text file, and what export and import share: the
// outcome a run hands back to its caller and the refusal while technicians are on line.
#pragma once

#include <functional>
#include <string>

// What a run reports: its result (1 done, 0 not), the message the caller shows with its box
// type, and how many records it wrote or read.
struct ExchangeOutcome
{
    int nResult = 0;
    std::string strMessage;
    unsigned nBoxType = 0;
    long nRecords = 0;
};

// Called after each record with the count so far.
using ExchangeProgress = std::function<void(long records)>;

// Shows the outcome's message through the data layer's message box; nothing when it has none.
void ShowOutcome(const ExchangeOutcome& outcome);

// Exchange runs change or copy whole tables, so they refuse while anyone works: result 1 when
// no technician is on line, else 0 with the refusal.
ExchangeOutcome CheckNobodyOnline();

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
