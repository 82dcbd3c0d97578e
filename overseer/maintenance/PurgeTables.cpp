/*
 * Finds users and locations that nothing refers to, deletes them and has all tables rebuilt.
 * ScanReferences loads both kinds into lists and then marks the entries that tickets and equipment
 * name; PurgeUsers and PurgeLocations collect the entries without a mark and pass them to Delete,
 * which logs and deletes by record number. The scan must therefore come first, and the users
 * before the locations. RunPurge keeps that order and holds the supervisor's lock from before the
 * scan until the rebuild has ended.
 */
#include "PurgeTables.h"

#include "BackupSlots.h"
#include "CBEQUP.h"
#include "CBTick.h"
#include "DataMessages.h"
#include "FileMoves.h"
#include "KeyFind.h"
#include "KillPoint.h"
#include "PeopleTables.h"
#include "RebuildTables.h"

#include <fstream>
#include <unordered_map>

using qv::data::kBoxError;
using qv::data::kBoxInformation;

namespace {

// Entries found by their key; a key met twice finds its first entry, in record order.
template<class Entry> class KeyedList
{
public:
    void Add(Entry entry, const std::string& key)
    {
        // The size before the push is the position the new entry will get. A key already present
        // keeps its first position, say 0, while the new entry is still appended, so later marks
        // go to entry 0.
        m_index.try_emplace(key, m_entries.size());
        m_entries.push_back(std::move(entry));
    }
    // The pointer leads into the vector, so it is good only until the next Add; the scan adds all
    // users and locations before it looks any up.
    Entry* Find(std::string_view key)
    {
        auto it = m_index.find(std::string(key));
        return it == m_index.end() ? nullptr : &m_entries[it->second];
    }
    std::vector<Entry>& Entries() { return m_entries; }

private:
    std::vector<Entry> m_entries;
    std::unordered_map<std::string, size_t> m_index;
};

class Purge
{
public:
    explicit Purge(const MaintenanceProgress& progress) : m_progress(progress) { }

    void ScanReferences();
    // False, with the message kept, when the log cannot be created.
    bool PurgeUsers();
    bool PurgeLocations();
    const std::string& Message() const { return m_strMessage; }

private:
    // Runs `visit` on every live record of the table, showing its key text.
    void Walk(CCBase& table, const char* step, const char* keyField,
              const std::function<void(DATA4*, std::string_view key)>& visit);
    bool Delete(const char* logName, const char* step, CCBase& table,
                const std::vector<std::pair<std::string, long>>& gone);

    // Only a reference is kept, so the caller's progress function must outlive this object.
    const MaintenanceProgress& m_progress;
    KeyedList<PurgeUserEntry> m_Users;
    KeyedList<PurgeLocationEntry> m_Locations;
    std::string m_strMessage;
};

void Purge::Walk(CCBase& table, const char* step, const char* keyField,
                 const std::function<void(DATA4*, std::string_view)>& visit)
{
    Report(m_progress, kStepControl, step);
    ForEachLiveRecord(table, [&](DATA4* d4) {
        const std::string_view key = qv::data::FieldView(d4, keyField);
        Report(m_progress, kFileControl, std::string(key));
        visit(d4, key);
    });
}

void Purge::ScanReferences()
{
    Walk(qv::overseer::g_CBUser(), "Loading Users", "NAME", [&](DATA4* d4, std::string_view name) {
        // The key arrives as a view, so the entry and the index each get a string of their own
        // that stays valid when the walk moves on.
        m_Users.Add({std::string(name), 0, 0, d4recNoLow(d4)}, std::string(name));
    });
    Walk(qv::overseer::g_CBLoc(), "Loading Locations", "LOCATIONID",
         [&](DATA4* d4, std::string_view id) {
             m_Locations.Add({std::string(id), 0, 0, 0, d4recNoLow(d4)}, std::string(id));
         });
    Walk(g_CBTick(), "Scanning Tickets", "TICKETNR", [&](DATA4* d4, std::string_view) {
        if (PurgeUserEntry* user = m_Users.Find(qv::data::FieldView(d4, "USER_NAME")))
            user->bTicket = 1;
        if (PurgeLocationEntry* location = m_Locations.Find(qv::data::FieldView(d4, "LOCATION")))
            location->bTicket = 1;
    });
    // An equipment item names a location as "@" and its id, else a user.
    if (!std::filesystem::exists(FileInFolder(DataDirectory(), "CBEQUP.DBF")))
        return;
    Walk(g_CBEQUP(), "Scanning Equipment", "EQUIPID", [&](DATA4* d4, std::string_view) {
        const std::string_view holder = qv::data::FieldView(d4, "USER");
        // An item without a holder marks nothing, and front() must not be called on an empty view.
        if (holder.empty())
            return;
        // "@HQ" marks the location "HQ", and "HQ" without the sign marks the user of that name; a
        // holder found in neither list is passed over.
        if (holder.front() == '@') {
            if (PurgeLocationEntry* location = m_Locations.Find(holder.substr(1)))
                location->bEquipment = 1;
        } else if (PurgeUserEntry* user = m_Users.Find(holder)) {
            user->bEquipment = 1;
        }
    });
}

bool Purge::Delete(const char* logName, const char* step, CCBase& table,
                   const std::vector<std::pair<std::string, long>>& gone)
{
    const std::filesystem::path path = FileInFolder(DataDirectory(), logName);
    // The log is opened before the first deletion, so when it cannot be created no record is
    // touched. Each run replaces the log of the one before.
    std::ofstream log(path, std::ios::binary | std::ios::trunc);
    if (!log) {
        m_strMessage = "Could not open " + path.string();
        return false;
    }
    Report(m_progress, kStepControl, step);
    for (const auto& [key, recNo] : gone) {
        Report(m_progress, kFileControl, key);
        log << key << "\r\n";
        // The record numbers date from the scan, so nothing may renumber the table in between; the
        // rebuild, which drops deleted records, runs only after both purges.
        table.DeleteAt(recNo);
        qv::os::KillPoint();
    }
    Report(m_progress, kStepControl, "");
    Report(m_progress, kFileControl, "");
    // Closing writes out what is still buffered, so a full disk may show only now. The records are
    // deleted by then, and the false result speaks of the log alone.
    log.close();
    if (!log) {
        m_strMessage = "Could not write " + path.string();
        return false;
    }
    return true;
}

bool Purge::PurgeUsers()
{
    std::vector<std::pair<std::string, long>> gone;
    for (const PurgeUserEntry& user : m_Users.Entries())
        if (!user.bTicket && !user.bEquipment)
            gone.emplace_back(user.szName, user.nRecNo);
    return Delete("PurgeLogU.txt", "Purging Users", qv::overseer::g_CBUser(), gone);
}

bool Purge::PurgeLocations()
{
    // Users deleted a moment ago no longer keep their locations.
    Walk(qv::overseer::g_CBUser(), "Scanning User Locations", "NAME",
         [&](DATA4* d4, std::string_view) {
             if (PurgeLocationEntry* location = m_Locations.Find(qv::data::FieldView(d4, "LOCATION")))
                 location->bUser = 1;
         });
    std::vector<std::pair<std::string, long>> gone;
    for (const PurgeLocationEntry& location : m_Locations.Entries())
        if (!location.bTicket && !location.bEquipment && !location.bUser)
            gone.emplace_back(location.szID, location.nRecNo);
    return Delete("PurgeLogL.txt", "Purging Locations", qv::overseer::g_CBLoc(), gone);
}

} // namespace

MaintenanceOutcome RunPurge(bool users, bool locations, const MaintenanceProgress& progress)
{
    if (!users && !locations)
        return {0, "Neither check box is selected.", kBoxError};
    if (MaintenanceOutcome nobody = CheckNobodyOnline(); !nobody.nResult)
        return nobody;
    CloseAllTables();
    // Declared outside the inner block, so the lock also covers the rebuild and is released when
    // the function returns.
    SupervisorLock lock;
    if (!lock.Held())
        return {0, "Unable to lock the files. Purge NOT DONE!!!!", kBoxError};

    std::string logFailure;
    {
        Purge purge(progress);
        purge.ScanReferences();
        // A failed log does not end the run, because records may be deleted already and the tables
        // still have to be rebuilt. If both logs fail, the message for the locations replaces the
        // one for the users.
        if (users && !purge.PurgeUsers())
            logFailure = purge.Message();
        // Suppose a user without tickets or equipment is the only one to name location "R12". With
        // users chosen he is gone by now and "R12" can go too; with only locations chosen he is
        // still live and keeps it.
        if (locations && !purge.PurgeLocations())
            logFailure = purge.Message();
    }
    CloseAllTables();
    MaintenanceOutcome rebuilt = RebuildAllTables(progress);
    // The box type is tested as well because a rebuild whose resync failed returns result 1 with
    // an error box; testing the result alone would report that purge as finished.
    if (!rebuilt.nResult || rebuilt.nBoxType == kBoxError)
        return rebuilt;
    Report(progress, kStepControl, "Purge finished");
    // The result is 1 because the rebuild has gone through; only the error box and its text tell
    // of the log.
    if (!logFailure.empty())
        return {1, logFailure, kBoxError};
    return {1, "Purge finished", kBoxInformation};
}
