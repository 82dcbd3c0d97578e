#include "RebuildTables.h"

#include "BackupSlots.h"
#include "DataMessages.h"
#include "FileMoves.h"
#include "KillPoint.h"
#include "Paths.h"
#include "RecordCopy.h"

#include <string_view>
#include <system_error>

namespace fs = std::filesystem;
using qv::data::kBoxError;
using qv::data::kBoxInformation;

namespace {

constexpr const char* kRebuildRefused = "Technicians are on-line. Rebuild NOT DONE!!!!";

MaintenanceOutcome Failed(const MaintenanceProgress& progress, const std::string& reason,
                          const std::string& detail)
{
    Report(progress, kStepControl, "Rebuild NOT DONE");
    Report(progress, kFileControl, detail);
    return {0, "Rebuild NOT DONE!!!!\n\n" + reason, kBoxError};
}

void RemoveFiles(const MaintainedTable& table, const fs::path& folder, const std::string& base)
{
    std::error_code ec;
    for (const std::string& name : TableFileNames(table, base))
        fs::remove(FileInFolder(folder, name), ec);
}

// True when both tables have the same fields in the same order.
bool SameLayout(DATA4* a, DATA4* b)
{
    if (d4numFields(a) != d4numFields(b) || d4recWidthLow(a) != d4recWidthLow(b))
        return false;
    for (int j = 1; j <= d4numFields(a); ++j) {
        FIELD4* x = d4fieldJ(a, j);
        FIELD4* y = d4fieldJ(b, j);
        if (std::string_view(f4name(x)) != f4name(y) || f4type(x) != f4type(y)
            || f4len(x) != f4len(y) || f4decimals(x) != f4decimals(y))
            return false;
    }
    return true;
}

// Copies the live records of `from` into `to` through a context of its own, so that an engine
// error is a result here rather than the end of the program. When the old table stores the new
// one's fields the engine appends them in bulk, memo texts and all, and builds every tag once;
// an older layout is carried over field by field.
int CopyLiveRecords(const fs::path& from, const fs::path& to, std::string& error)
{
    CODE4 c4;
    c4.messageHandler = [&error](int, const std::string& text) { error = text; };
    // The old records are read in record order, so the old index is left closed: a damaged one
    // is what the rebuild is there to replace.
    c4.autoOpen = 0;
    DATA4* source = d4open(&c4, from.c_str());
    c4.autoOpen = 1;
    DATA4* target = source ? d4open(&c4, to.c_str()) : nullptr;
    if (!target)
        return 0;
    if (SameLayout(source, target)) {
        if (d4appendLive(target, source) != 0)
            return 0;
    } else {
        d4tagSelect(source, nullptr);
        RecordCopy copy(source, target);
        for (int rc = d4top(source); rc == r4success; rc = d4skip(source, 1)) {
            if (!d4deleted(source) && copy.AppendCurrent() != 0)
                return 0;
        }
        d4unlock(target);
    }
    return error4code(&c4) >= 0 && code4close(&c4) == 0 ? 1 : 0;
}

// The reason a table could not be rebuilt, with its old files named as they are in the data
// directory rather than as their copies in the slot that the rebuild reads.
std::string NamedAsLive(std::string reason, const MaintainedTable& table, const fs::path& slot,
                        const fs::path& dataDir)
{
    for (const std::string& name : TableFileNames(table, table.szName)) {
        const std::string copy = FileInFolder(slot, name).string();
        const std::string live = FileInFolder(dataDir, name).string();
        for (size_t at = reason.find(copy); at != std::string::npos;
             at = reason.find(copy, at + live.size()))
            reason.replace(at, copy.size(), live);
    }
    return reason;
}

// A file of the swap as the journal names it: relative to the data directory when inside it.
std::string InDirectory(const fs::path& dataDir, const fs::path& file)
{
    const fs::path relative = file.lexically_relative(dataDir);
    if (relative.empty() || *relative.begin() == "..")
        return file.string();
    return relative.string();
}

} // namespace

int RebuildTable(const MaintainedTable& table, const fs::path& oldTable, const fs::path& newTable,
                 std::string& error)
{
    // An interrupted earlier run may have left new files of this name behind.
    RemoveFiles(table, newTable.parent_path(), newTable.filename().string());
    if (!table.create(newTable.c_str())) {
        error = "Unable to create " + newTable.string();
        return 0;
    }
    return CopyLiveRecords(oldTable, newTable, error);
}

MaintenanceOutcome RebuildAllTables(const MaintenanceProgress& progress)
{
    const fs::path dataDir = DataDirectory();
    Report(progress, kStepControl, "Making Backup");
    const fs::path slot = ChooseBackupSlot(dataDir);
    if (MaintenanceOutcome backup = MakeBackup(progress, dataDir, slot); !backup.nResult)
        return backup;
    qv::os::KillPoint();

    std::vector<const MaintainedTable*> rebuilt;
    for (const MaintainedTable& table : MaintainedTables())
        if (TableInUse(table))
            rebuilt.push_back(&table);
    const auto removeNewFiles = [&] {
        for (const MaintainedTable* table : rebuilt)
            RemoveFiles(*table, slot, table->szNewName);
    };
    // A run that died while it made its new tables left them in its slot, which is no longer
    // the oldest.
    for (const fs::path& other : BackupSlots(dataDir))
        for (const MaintainedTable& table : MaintainedTables())
            RemoveFiles(table, other, table.szNewName);

    Report(progress, kStepControl, "Rebuilding");
    for (const MaintainedTable* table : rebuilt) {
        Report(progress, kFileControl, table->szText);
        std::string error;
        if (!RebuildTable(*table, slot / table->szName, slot / table->szNewName, error)) {
            removeNewFiles();
            return Failed(progress, NamedAsLive(error, *table, slot, dataDir), table->szText);
        }
        qv::os::KillPoint();
    }

    // Every table's new files replace the old ones in one journaled step, finished or undone as
    // a whole (also by the next program to open the directory after a crash), so no table is
    // left with old and new files mixed. Each old file then takes the place of its backup copy,
    // which holds the same bytes: the old file stays on disk as it is, and the copy written
    // moments before goes, often before it has reached the disk. The resync follows, so that it
    // reads the new tables: an index the rebuild made again is one it can read.
    Report(progress, kFileControl, "");
    Report(progress, kStepControl, "Cleaning Temporary Work Space");
    std::vector<SwapFile> files;
    for (const MaintainedTable* table : rebuilt) {
        const std::vector<std::string> newNames = TableFileNames(*table, table->szNewName);
        const std::vector<std::string> oldNames = TableFileNames(*table, table->szName);
        for (size_t i = 0; i < newNames.size(); ++i)
            files.push_back({InDirectory(dataDir, FileInFolder(slot, newNames[i])),
                             InDirectory(dataDir, FileInFolder(dataDir, oldNames[i])),
                             InDirectory(dataDir, FileInFolder(slot, oldNames[i]))});
    }
    CloseAllTables();
    std::string failed;
    if (!SwapTableFiles(dataDir, "rebuild", files, failed)) {
        removeNewFiles();
        return Failed(progress, "Unable to replace " + failed + "; the tables are as they were.",
                      fs::path(failed).filename().string());
    }
    qv::os::KillPoint();

    Report(progress, kStepControl, "Resynchronize");
    CBSync& sync = g_CBSync();
    // The lock the rebuild runs under stays, whoever holds it.
    sync.SetKeepAnyLock(true);
    const int resynced = SupervisorResync(sync, progress);
    sync.SetKeepAnyLock(false);
    if (resynced != 1)
        return {1, "Rebuild Failed Resync", kBoxError};
    Report(progress, kStepControl, "Resynchronization Successful");
    Report(progress, kFileControl, "");
    qv::os::KillPoint();
    Report(progress, kStepControl, "Rebuild Successful");
    Report(progress, kFileControl, "");
    return {1, "Rebuild Successful", kBoxInformation};
}

MaintenanceOutcome RunRebuild(const MaintenanceProgress& progress)
{
    if (MaintenanceOutcome nobody = CheckNobodyOnline(kRebuildRefused); !nobody.nResult)
        return nobody;
    CloseAllTables();
    if (const std::string holder = OtherLockHolder(); !holder.empty())
        return {0, "The files are locked by " + holder + ". Rebuild NOT DONE!!!!", kBoxError};
    SupervisorLock lock;
    if (!lock.Held())
        return {0, "Unable to lock the files. Rebuild NOT DONE!!!!", kBoxError};
    return RebuildAllTables(progress);
}
