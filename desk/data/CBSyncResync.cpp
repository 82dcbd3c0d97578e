// The rebuild of the counter table from the data files: counters, assignment records, the open
// ticket counts and, for the desk programs, users.fle.
#include "CBSync.h"

#include "CSettingsFile.h"
#include "DataMessages.h"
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

std::string Trimmed(DATA4* d4, const char* name, size_t width)
{
    return Trimmed(d4field(d4, name), width);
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

// The highest ticket number of a ticket table (any record, marked deleted or not); 0 when the
// table is missing or empty.
long HighestTicketNumber(const char* fileName, const std::string& folder)
{
    Holder table(fileName, folder);
    if (!table.Open() || !d4field(table.Table(), "TICKETNR"))
        return 0;
    DATA4* d4 = table.Table();
    FIELD4* number = d4field(d4, "TICKETNR");
    d4tagSelect(d4, nullptr);
    long highest = 0;
    for (int rc = d4top(d4); rc == r4success; rc = d4skip(d4, 1))
        highest = std::max(highest, DecimalValue(Trimmed(number, 20)));
    return highest;
}

} // namespace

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
    // purge and rename hold it while they resync) and the ticket counter, so that numbers are
    // never handed out twice.
    m_strKeptLocker.clear();
    std::string locker;
    if (FilesLocked() == 1 && GetLockerID(locker) == 0 && !locker.empty()) {
        std::string self = g_szCurTechID;
        TrimToWidth(self, sizeof g_szCurTechID);
        if (locker == self)
            m_strKeptLocker = locker;
    }
    m_nKeptNextTicket = std::max(0, GetCounter(1, 0));

    if (DeleteAll() == 0)
        DataMessageBox("Error during resync: Unable to delete All records", kBoxOk);
    d4pack(m_pTable);
    AddCounterRecords();
    AddTechnicians(window, show, statusId, fileId);
    AddDepartments(window, show, statusId, fileId);
    AddUnassigned(window, show, statusId, fileId);
    ResyncTransNumber(window, show, statusId, fileId);
    ScanTickets(window, show, statusId, fileId);
    ScanUsers(window, show, statusId, fileId);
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

int CBSync::AddCounterRecords()
{
    if (!Open())
        return 0;
    DATA4* d4 = m_pTable;
    for (int type :
         {kSyncTypeNextTicket, kSyncTypeNextUser, kSyncTypeNextTrans, kSyncTypeFirstTicket,
          kSyncTypeFirstOpen, kSyncTypeOpenCount, kSyncTypeMaxHelpers, kSyncTypeLock}) {
        if (type == kSyncTypeLock && !m_strKeptLocker.empty())
            continue;
        long value = 0;
        if (type == kSyncTypeMaxHelpers)
            value = 150;
        else if (type == kSyncTypeNextTicket)
            value = m_nKeptNextTicket;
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

int CBSync::AddTechnicians(const SyncProgress& window, int show, int statusId, int fileId)
{
    Show(window, show, statusId, "Adding Technicians");
    Show(window, show, fileId, "SYNC");
    Holder techs("CBTECH.DBF", m_strFolder);
    if (techs.IsEmpty() == 1)
        return 1;
    if (!techs.Open())
        return 0;
    DATA4* d4 = techs.Table();
    if (!d4field(d4, "HELPDESKID")) {
        m_nLastError = kSyncNoField;
        return 0;
    }
    d4tagSelect(d4, nullptr);
    for (int rc = d4top(d4); rc == r4success; rc = d4skip(d4, 1)) {
        if (d4deleted(d4))
            continue;
        const std::string id = Trimmed(d4, "HELPDESKID", 10);
        if (id.empty())
            continue;
        Show(window, show, fileId, id);
        AddTechRecord(id);
    }
    return 1;
}

int CBSync::AddDepartments(const SyncProgress& window, int show, int statusId, int fileId)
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
    return 1;
}

int CBSync::AddUnassigned(const SyncProgress& window, int show, int statusId, int fileId)
{
    Show(window, show, statusId, "Adding Unassigned");
    Show(window, show, fileId, "SYNC");
    return AddUnassignedRecord();
}

int CBSync::ResyncTransNumber(const SyncProgress&, int, int, int)
{
    if (g_SystemSettings.bSimpleBilling != 1) {
        SetTransNumber(1);
        return 1;
    }
    Holder trans("CBTRANS.DBF", m_strFolder);
    if (!trans.Open())
        return 0;
    DATA4* d4 = trans.Table();
    if (!d4field(d4, "TRANS_ID")) {
        m_nLastError = kSyncNoField;
        return 0;
    }
    d4tagSelect(d4, nullptr);
    long value = 1;
    if (d4bottom(d4) == r4success) {
        const std::string id = Trimmed(d4, "TRANS_ID", 100);
        value = !id.empty() && id[0] == '-' ? 1 : DecimalValue(id) + 1;
    }
    SetTransNumber(static_cast<int>(value));
    return 1;
}

int CBSync::ScanTickets(const SyncProgress& window, int show, int statusId, int fileId)
{
    // The next ticket number follows the highest number of the tickets and of the archive and
    // never goes below the counter as it stood: numbers of archived tickets are not used again.
    const long archived = HighestTicketNumber("CBARCH.DBF", m_strFolder);
    auto setNextTicket = [&](long highest) {
        long next = std::max({highest, archived}) + 1;
        next = std::max(next, static_cast<long>(m_nKeptNextTicket));
        SetNextTicketNumber(static_cast<int>(next));
    };

    Holder tickets("CBTICK.DBF", m_strFolder);
    if (!tickets.Open())
        return 0;
    Show(window, show, statusId, "Scanning Tickets");
    Show(window, show, fileId, "Tickets");
    DATA4* d4 = tickets.Table();
    FIELD4* number = d4field(d4, "TICKETNR");
    FIELD4* assignedTo = d4field(d4, "ASSIGN_TO");
    FIELD4* department = d4field(d4, "DEPARTMENT");
    FIELD4* priority = d4field(d4, "PRIORITY");
    if (!number || !assignedTo || !department || !priority) {
        m_nLastError = kSyncNoField;
        return 0;
    }
    d4tagSelect(d4, nullptr);
    if (d4top(d4) != r4success) {
        m_nLastError = kSyncTopFailed;
        DataMessageBox("Ticket File is Empty", kBoxInformation);
        DataMessageBox("Ticket file is empty", kBoxOk);
        SetFirstTicket(0);
        SetOpenCount(0);
        SetFirstOpen(0);
        setNextTicket(0);
        return 1;
    }
    SetFirstTicket(static_cast<int>(DecimalValue(Trimmed(number, 20))));
    long highest = 0;
    for (int rc = r4success; rc == r4success; rc = d4skip(d4, 1))
        highest = std::max(highest, DecimalValue(Trimmed(number, 20)));
    setNextTicket(highest);

    TAG4* open = d4tag(d4, "TOpen");
    if (!open) {
        m_nLastError = kSyncNoTag;
        return 0;
    }
    d4tagSelect(d4, open);
    if (d4top(d4) != r4success) {
        m_nLastError = kSyncTopFailed;
        return 0;
    }
    SetFirstOpen(static_cast<int>(DecimalValue(Trimmed(number, 20))));

    OwnerCounts techs, depts;
    PrioCounts unassigned {};
    int openCount = 0;
    for (int rc = r4success; rc == r4success; rc = d4skip(d4, 1)) {
        const std::string assignee = Trimmed(assignedTo, 20);
        const std::string dept = Trimmed(department, 20);
        Show(window, show, fileId, Trimmed(number, 20));
        ++openCount;
        // A ticket whose priority is not 1 to 5 is open but has no count to go into.
        const char prio = f4str(priority)[0];
        if (prio < '1' || prio > '5')
            continue;
        const int slot = prio - '1';
        if (!assignee.empty())
            ++techs[assignee][slot];
        else if (!dept.empty())
            ++depts[dept][slot];
        else
            ++unassigned[slot];
    }
    SetOpenCount(openCount);
    SetUnassignedPrio(unassigned.data());
    for (const auto& [name, counts] : depts.Owners()) {
        if (SeekDeptRecord(name) == 1)
            SetDeptPrio(name, counts.data());
    }
    for (const auto& [name, counts] : techs.Owners()) {
        if (SeekTechRecord(name) == 1)
            SetTechPrio(name, counts.data());
    }
    return 1;
}

int CBSync::ScanUsers(const SyncProgress& window, int show, int statusId, int fileId)
{
    Holder users("CBUSER.DBF", m_strFolder);
    if (users.IsEmpty() == 1) {
        DataMessageBox("User File is empty", kBoxOk);
        SetNextUserNumber(1);
        return 1;
    }
    const bool writeFile = m_bWriteUsersFile && g_SystemSettings.cUserCanFileTickets == 'Y';
    Show(window, show, statusId, "Scanning Users");
    Show(window, show, fileId, "Users");
    if (!users.Open())
        return 0;
    DATA4* d4 = users.Table();
    FIELD4* nameField = d4field(d4, "NAME");
    FIELD4* number = d4field(d4, "USERNUMBER");
    FIELD4* status = d4field(d4, "STATUS");
    if (!nameField || !number || !status) {
        m_nLastError = kSyncNoField;
        return 0;
    }
    TAG4* byName = d4tag(d4, "UserName");
    if (!byName) {
        m_nLastError = kSyncNoTag;
        return -1;
    }
    d4tagSelect(d4, byName);
    int rc = d4top(d4);
    if (rc != r4success) {
        m_nLastError = kSyncTopFailed;
        return -1;
    }

    // users.fle is written beside itself and put in place in one rename, so the programs that
    // read it never meet half a list, and a failed write leaves the old list as it was.
    std::FILE* file = nullptr;
    std::string target, temp;
    std::string folder(
        g_SystemSettings.szHelpRequestDir,
        strnlen(g_SystemSettings.szHelpRequestDir, sizeof g_SystemSettings.szHelpRequestDir));
    if (writeFile) {
        const std::string stored = JoinFolderFile(folder, "users.fle");
        if (!stored.empty()) {
            target = qv::os::ResolvePath(stored).string();
            temp = target + ".new";
            file = std::fopen(temp.c_str(), "wb");
        }
        if (!file) {
            const std::string text = "Unable to create/open users.fle in "
                + qv::os::HostPath(folder)
                + " directory.\n\n Would you like to continue the resync?";
            if (DataMessageBox(text, kBoxWarning | kBoxYesNo) != kAnswerYes)
                return 0;
        }
    }
    const bool hideX = g_SystemSettings.bHideStatusX == 1;
    long highest = 0;
    for (; rc == r4success; rc = d4skip(d4, 1)) {
        const std::string name = FieldText(nameField);
        std::string shown = name;
        TrimToWidth(shown, 30);
        Show(window, show, fileId, shown);
        highest = std::max(highest, DecimalValue(Trimmed(number, 20)));
        if (!file || (hideX && f4str(status)[0] == 'X'))
            continue;
        // NAME as stored, a zero byte, then line feed and carriage return: 33 bytes.
        std::string entry = name;
        entry.resize(30, ' ');
        entry += std::string("\0\n\r", 3);
        if (std::fwrite(entry.data(), 1, entry.size(), file) != entry.size()) {
            if (DataMessageBox("Unable to write user to Users.fle file.\n\nWould you like to "
                               "continue the resync?",
                               kBoxWarning | kBoxYesNo)
                != kAnswerYes) {
                std::fclose(file);
                std::remove(temp.c_str());
                return 0;
            }
            std::fclose(file);
            std::remove(temp.c_str());
            file = nullptr;
        }
    }
    if (file) {
        const bool closed = std::fclose(file) == 0;
        if (!closed || std::rename(temp.c_str(), target.c_str()) != 0) {
            std::remove(temp.c_str());
            if (DataMessageBox("Unable to close Users.fle file.\n\nWould you like to continue "
                               "the resync?",
                               kBoxWarning | kBoxYesNo)
                != kAnswerYes)
                return 0;
        }
    }
    if (rc != r4eof)
        return 0;
    if (SetNextUserNumber(static_cast<int>(highest + 1)) == -1)
        return 0;
    return 1;
}
