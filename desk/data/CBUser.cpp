/*
 * Moves the rows of one table between the engine's record and four in-memory forms: the slots of
 * m_Buffer, a full record, a short summary and a flat cache row. Each form is filled by field
 * number, so the numbers here must match the table's layout. Reads place the shared table on a
 * record and then copy from it, while saves hand AssignFields to the base class, which calls it at
 * the right moment. All of them work on the same m_pTable, so a call that moves it changes the
 * current record for the next one.
 */
#include "CBUser.h"

#include "EngineContext.h"
#include "KeyFind.h"

#include <cstring>

namespace {

constexpr int kNameField = 1;
constexpr int kProductField = 11;
constexpr int kUdfField = 27;
constexpr size_t kNameLength = 30;

// The texts of the full record with their field numbers, products and the user-defined block
// aside.
template<typename Visit> void ForEachText(CUserRecord& r, Visit visit)
{
    std::string* first[] = {&r.strName,     &r.strUserKey,    &r.strUserNumber, &r.strTitle,
                            &r.strLocation, &r.strRoomNumber, &r.strPhone,      &r.strPhoneExt,
                            &r.strStatus,   &r.strPriority};
    // Fields 1 to 10. The next twelve hold the six product pairs, which the callers handle
    // themselves, so the count jumps to 23 below.
    int n = 1;
    for (std::string* text : first)
        visit(n++, *text);
    n = 23;
    for (std::string* text : {&r.strComment, &r.strUserID, &r.strEMailAddr, &r.strFaxPhone})
        visit(n++, *text);
    // Fields 27 to 40 belong to the user-defined block. The sixteen texts take 41 to 56 and n runs
    // on, so the attachments get 57 to 59; a text moved within the array would change its column.
    n = 41;
    std::string* last[] = {&r.strMap,      &r.strMapX,       &r.strMapY,       &r.strCompany,
                           &r.strAddress1, &r.strAddress2,   &r.strCity,       &r.strState,
                           &r.strZip,      &r.strCountry,    &r.strWebPW,      &r.strIPAddr,
                           &r.strConnection, &r.strWallOutlet, &r.strHub,      &r.strPhoto};
    for (std::string* text : last)
        visit(n++, *text);
    for (std::string& text : r.strAttach)
        visit(n++, text);
}

} // namespace

CBUser::CBUser()
{
    m_strAlias = "CBUser";
    m_strDefaultTag = "UserName";
    // The base constructor built the paths before the alias was set, so they are built again here.
    BuildPaths();
}

CBUser::~CBUser() = default;

int CBUser::getCB(DATA4* table)
{
    for (int n = 1; n <= kFieldCount; ++n)
        Slot(n) = qv::data::TrimmedField(table, n);
    m_nRecNo = d4recNoLow(table);
    m_bDeleted = d4deleted(table) ? 1 : 0;
    return 1;
}

void CBUser::putCB(DATA4* table)
{
    // Writes all slots into the engine's record, stale ones too, so the buffer must hold the right
    // user first. The file changes only when the caller appends or flushes.
    for (int n = 1; n <= kFieldCount; ++n)
        SetFieldCString(table, n, Slot(n));
}

int CBUser::LoadRecord(long n, CUserRecord& record)
{
    if (!EnsureOpen() || d4goLow(m_pTable, n, 0) != 0)
        return 0;
    ForEachText(record, [&](int field, std::string& text) {
        text = GetFieldCString(m_pTable, field);
    });
    int field = kProductField;
    for (CProductPair& pair : record.products) {
        pair.strProduct = GetFieldCString(m_pTable, field++);
        pair.strSerialNr = GetFieldCString(m_pTable, field++);
    }
    record.udf.ReadFields(m_pTable, kUdfField);
    // With both flags clear, a SaveRecord of an untouched live record writes nothing and returns
    // 1.
    record.bNew = record.bChanged = 0;
    record.bDeleted = d4deleted(m_pTable) ? 1 : 0;
    record.nRecNo = d4recNoLow(m_pTable);
    return 1;
}

int CBUser::SaveRecord(long n, CUserRecord& record)
{
    return SaveByFlags(n, record.bNew, record.bChanged, record.bDeleted, record.nRecNo,
                [&](DATA4* table) { AssignFields(table, record); });
}

long CBUser::AssignFields(DATA4* table, CUserRecord& record)
{
    ForEachText(record, [&](int field, std::string& text) { SetFieldCString(table, field, text); });
    int field = kProductField;
    for (const CProductPair& pair : record.products) {
        SetFieldCString(table, field++, pair.strProduct);
        SetFieldCString(table, field++, pair.strSerialNr);
    }
    record.udf.WriteFields(table, kUdfField);
    // During an append this number is taken before d4append has run, which is why AppendRecord
    // reads it again afterwards.
    record.nRecNo = d4recNoLow(table);
    return record.nRecNo;
}

int CBUser::AppendRecord(CUserRecord& record)
{
    const int rc = AppendWith([&](DATA4* table) { AssignFields(table, record); });
    // The appended record's number, for the caller's next save of the same record.
    if (rc == 0)
        record.nRecNo = d4recNoLow(m_pTable);
    return rc;
}

int CBUser::RewriteRecord(CUserRecord& record)
{
    return RewriteWith([&](DATA4* table) { AssignFields(table, record); });
}

int CBUser::FindName(const std::string& name)
{
    return SeekExactIn("UserName", name.substr(0, kNameLength), kNameField);
}

int CBUser::FindAndLoad(const std::string& name, CUserRecord& record)
{
    Refresh();
    return FindName(name) ? LoadRecord(d4recNoLow(m_pTable), record) : 0;
}

int CBUser::IsDeleted(long n)
{
    if (!EnsureOpen() || d4goLow(m_pTable, n, 0) != 0)
        return 0;
    return d4deleted(m_pTable) ? 1 : 0;
}

int CBUser::LoadSummary(long n, CUserSummary& summary)
{
    if (!EnsureOpen() || d4goLow(m_pTable, n, 0) != 0)
        return 0;
    const auto at = [&](int field) { return GetFieldCString(m_pTable, field); };
    summary.strName = at(1);
    summary.strUserKey = at(2);
    summary.strUserNumber = at(3);
    summary.strTitle = at(4);
    summary.strLocation = at(5);
    summary.strPhone = at(7);
    summary.strPhoneExt = at(8);
    summary.strStatus = at(9);
    summary.strPriority = at(10);
    summary.strComment = at(23);
    summary.strUserID = at(24);
    summary.strEMailAddr = at(25);
    summary.strFaxPhone = at(26);
    // Resets the whole block, so nothing from an earlier use of the summary remains beside the
    // seven texts read from fields 27 to 33.
    summary.udf = CUdfValues();
    for (int i = 0; i < 7; ++i)
        summary.udf.UDFS[i] = at(kUdfField + i);
    summary.strCompany = at(44);
    summary.bNew = summary.bChanged = 0;
    summary.bDeleted = d4deleted(m_pTable) ? 1 : 0;
    summary.nRecNo = d4recNoLow(m_pTable);
    return 1;
}

long CBUser::ReadNextSummary(UserListEntry& entry, int next)
{
    if (!EnsureOpen())
        return -1;
    // Only a fresh start refreshes; later steps go on from the current record, so nothing may move
    // the table between calls.
    if (!next)
        d4refresh(m_pTable);
    if (!StepToLive(next))
        return -1;
    FillListEntry(entry);
    return entry.nRecNo;
}

void CBUser::FillListEntry(UserListEntry& entry)
{
    using qv::data::CopyField;
    std::memset(&entry, 0, sizeof entry);
    const auto at = [&](int field) { return GetFieldCString(m_pTable, field); };
    CopyField(entry.szName, at(1));
    CopyField(entry.szKey, at(2));
    CopyField(entry.szNumber, at(3));
    CopyField(entry.szTitle, at(4));
    CopyField(entry.szLocation, at(5));
    CopyField(entry.szPhone, at(7));
    CopyField(entry.szExt, at(8));
    CopyField(entry.szStatus, at(9));
    CopyField(entry.szPriority, at(10));
    CopyField(entry.szComment, at(23));
    CopyField(entry.szUserID, at(24));
    CopyField(entry.szEMail, at(25));
    // One counter runs through the four loops, so their order is fixed: 27 to 33, 34 to 36, 37 and
    // 38, 39 and 40.
    int field = kUdfField;
    for (auto& text : entry.szUDFS)
        CopyField(text, at(field++));
    for (auto& text : entry.szUDFD)
        CopyField(text, at(field++));
    for (auto& text : entry.szUDFL)
        CopyField(text, at(field++));
    for (auto& text : entry.szUDFC)
        CopyField(text, at(field++));
    CopyField(entry.szCompany, at(44));
    CopyField(entry.szCity, at(47));
    CopyField(entry.szState, at(48));
    CopyField(entry.szZip, at(49));
    entry.nRecNo = static_cast<int>(d4recNoLow(m_pTable));
}

int CBUser::SeekKey(DATA4* table)
{
    // A copy, because the search also gets a writable pointer to the slot itself.
    const std::string text = Slot(kNameField);
    return qv::data::SeekExactKey(table, text, kNameField, 0, &Slot(kNameField));
}

int CBUser::FindNext(int next)
{
    if (!EnsureOpen())
        return -1;
    d4refresh(m_pTable);
    const int rc = next ? qv::data::SeekExactKey(m_pTable, Slot(kNameField), kNameField, 1)
                        : SeekKey(m_pTable);
    if (rc != 0)
        return -1;
    // The slots now hold the record found, so a following call with next set searches for that
    // record's name.
    getCB(m_pTable);
    return 0;
}

CBUser& g_CBUser()
{
    // Built on the first call; all callers share its buffer, selected tag and table position.
    static CBUser user;
    return user;
}
