/*
 * Lists the tables that maintenance works on and keeps up to five dated backups of their files in
 * the folders A to E under QVBACKUP. ChooseBackupSlot picks the folder to use, and MakeBackup
 * fills a temporary folder beside it and swaps that in when every required file has been copied.
 * The small text file qvbkinfo.txt in each folder holds the backup's time, which decides which
 * folder is the oldest. TableInUse and TableFileNames determine which files a backup must have.
 */
#include "BackupSlots.h"

#include "DataMessages.h"
#include "DeskPaths.h"
#include "FileMoves.h"
#include "Paths.h"
#include "SystemSettings.h"
#include "TableSchemas.h"

#include "Clock.h"

#include <cstdio>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

const std::vector<MaintainedTable>& MaintainedTables()
{
    using C = TableCondition;
    // Built on the first call and kept for the whole run, so references to its entries stay valid.
    // Archives are created by the ticket function because both tables share one layout; the
    // numbers skip 6, so a number is not an index.
    static const std::vector<MaintainedTable> tables = {
        {1, "Vendors", "CBVEND", "NEWVEND", "Vendor", CreateCBVEND, false, C::Equipment},
        {2, "Equipment", "CBEQUP", "NEWEQUP", "Equipment", CreateCBEQUP, false, C::Equipment},
        {3, "Equipment Components", "CBCMPNT", "NEWCMPNT", "Equipment Components", CreateCBCMPNT,
         false, C::Equipment},
        {4, "Locations", "CBLOC", "NEWLOC", "Location", CreateCBLOC, false, C::Always},
        {5, "Technicians", "CBTECH", "NEWTECH", "Technician", CreateCBTECH, false, C::Always},
        {7, "Users", "CBUSER", "NEWUSER", "User", CreateCBUSER, false, C::Always},
        {8, "Tickets", "CBTICK", "NEWTICK", "Ticket", CreateCBTICK, true, C::Always},
        {9, "Archives", "CBARCH", "NEWARCH", "Archive", CreateCBTICK, true, C::Always},
        {10, "Knowledge Base", "CBKB", "NEWKB", "Knowledge Base", CreateCBKB, true, C::Always},
        {11, "Equipment History", "CBEQHIST", "NEWEHIST", "Equipment History", CreateCBEQHIST,
         false, C::EquipmentHistory},
        {12, "Billing Transactions", "CBTRANS", "NEWTRANS", "Billing Transaction", CreateCBTRANS,
         false, C::SimpleBilling},
    };
    return tables;
}

bool TableInUse(const MaintainedTable& table)
{
    const SystemSettings& s = g_SystemSettings;
    switch (table.condition) {
    case TableCondition::Equipment:
        return s.bUseEquipment == 1;
    case TableCondition::EquipmentHistory:
        // History needs equipment itself to be on as well; its own setting alone is not enough.
        return s.bUseEquipment == 1 && s.bUseEquipmentHistory == 1;
    case TableCondition::SimpleBilling:
        return s.bSimpleBilling != 0;
    case TableCondition::Always:
        break;
    }
    return true;
}

// The base name is passed separately, so the same rule can name the files of a table under its
// other name. "CBTICK" with memos gives CBTICK.DBF, CBTICK.DBT and CBTICK.MDX; a table without
// memos has no .DBT.
std::vector<std::string> TableFileNames(const MaintainedTable& table, const std::string& base)
{
    std::vector<std::string> names {base + ".DBF"};
    if (table.bMemo)
        names.push_back(base + ".DBT");
    names.push_back(base + ".MDX");
    return names;
}

fs::path DataDirectory()
{
    return qv::os::ResolvePath(g_szDataDir);
}

namespace {

// Year, month, day, hour and minute as one number that sorts as the backups' times do.
long long BackupTimeKey(const std::string& date, const std::string& time)
{
    // The stored date is month, day, year, which does not sort, so its parts are regrouped with
    // the year first. Date 03152001 with time 1430 becomes 200103151430, which needs more than 32
    // bits.
    auto number = [](const std::string& text, size_t at, size_t n) {
        return std::atoll(text.substr(at, n).c_str());
    };
    return ((number(date, 4, 4) * 100 + number(date, 0, 2)) * 100 + number(date, 2, 2)) * 10000
        + number(time, 0, 4);
}

} // namespace

bool ReadBackupInfo(const fs::path& slot, std::string& date, std::string& time)
{
    // Set before reading, so a missing or unreadable file leaves "NONE" and an empty time along
    // with the false result.
    date = "NONE";
    time.clear();
    std::ifstream in(FileInFolder(slot, "qvbkinfo.txt"), std::ios::binary);
    char head[200];
    // A file shorter than the buffer makes the read fail, yet gcount still tells how many bytes
    // arrived, and only those are searched.
    in.read(head, sizeof head);
    const std::string text(head, static_cast<size_t>(in.gcount()));
    const size_t d = text.find("Date=");
    const size_t t = text.find("Time=");
    if (d == std::string::npos || t == std::string::npos)
        return false;
    // Both labels are five characters long; eight digits of date and four of time follow them.
    date = text.substr(d + 5, 8);
    time = text.substr(t + 5, 4);
    return true;
}

bool WriteBackupInfo(const fs::path& slot)
{
    const std::tm now = qv::os::CurrentClock().LocalNow();
    char line[64];
    // The field widths must stay as they are, since ReadBackupInfo and BackupTimeKey cut the texts
    // at fixed positions. tm_mon counts from 0 and tm_year from 1900.
    std::snprintf(line, sizeof line, "Date=%02d%02d%04d     Time=%02d%02d", now.tm_mon + 1,
                  now.tm_mday, now.tm_year + 1900, now.tm_hour, now.tm_min);
    std::ofstream out(FileInFolder(slot, "qvbkinfo.txt"), std::ios::binary | std::ios::trunc);
    out << line;
    // Closed before the test, because a write error may show only when the buffer is flushed.
    out.close();
    return static_cast<bool>(out);
}

fs::path ChooseBackupSlot(const fs::path& dataDir)
{
    std::error_code ec;
    const fs::path root = FileInFolder(dataDir, "QVBACKUP");
    fs::create_directory(root, ec);
    fs::path oldest;
    long long oldestKey = 0;
    for (const char* letter : {"A", "B", "C", "D", "E"}) {
        const fs::path slot = FileInFolder(root, letter);
        // An existing folder is no error here, and other errors are left to show when the backup
        // is written.
        fs::create_directory(slot, ec);
        std::string date, time;
        // A slot without readable backup data is taken at once, before any dated one: with A and B
        // dated and C empty, C is chosen and D and E are not looked at.
        if (!ReadBackupInfo(slot, date, time))
            return slot;
        const long long key = BackupTimeKey(date, time);
        // On equal times the earlier letter wins, as only a smaller key replaces the one held.
        if (oldest.empty() || key < oldestKey) {
            oldest = slot;
            oldestKey = key;
        }
    }
    return oldest;
}

// Unlike ChooseBackupSlot this creates nothing; it gives the folders that exist, in letter order,
// whether or not they hold a backup.
std::vector<fs::path> BackupSlots(const fs::path& dataDir)
{
    std::vector<fs::path> slots;
    const fs::path root = FileInFolder(dataDir, "QVBACKUP");
    std::error_code ec;
    for (const char* letter : {"A", "B", "C", "D", "E"})
        if (const fs::path slot = FileInFolder(root, letter); fs::is_directory(slot, ec))
            slots.push_back(slot);
    return slots;
}

bool CopyToSlot(const fs::path& dataDir, const fs::path& slot, const std::string& name)
{
    // A missing source and a failed copy both give false without an exception, and the caller
    // decides whether the file was needed.
    const auto source = qv::os::FindExisting(dataDir / name);
    if (!source)
        return false;
    std::error_code ec;
    fs::copy_file(*source, FileInFolder(slot, name), fs::copy_options::overwrite_existing, ec);
    return !ec;
}

namespace {

// The slot's place taken by the folder of a new backup; the old backup goes only once the new one
// is in place. False, with the slot as it was, when a rename fails.
bool TakeSlotPlace(const fs::path& fresh, const fs::path& slot)
{
    std::error_code ec;
    fs::path old = slot;
    old += ".old~";
    // A leftover from an interrupted run has to go first, since a folder cannot be renamed onto
    // one that is not empty.
    fs::remove_all(old, ec);
    const bool hadSlot = fs::exists(slot, ec);
    // The comma runs the rename and then tests its error code. A slot that does not exist yet
    // needs no moving aside.
    if (hadSlot && (fs::rename(slot, old, ec), ec))
        return false;
    if (fs::rename(fresh, slot, ec), ec) {
        // The earlier backup is moved back, so the slot does not end up empty.
        if (hadSlot)
            fs::rename(old, slot, ec);
        return false;
    }
    // The new backup is already in place, so a failure to remove the old one does not count
    // against it.
    fs::remove_all(old, ec);
    return true;
}

} // namespace

MaintenanceOutcome MakeBackup(const MaintenanceProgress& progress, const fs::path& dataDir,
                              const fs::path& slot)
{
    struct Copy
    {
        std::string name, text;
    };
    // The full list of required files with their error texts. With every table in use that is 27:
    // a .DBF and an .MDX for eleven tables, a .DBT for three of them, and the two single files
    // below.
    std::vector<Copy> required;
    for (const MaintainedTable& table : MaintainedTables()) {
        if (!TableInUse(table))
            continue;
        for (const std::string& name : TableFileNames(table, table.szName)) {
            // The component index's text has no blank before its parenthesis.
            const char* gap = table.nNumber == 3 && name.ends_with(".MDX") ? "" : " ";
            required.push_back({name, std::string(table.szKind) + gap + "(" + name + ")"});
        }
    }
    required.push_back({"ISHDR.FLE", "Header File (ISHDR.FLE)"});
    required.push_back({"TREEFILE.KBT", "Tree File (TREEFILE.KBT)"});

    // The backup is made in a folder of its own and takes the slot's place only when whole, so
    // a failed backup leaves the slot's earlier backup as it was.
    fs::path fresh = slot;
    fresh += ".new~";
    std::error_code ec;
    fs::remove_all(fresh, ec);
    fs::create_directory(fresh, ec);
    // Every failure leaves through here: the unfinished folder is removed, both progress lines are
    // set and the text goes into the error box.
    const auto failed = [&](const std::string& text) {
        fs::remove_all(fresh, ec);
        Report(progress, kStepControl, "Error during backup");
        Report(progress, kFileControl, text);
        return MaintenanceOutcome {0, "Error during backup\n\n" + text, qv::data::kBoxError};
    };
    // Written first, so the recorded time is that of the backup's start. It also catches a
    // temporary folder that could not be created. The message names the slot's own path, not the
    // temporary one.
    if (!WriteBackupInfo(fresh))
        return failed((slot / "qvbkinfo.txt").string());
    for (const Copy& copy : required) {
        Report(progress, kFileControl, copy.name);
        if (!CopyToSlot(dataDir, fresh, copy.name))
            return failed(copy.text);
    }
    // Either may be missing; neither is needed to rebuild.
    CopyToSlot(dataDir, fresh, "NEWS.RTF");
    CopyToSlot(dataDir, fresh, "ESCLIST.WRN");
    // The swap is the last step, so up to this point the slot has not been touched.
    if (!TakeSlotPlace(fresh, slot))
        return failed(slot.string());
    return {1, {}, 0};
}
