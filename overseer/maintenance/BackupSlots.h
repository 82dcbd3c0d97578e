// The record tables that the backup and the rebuild handle, and the five rotating backup slots
// QVBACKUP\A to E of a data directory with their information files qvbkinfo.txt.
#pragma once

#include "MaintenanceRun.h"

#include <filesystem>
#include <string>
#include <vector>

// When a table belongs to the data directory's maintenance, by the settings block's switches.
enum class TableCondition { Always, Equipment, EquipmentHistory, SimpleBilling };

struct MaintainedTable
{
    int nNumber; // the rebuild's own key
    const char* szText; // what the rebuild shows while it works on the table
    const char* szName; // CBxxx
    const char* szNewName; // NEWxxx, the rebuilt table in the slot
    const char* szKind; // what a failed backup copy names: "Kind (FILE)"
    int (*create)(const char* path);
    bool bMemo; // has a .DBT
    TableCondition condition;
};

// In rebuild and backup order.
const std::vector<MaintainedTable>& MaintainedTables();
// Whether the settings block (g_SystemSettings) puts the table into maintenance.
bool TableInUse(const MaintainedTable& table);
// The table's files with this base name, in the order .DBF, .DBT (when it has one), .MDX.
std::vector<std::string> TableFileNames(const MaintainedTable& table, const std::string& base);

// Chooses the slot to overwrite: the first of A to E without a usable information file (made
// when missing), else the one with the oldest backup, the earlier letter on a tie.
std::filesystem::path ChooseBackupSlot(const std::filesystem::path& dataDir);
// The slot folders A to E of the data directory that exist.
std::vector<std::filesystem::path> BackupSlots(const std::filesystem::path& dataDir);
// The date (MMDDYYYY) and time (HHMM) of a slot's backup; false, with the date "NONE", when the
// slot has no usable information file.
bool ReadBackupInfo(const std::filesystem::path& slot, std::string& date, std::string& time);
// Writes the slot's information file with the local time now; false when it cannot.
bool WriteBackupInfo(const std::filesystem::path& slot);
// Copies the data directory's file `name` (found whatever its case) into the slot, replacing
// the copy there.
bool CopyToSlot(const std::filesystem::path& dataDir, const std::filesystem::path& slot,
                const std::string& name);
// Writes the information file, then copies the maintained tables' files, the settings block,
// the solution tree and, when present, the news and escalation files into the slot. The copies
// are made in a folder beside the slot that takes its place when complete. Result 0 with "Error
// during backup" and the file's text at the first failed copy; the slot then keeps its earlier
// backup.
MaintenanceOutcome MakeBackup(const MaintenanceProgress& progress,
                              const std::filesystem::path& dataDir,
                              const std::filesystem::path& slot);

// The data directory of the login as a host path.
std::filesystem::path DataDirectory();
