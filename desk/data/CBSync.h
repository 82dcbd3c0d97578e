// CBSYNC.DBF, the table every program of a data directory coordinates through: the number
// counters, who is on line, the supervisor's lock of the data files, the settings-changed flag
// and the open-ticket counts by priority of each technician, department and of the unassigned
// tickets.
//
// Every change of an existing record goes position, lock, read again, assign, flush, unlock, so
// that a read-modify-write of one program never loses another program's change.
#pragma once

#include "CDbfTable.h"

#include <functional>
#include <string>

// Record kinds by TYPE.
inline constexpr int kSyncTypeNextTicket = 10;
inline constexpr int kSyncTypeNextUser = 20;
inline constexpr int kSyncTypeNextTrans = 30;
inline constexpr int kSyncTypeFirstTicket = 40;
inline constexpr int kSyncTypeFirstOpen = 50;
inline constexpr int kSyncTypeOpenCount = 60;
inline constexpr int kSyncTypeMaxHelpers = 70;
inline constexpr int kSyncTypeLock = 80;
inline constexpr int kSyncTypeTech = 100;
inline constexpr int kSyncTypeDept = 120;
inline constexpr int kSyncTypeUnassigned = 140;

// The highest ticket number that fits the six-digit ticket number.
inline constexpr int kMaxTicketNumber = 999999;

// Where a resync shows its progress: control id and text. The desk program passes none.
using SyncProgress = std::function<void(int control, const std::string& text)>;

// What a resync reads from the data files before it writes anything.
struct ResyncFigures;

class CBSync : public CDbfTable
{
public:
    CBSync();

    // Open, creating and filling the table first when the data directory has none.
    int Open();
    int CreateTable();

    // Assignment records.
    int SeekAssignRecord(int type, const std::string& key);
    int SeekTechRecord(const std::string& id) { return SeekAssignRecord(kSyncTypeTech, id); }
    int SeekDeptRecord(const std::string& name) { return SeekAssignRecord(kSyncTypeDept, name); }
    int AddAssignRecord(int type, const std::string& key);
    int AddTechRecord(const std::string& id) { return AddAssignRecord(kSyncTypeTech, id); }
    int AddDeptRecord(const std::string& name) { return AddAssignRecord(kSyncTypeDept, name); }
    int AddUnassignedRecord() { return AddAssignRecord(kSyncTypeUnassigned, ""); }

    // One text field of the single record a counter tag shows.
    int ReadText(const char* field, int type, const char* tag, std::string& out);
    int WriteText(const char* field, int type, const char* tag, const std::string& text);

    // Counters by kind 1 to 8.
    int GetCounter(int kind, int increment);
    int SetCounter(int kind, int value);
    int ReadCounter(const char* field, int type, const char* tag, int increment);
    int WriteCounter(const char* field, int type, const char* tag, int value);

    // The next ticket number as six digits, empty when none can be drawn; past 999,999 it is
    // refused (empty, the reason in ErrorText) and the counter stays where it is.
    std::string NextTicketNumber(int increment);
    // The same as a number, -1 when none can be drawn.
    int NextTicketValue(int increment);
    // Draws `count` ticket numbers in one step; the first of them, or -1 (the reason in
    // ErrorText when the last would not fit in six digits, the counter then unmoved).
    int NextTicketBlock(int count);
    int SetNextTicketNumber(int value) { return SetCounter(1, value); }
    int NextUserNumber(int increment) { return GetCounter(2, increment); }
    int SetNextUserNumber(int value) { return SetCounter(2, value); }
    int NextTransNumber(int increment) { return GetCounter(3, increment); }
    int SetTransNumber(int value) { return SetCounter(3, value); }
    int SetFirstTicket(int value) { return SetCounter(4, value); }
    int SetFirstOpen(int value) { return SetCounter(5, value); }
    int GetOpenCount(int increment) { return GetCounter(6, increment); }
    int SetOpenCount(int value) { return SetCounter(6, value); }
    // A ticket was closed: the open count goes down by one in a single step under the record
    // lock, never below 0. The count it held before, or -1.
    int LowerOpenCount();
    int GetMaxHelpers() { return GetCounter(7, 0); }
    int FilesLocked() { return GetCounter(8, 0) == 1 ? 1 : 0; }

    // Presence, the supervisor's lock and the settings-changed flag.
    int SetOnline(const std::string& id, int flag);
    int AnyoneOnline();
    int GetOnlineList(std::string& out, const std::string& separator);
    int CountOnline();
    int GetLockerID(std::string& out);
    int SetLock(int mode, const std::string& supervisorId);
    int IsHeaderUpdated(const std::string& id);
    int SetHeaderUpdated(const std::string& id, int flag);
    // Sets the flag of every technician record, so every running desk program reads the
    // settings block again; the number of records flagged, -1 when the table cannot be read.
    int SetHeaderUpdatedForAll();

    // Open-ticket counts by priority.
    int AddPrioCounts(int type, const std::string& key, const int deltas[5]);
    int AddTechPrio(const std::string& id, const int deltas[5]) { return AddPrioCounts(kSyncTypeTech, id, deltas); }
    int AddDeptPrio(const std::string& name, const int deltas[5]) { return AddPrioCounts(kSyncTypeDept, name, deltas); }
    int AddUnassignedPrio(const int deltas[5]) { return AddPrioCounts(kSyncTypeUnassigned, "", deltas); }
    int SetPrioCounts(int type, const std::string& key, const int values[5]);
    int SetTechPrio(const std::string& id, const int values[5]) { return SetPrioCounts(kSyncTypeTech, id, values); }
    int SetDeptPrio(const std::string& name, const int values[5]) { return SetPrioCounts(kSyncTypeDept, name, values); }
    int SetUnassignedPrio(const int values[5]) { return SetPrioCounts(kSyncTypeUnassigned, "", values); }
    int GetPrioCounts(int type, const std::string& key, int out[5]);
    int GetTechPrio(const std::string& id, int out[5]) { return GetPrioCounts(kSyncTypeTech, id, out); }
    int GetDeptPrio(const std::string& name, int out[5]) { return GetPrioCounts(kSyncTypeDept, name, out); }
    int GetUnassignedPrio(int out[5]) { return GetPrioCounts(kSyncTypeUnassigned, "", out); }
    int GetPrioSums(int type, const std::string& key, int& high, int& low);
    int GetTechPrioSums(const std::string& id, int& high, int& low) { return GetPrioSums(kSyncTypeTech, id, high, low); }
    int GetDeptPrioSums(const std::string& name, int& high, int& low) { return GetPrioSums(kSyncTypeDept, name, high, low); }
    int GetUnassignedPrioSums(int& high, int& low) { return GetPrioSums(kSyncTypeUnassigned, "", high, low); }

    // Rebuilds the whole table from the data files, all of them read before anything is
    // written: 1 when done; 0, with the table and users.fle as they were, when the settings
    // block or a data file cannot be read (the file named in a message), the wait for
    // technicians is cancelled or the user stops it; -1 when the table cannot be opened.
    int Resync(const SyncProgress& window = {}, int show = 0, int statusId = -1, int fileId = -1);
    int DeleteAll();

    // The supervisor program's resync leaves users.fle to the desk programs.
    void SetWriteUsersFile(bool write) { m_bWriteUsersFile = write; }
    bool WritesUsersFile() const { return m_bWriteUsersFile; }
    // The supervisor program's resync recounts the solution tree while "Use Solution Tree" is
    // on, as its last step before the final pack; the desk programs have no such step. Its
    // result does not decide the resync's.
    using TreeStep = std::function<int(CBSync& sync, const SyncProgress& window, int show,
                                       int statusId, int fileId)>;
    void SetSolutionTreeStep(TreeStep step) { m_treeStep = std::move(step); }
    const TreeStep& SolutionTreeStep() const { return m_treeStep; }
    // A resync keeps the supervisor lock of its own program; the one a rebuild runs keeps the
    // lock whoever holds it.
    void SetKeepAnyLock(bool keep) { m_bKeepAnyLock = keep; }

    const std::string& StatusText() const { return m_strStatusText; }

private:
    int OnSingleRecord(const char* field, int type, const char* tag, const std::function<int(DATA4*)>& act);
    int OpenOrCreate();
    int CounterStep(const char* field, int type, const char* tag, int mode, int value, int limit);
    int WriteAssignField(const std::string& id, const char* field, const char* value);
    int ChangePrioCounts(int type, const std::string& key, const int numbers[5], bool add);
    void Show(const SyncProgress& window, int show, int control, const std::string& text) const;

    // Opens a table a resync step reads, in record-number order, and finds the field it reads
    // first. Null, with the step's result, when there is nothing to read: 1 for an absent table
    // or an older layout without the field (the step's values stay as they start), 0 after the
    // message for a table that is there but cannot be opened.
    FIELD4* OpenForStep(CDbfTable& table, const char* field, int& result);
    int HighestTicketNumber(const char* fileName, long& highest);
    // The resync's steps: first the reads, each 1 or 0 (after its message) ...
    int ReadTechnicians(ResyncFigures& figures);
    int ResyncTransNumber(ResyncFigures& figures);
    int ScanTickets(ResyncFigures& figures, const SyncProgress& window, int show, int statusId,
                    int fileId);
    int ScanUsers(ResyncFigures& figures, const SyncProgress& window, int show, int statusId,
                  int fileId);
    int PutUsersFileInPlace(ResyncFigures& figures);
    // ... then the writes.
    int AddCounterRecords(const ResyncFigures& figures);
    int AddTechnicians(const ResyncFigures& figures, const SyncProgress& window, int show,
                       int statusId, int fileId);
    int AddDepartments(const ResyncFigures& figures, const SyncProgress& window, int show,
                       int statusId, int fileId);
    int AddUnassigned(const ResyncFigures& figures, const SyncProgress& window, int show,
                      int statusId, int fileId);

    std::string m_strStatusText;
    bool m_bWriteUsersFile = true;
    TreeStep m_treeStep;
    bool m_bKeepAnyLock = false;
    bool m_bCreating = false; // the creation lock is held by this program
    // The supervisor lock that a running resync keeps: its holder's id, empty when none.
    std::string m_strKeptLocker;
    int m_nKeptNextTicket = 0; // the next ticket number before the resync emptied the table
};

// The program's one counter-table object, built on first use.
CBSync& g_CBSync();

// Folder and file name with one backslash between; empty for a folder of fewer than 3
// characters or an empty name.
std::string JoinFolderFile(const std::string& folder, const std::string& fileName);
