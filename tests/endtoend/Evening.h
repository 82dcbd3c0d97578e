// What the supervisor's evening and the day's test program agree on: the supervisor program runs
// in a child process of its own (it shares the desk's globals: the technician logged in, his
// level, the open tables), and the two hand over through files in a folder they both know.
#pragma once

#include "Handover.h"
#include "MaintenanceTestUtil.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace evening {

// The child's name and its arguments: the settings store folder and the hand-over folder.
inline constexpr char kChild[] = "supervisors_evening";

// The child writes this once its changes are made, with "ok" or what failed.
inline constexpr char kChangesMade[] = "changes-made";
// The day writes this once the desks have logged off.
inline constexpr char kDesksOff[] = "desks-off";
// The child writes this as it ends, whatever happened.
inline constexpr char kEveningOver[] = "evening-over";

// What the supervisor changes.
inline constexpr int kAddTicketSwitch = 3024; // Operations: Remove "ADD TICKET" From Toolbar
inline constexpr int kOperationsPage = 1;
inline constexpr int kLevel = 3; // JD's level, "Technician"
inline constexpr int kLevelPage = 101 + kLevel;
inline constexpr int kEditTechniciansRight = 12;
inline constexpr int kEditTechniciansBox = 3213;
inline constexpr int kAddTicketCommand = 32811;
inline constexpr int kEditTechniciansCommand = 32828;
inline constexpr int kSolutionTreeCommand = 32838;
inline constexpr char kNewTechId[] = "KT";
inline constexpr char kNewTechName[] = "Kim Tanaka";
inline constexpr char kNewTechPassword[] = "night-owl";
inline constexpr char kOldLocation[] = "HQ";
inline constexpr char kNewLocation[] = "MAIN";
// The demo's closed ticket that the supervisor marks "No Archive" before the archive.
inline constexpr char kKeptTicket[] = "000004";

inline bool Exists(const std::filesystem::path& file)
{
    return std::filesystem::exists(file);
}

// The values of one field over every record of a table of the data directory, without their
// trailing blanks.
inline std::vector<std::string> Column(const std::filesystem::path& dataDir, const char* table,
                                       const char* field)
{
    std::vector<std::string> values;
    for (const TableRecord& record : TableRecords((dataDir / table).string()))
        values.push_back(FieldOf(record, field));
    return values;
}

inline bool Holds(const std::vector<std::string>& values, const std::string& value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

} // namespace evening
