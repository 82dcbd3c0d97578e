// The archive of closed tickets: chosen closed tickets move whole, memo texts included, from the
// ticket table into the archive table; the ticket table is packed and the counter table
// resynchronised.
#pragma once

#include "MaintenanceRun.h"

#include <string>
#include <string_view>

// Which closed tickets go.
enum ArchiveMode {
    kArchiveToDate = 1, // closed tickets opened before the target date, up to the first on it
    kArchiveToFirstOpen = 2, // closed tickets up to the first that is not closed
    kArchiveAllClosed = 3,
};

// For one ticket: 1 archive it, 0 leave it, -1 stop the run. A "Y" in the seventh character of
// FLAGS keeps a ticket out of every archive; only a STATUS of "C" is closed; dates compare as
// their stored YYYYMMDD texts, blank before any date.
int ArchiveDecision(int mode, std::string_view status, std::string_view dateIn,
                    std::string_view flags, std::string_view targetDate);

// A target date: eight digits of a real year, month and day.
bool IsArchiveDate(std::string_view text);

// The whole archive run: refused for a target date that is no date and while anyone is on
// line, under the supervisor lock. Result 1 with "Archive successful" (or "Archive Failed
// Resync" when only the resync failed).
MaintenanceOutcome RunArchive(int mode, const std::string& targetDate,
                              const MaintenanceProgress& progress = {});
