// The rebuild of the counter table from the data files: counters, assignment records, the open
// ticket counts and, for the desk programs, users.fle.
//
// Every data file is read before anything is written. A table that is there but cannot be read
// stops the resync with the counter table and users.fle as they were: a counter the resync could
// not compute is never written, since a zeroed counter hands out numbers that exist already.
#include "CBSync.h"

#include "CSettingsFile.h"
#include "DataMessages.h"
#include "EngineContext.h"
#include "Paths.h"
#include "SystemSettings.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

using qv::data::kAnswerRetry;
using qv::data::kAnswerYes;
using qv::data::kBoxError;
using qv::data::kBoxInformation;
using qv::data::kBoxOk;
using qv::data::kBoxRetryCancel;
using qv::data::kBoxWarning;
using qv::data::kBoxYesNo;

namespace {

// Walks look their fields up once and read them through these.
std::string FieldText(FIELD4* f)
{
    return f ? std::string(f4str(f)) : std::string();
}

std::string Trimmed(FIELD4* f, size_t width)
{
    std::string text = FieldText(f);
    TrimToWidth(text, width);
    return text;
}

// The decimal value a text begins with (blanks first allowed), 0 when it has none.
long DecimalValue(const std::string& text)
{
    return std::strtol(text.c_str(), nullptr, 10);
}

// A table of the data directory read through the counter table's engine context.
class Holder : public CDbfTable
{
public:
    Holder(const char* fileName, const std::string& folder) : CDbfTable(fileName)
    {
        SetFolder(folder);
    }
    ~Holder() override { Close(); }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
};

// Open tickets of one owner by priority 1 to 5.
using PrioCounts = std::array<int, 5>;

// Owners in the order first met, found by name through a hash map.
class OwnerCounts
{
public:
    PrioCounts& operator[](const std::string& name)
    {
        auto [it, added] = m_index.try_emplace(name, m_owners.size());
        if (added)
            m_owners.emplace_back(name, PrioCounts {});
        return m_owners[it->second].second;
    }
    const std::vector<std::pair<std::string, PrioCounts>>& Owners() const { return m_owners; }

private:
    std::unordered_map<std::string, size_t> m_index;
    std::vector<std::pair<std::string, PrioCounts>> m_owners;
};

// users.fle, written beside itself and put in place in one rename once everything is read, so
// the programs that read it never meet half a list and a resync that stops keeps the old list.
class UsersFile
{
public:
    UsersFile() = default;
    ~UsersFile() { Discard(); }
    UsersFile(const UsersFile&) = delete;
    UsersFile& operator=(const UsersFile&) = delete;

    bool Create(const std::string& target)
    {
        m_target = target;
        m_temp = target + ".new";
        m_file = std::fopen(m_temp.c_str(), "wb");
        return m_file != nullptr;
    }
    bool IsOpen() const { return m_file != nullptr; }
    bool Write(const std::string& entry)
    {
        return std::fwrite(entry.data(), 1, entry.size(), m_file) == entry.size();
    }
    // Ends the new list; false (with the list dropped) when it could not be finished.
    bool Close()
    {
        if (!m_file)
            return true;
        const bool closed = std::fclose(m_file) == 0;
        m_file = nullptr;
        m_complete = closed;
        if (!closed)
            Discard();
        return closed;
    }
    // Puts a finished list in place; true when there is none to put.
    bool PutInPlace()
    {
        if (!m_complete)
            return true;
        m_complete = false;
        if (std::rename(m_temp.c_str(), m_target.c_str()) == 0)
            return true;
        std::remove(m_temp.c_str());
        return false;
    }
    void Discard()
    {
        if (m_file)
            std::fclose(m_file);
        m_file = nullptr;
        if (!m_temp.empty())
            std::remove(m_temp.c_str());
        m_complete = false;
    }

private:
    std::FILE* m_file = nullptr;
    std::string m_target, m_temp;
    bool m_complete = false;
};

// After a failure with the users file the technician may let the resync go on.
bool ContinueResyncAfter(const char* failure)
{
    std::string text = failure;
    text += "\n\nWould you like to continue the resync?";
    return DataMessageBox(text, kBoxWarning | kBoxYesNo) == kAnswerYes;
}

// The resync stops before it has changed anything; the table it could not read is named.
int Unreadable(const CDbfTable& table, const std::string& why = {})
{
    error4set(&g_Code4Sync(), 0);
    DataMessageBox("Error during resync: Unable to read "
                       + qv::os::ResolvePath(table.Path()).string() + (why.empty() ? "" : "\n")
                       + why + "\n\nThe counter table was not changed.",
                   kBoxError);
    return 0;
}

} // namespace

// What the resync reads from the data files, before it writes any of it. A step that finds its
// table absent, or of an older layout without the fields it reads, leaves its values as they
// start here.
struct ResyncFigures
{
    std::vector<std::string> techs; // technician ids, in record order
    long nextTrans = 0;
    long firstTicket = 0;
    long nextTicket = 0; // the counter as it stood
    long firstOpen = 0;
    long openCount = 0;
    OwnerCounts techCounts, deptCounts;
    PrioCounts unassigned {};
    long nextUser = 0;
    UsersFile usersFile;
};

void CBSync::Show(const SyncProgress& window, int show, int control, const std::string& text) const
{
    if (show != 1 || !window)
        return;
    window(control, m_strStatusText);
    window(control, text);
}

int CBSync::Resync(const SyncProgress& window, int show, int statusId, int fileId)
{
    if (!g_SettingsFile().Read()) {
        DataMessageBox("Unable to read ishdr.fle", kBoxOk);
        return 0;
    }
    while (AnyoneOnline() == 1) {
        std::string list;
        GetOnlineList(list, ",");
        const std::string text = "The following technicians are still online.\n" + list
            + "\nPlease have them logout to continue resync.";
        if (DataMessageBox(text, kBoxError | kBoxRetryCancel) != kAnswerRetry)
            return 0;
    }
    if (!Open())
        return -1;

    // What the rebuild must not lose: the supervisor lock of the program running it (rebuild,
    // purge and rename hold it while they resync; a rebuild keeps whoever's lock it runs under)
    // and the ticket counter, so that numbers are never handed out twice.
    m_strKeptLocker.clear();
    std::string locker;
    if (FilesLocked() == 1 && GetLockerID(locker) == 0 && !locker.empty()) {
        std::string self = g_szCurTechID;
        TrimToWidth(self, sizeof g_szCurTechID);
        if (locker == self || m_bKeepAnyLock)
            m_strKeptLocker = locker;
    }
    m_nKeptNextTicket = std::max(0, GetCounter(1, 0));

    ResyncFigures figures;
    figures.nextTicket = m_nKeptNextTicket;
    const bool read = ReadTechnicians(figures) && ResyncTransNumber(figures)
        && ScanTickets(figures, window, show, statusId, fileId)
        && ScanUsers(figures, window, show, statusId, fileId);
    if (!read || !PutUsersFileInPlace(figures)) {
        m_strKeptLocker.clear();
        return 0;
    }

    if (DeleteAll() == 0)
        DataMessageBox("Error during resync: Unable to delete All records", kBoxOk);
    d4pack(m_pTable);
    AddCounterRecords(figures);
    AddTechnicians(figures, window, show, statusId, fileId);
    AddDepartments(figures, window, show, statusId, fileId);
    AddUnassigned(figures, window, show, statusId, fileId);
    if (m_treeStep && g_SystemSettings.bUseSolutionTree == 1)
        m_treeStep(*this, window, show, statusId, fileId);
    d4pack(m_pTable);
    m_strKeptLocker.clear();
    m_nKeptNextTicket = 0;

    Show(window, show, statusId, "Resynchronization Successful");
    if (show == 1 && window)
        window(fileId, m_strStatusText);
    return 1;
}

int CBSync::DeleteAll()
{
    if (!Open())
        return 0;
    DATA4* d4 = m_pTable;
    d4refresh(d4);
    if (d4recCountDo2(d4) == 0)
        return 1;
    TAG4* selected = d4tagSelected(d4);
    d4tagSelect(d4, nullptr);
    if (d4top(d4) != r4success) {
        d4tagSelect(d4, selected);
        m_nLastError = kSyncTopFailed;
        return 0;
    }
    for (int rc = r4success; rc == r4success; rc = d4skip(d4, 1)) {
        // A kept supervisor lock stays in place, so that no program sees the files free.
        if (!m_strKeptLocker.empty() && f4long(d4field(d4, "TYPE")) == kSyncTypeLock)
            continue;
        d4delete(d4);
    }
    d4flush(d4);
    d4tagSelect(d4, selected);
    return 1;
}

int CBSync::AddCounterRecords(const ResyncFigures& figures)
{
    if (!Open())
        return 0;
    DATA4* d4 = m_pTable;
    const std::pair<int, long> counters[] = {
        {kSyncTypeNextTicket, figures.nextTicket}, {kSyncTypeNextUser, figures.nextUser},
        {kSyncTypeNextTrans, figures.nextTrans},   {kSyncTypeFirstTicket, figures.firstTicket},
        {kSyncTypeFirstOpen, figures.firstOpen},   {kSyncTypeOpenCount, figures.openCount},
        {kSyncTypeMaxHelpers, 150},                {kSyncTypeLock, 0},
    };
    for (const auto& [type, value] : counters) {
        if (type == kSyncTypeLock && !m_strKeptLocker.empty())
            continue;
        d4appendStart(d4, 0);
        d4blank(d4);
        f4assignLong(d4field(d4, "TYPE"), type);
        f4assignLong(d4field(d4, "CNTNUM"), value);
        f4assign(d4field(d4, "KEY"), "");
        if (d4append(d4) != 0)
            m_nLastError = kSyncAppendFailed;
        d4unlock(d4);
    }
    return 1;
}

int CBSync::AddTechnicians(const ResyncFigures& figures, const SyncProgress& window, int show,
                           int statusId, int fileId)
{
    Show(window, show, statusId, "Adding Technicians");
    Show(window, show, fileId, "SYNC");
    for (const std::string& id : figures.techs) {
        Show(window, show, fileId, id);
        AddTechRecord(id);
    }
    for (const auto& [name, counts] : figures.techCounts.Owners()) {
        if (SeekTechRecord(name) == 1)
            SetTechPrio(name, counts.data());
    }
    return 1;
}

int CBSync::AddDepartments(const ResyncFigures& figures, const SyncProgress& window, int show,
                           int statusId, int fileId)
{
    Show(window, show, statusId, "Adding Departments");
    Show(window, show, fileId, "SYNC");
    for (const auto& entry : g_SystemSettings.aszDepartments) {
        const std::string name(entry, strnlen(entry, sizeof entry));
        if (name.empty())
            continue;
        Show(window, show, fileId, name);
        AddDeptRecord(name);
    }
    // Only departments of the settings have a record to take their counts.
    for (const auto& [name, counts] : figures.deptCounts.Owners()) {
        if (SeekDeptRecord(name) == 1)
            SetDeptPrio(name, counts.data());
    }
    return 1;
}

int CBSync::AddUnassigned(const ResyncFigures& figures, const SyncProgress& window, int show,
                          int statusId, int fileId)
{
    Show(window, show, statusId, "Adding Unassigned");
    Show(window, show, fileId, "SYNC");
    const int added = AddUnassignedRecord();
    SetUnassignedPrio(figures.unassigned.data());
    return added;
}

FIELD4* CBSync::OpenForStep(CDbfTable& table, const char* field, int& result)
{
    result = 1;
    if (!table.Open()) {
        if (qv::os::FindExisting(qv::os::HostPath(table.Path())))
            result = Unreadable(table);
        return nullptr;
    }
    d4tagSelect(table.Table(), nullptr);
    FIELD4* found = d4field(table.Table(), field);
    if (!found)
        m_nLastError = kSyncNoField;
    return found;
}

int CBSync::ReadTechnicians(ResyncFigures& figures)
{
    Holder techs("CBTECH.DBF", m_strFolder);
    int result;
    FIELD4* id = OpenForStep(techs, "HELPDESKID", result);
    if (!id)
        return result;
    DATA4* d4 = techs.Table();
    int rc = d4top(d4);
    for (; rc == r4success; rc = d4skip(d4, 1)) {
        if (d4deleted(d4))
            continue;
        if (std::string text = Trimmed(id, 10); !text.empty())
            figures.techs.push_back(std::move(text));
    }
    return rc == r4eof ? 1 : Unreadable(techs);
}

int CBSync::ResyncTransNumber(ResyncFigures& figures)
{
    if (g_SystemSettings.bSimpleBilling != 1) {
        figures.nextTrans = 1;
        return 1;
    }
    Holder trans("CBTRANS.DBF", m_strFolder);
    int result;
    FIELD4* id = OpenForStep(trans, "TRANS_ID", result);
    if (!id)
        return result;
    DATA4* d4 = trans.Table();
    const int rc = d4bottom(d4);
    figures.nextTrans = 1;
    if (rc == r4success) {
        const std::string text = Trimmed(id, 100);
        if (text.empty() || text[0] != '-')
            figures.nextTrans = DecimalValue(text) + 1;
    }
    return rc == r4success || rc == r4eof ? 1 : Unreadable(trans);
}

// The highest ticket number of a ticket table, any record, marked deleted or not (0 when the
// table is absent or empty); 0 when the table cannot be read.
int CBSync::HighestTicketNumber(const char* fileName, long& highest)
{
    highest = 0;
    Holder table(fileName, m_strFolder);
    int result;
    FIELD4* number = OpenForStep(table, "TICKETNR", result);
    if (!number)
        return result;
    DATA4* d4 = table.Table();
    int rc = d4top(d4);
    for (; rc == r4success; rc = d4skip(d4, 1))
        highest = std::max(highest, DecimalValue(Trimmed(number, 20)));
    return rc == r4eof ? 1 : Unreadable(table);
}

int CBSync::ScanTickets(ResyncFigures& figures, const SyncProgress& window, int show,
                        int statusId, int fileId)
{
    // The next ticket number follows the highest number of the tickets and of the archive
    // (deleted records too) and never goes below the counter as it stood: numbers of archived
    // tickets are not used again.
    long archived = 0;
    if (!HighestTicketNumber("CBARCH.DBF", archived))
        return 0;
    auto setNextTicket = [&](long highest) {
        figures.nextTicket = std::max({highest + 1, archived + 1,
                                       static_cast<long>(m_nKeptNextTicket)});
    };

    Holder tickets("CBTICK.DBF", m_strFolder);
    int result;
    FIELD4* number = OpenForStep(tickets, "TICKETNR", result);
    if (!number && !tickets.IsOpen())
        return result;
    Show(window, show, statusId, "Scanning Tickets");
    Show(window, show, fileId, "Tickets");
    DATA4* d4 = tickets.Table();
    FIELD4* assignedTo = d4field(d4, "ASSIGN_TO");
    FIELD4* department = d4field(d4, "DEPARTMENT");
    FIELD4* priority = d4field(d4, "PRIORITY");
    if (!number || !assignedTo || !department || !priority) {
        m_nLastError = kSyncNoField;
        return 1;
    }
    int rc = d4top(d4);
    if (rc == r4eof) {
        m_nLastError = kSyncTopFailed;
        DataMessageBox("Ticket File is Empty", kBoxInformation);
        DataMessageBox("Ticket file is empty", kBoxOk);
        setNextTicket(0);
        return 1;
    }
    if (rc == r4success)
        figures.firstTicket = DecimalValue(Trimmed(number, 20));
    long highest = 0;
    for (; rc == r4success; rc = d4skip(d4, 1))
        highest = std::max(highest, DecimalValue(Trimmed(number, 20)));
    if (rc != r4eof)
        return Unreadable(tickets);
    setNextTicket(highest);

    TAG4* open = d4tag(d4, "TOpen");
    if (!open) {
        m_nLastError = kSyncNoTag;
        return Unreadable(tickets, "Its index has no tag TOpen.");
    }
    d4tagSelect(d4, open);
    rc = d4top(d4);
    if (rc == r4success)
        figures.firstOpen = DecimalValue(Trimmed(number, 20));
    for (; rc == r4success; rc = d4skip(d4, 1)) {
        const std::string assignee = Trimmed(assignedTo, 20);
        const std::string dept = Trimmed(department, 20);
        Show(window, show, fileId, Trimmed(number, 20));
        ++figures.openCount;
        // A ticket whose priority is not 1 to 5 is open but has no count to go into.
        const char prio = f4str(priority)[0];
        if (prio < '1' || prio > '5')
            continue;
        const int slot = prio - '1';
        if (!assignee.empty())
            ++figures.techCounts[assignee][slot];
        else if (!dept.empty())
            ++figures.deptCounts[dept][slot];
        else
            ++figures.unassigned[slot];
    }
    return rc == r4eof ? 1 : Unreadable(tickets);
}

int CBSync::ScanUsers(ResyncFigures& figures, const SyncProgress& window, int show, int statusId,
                      int fileId)
{
    Holder users("CBUSER.DBF", m_strFolder);
    int result;
    FIELD4* nameField = OpenForStep(users, "NAME", result);
    if (!nameField && !users.IsOpen())
        return result;
    DATA4* d4 = users.Table();
    FIELD4* number = d4field(d4, "USERNUMBER");
    FIELD4* status = d4field(d4, "STATUS");
    if (!nameField || !number || !status) {
        m_nLastError = kSyncNoField;
        return 1;
    }
    int rc = d4top(d4);
    if (rc == r4eof) {
        DataMessageBox("User File is empty", kBoxOk);
        figures.nextUser = 1;
        return 1;
    }
    if (rc != r4success)
        return Unreadable(users);
    const bool writeFile = m_bWriteUsersFile && g_SystemSettings.cUserCanFileTickets == 'Y';
    Show(window, show, statusId, "Scanning Users");
    Show(window, show, fileId, "Users");
    TAG4* byName = d4tag(d4, "UserName");
    if (!byName) {
        m_nLastError = kSyncNoTag;
        return Unreadable(users, "Its index has no tag UserName.");
    }
    d4tagSelect(d4, byName);

    UsersFile& file = figures.usersFile;
    const std::string folder(
        g_SystemSettings.szHelpRequestDir,
        strnlen(g_SystemSettings.szHelpRequestDir, sizeof g_SystemSettings.szHelpRequestDir));
    if (writeFile) {
        const std::string stored = JoinFolderFile(folder, "users.fle");
        if (stored.empty() || !file.Create(qv::os::ResolvePath(stored).string())) {
            const std::string text = "Unable to create/open users.fle in "
                + qv::os::HostPath(folder)
                + " directory.\n\n Would you like to continue the resync?";
            if (DataMessageBox(text, kBoxWarning | kBoxYesNo) != kAnswerYes)
                return 0;
        }
    }
    const bool hideX = g_SystemSettings.bHideStatusX == 1;
    long highest = 0;
    for (rc = d4top(d4); rc == r4success; rc = d4skip(d4, 1)) {
        const std::string name = FieldText(nameField);
        std::string shown = name;
        TrimToWidth(shown, 30);
        Show(window, show, fileId, shown);
        highest = std::max(highest, DecimalValue(Trimmed(number, 20)));
        if (!file.IsOpen() || (hideX && f4str(status)[0] == 'X'))
            continue;
        // NAME as stored, a zero byte, then line feed and carriage return: 33 bytes.
        std::string entry = name;
        entry.resize(30, ' ');
        entry += std::string("\0\n\r", 3);
        if (!file.Write(entry)) {
            file.Discard();
            if (!ContinueResyncAfter("Unable to write user to Users.fle file."))
                return 0;
        }
    }
    if (rc != r4eof)
        return Unreadable(users);
    if (!file.Close() && !ContinueResyncAfter("Unable to close Users.fle file."))
        return 0;
    figures.nextUser = highest + 1;
    return 1;
}

int CBSync::PutUsersFileInPlace(ResyncFigures& figures)
{
    if (figures.usersFile.PutInPlace())
        return 1;
    return ContinueResyncAfter("Unable to close Users.fle file.") ? 1 : 0;
}
