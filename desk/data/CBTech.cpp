/*
 * Finds, loads and saves technician records along two paths over one open table. Full records and
 * summaries pass directly between the table's fields and the caller's structure, while getCB,
 * putCB and FindNext work on the numbered slots of this object. Both paths move the same current
 * record, so a find or load on one changes the position the other sees.
 */
#include "CBTech.h"

#include "EngineContext.h"
#include "KeyFind.h"

namespace {

constexpr int kIdField = 1;
constexpr int kUdfField = 12;
constexpr size_t kIdLength = 4;

// The texts of the full record in field order, the user-defined block aside.
template<typename Visit> void ForEachText(CTechnicianRecord& r, Visit visit)
{
    // The position in the list is the field number: these eleven texts take fields 1 to 11, ending
    // just before kUdfField. Loading and saving both walk it, so a changed order sends texts to
    // other columns.
    std::string* before[] = {&r.strHelpDeskID, &r.strName,      &r.strLocation, &r.strPhone,
                             &r.strPhoneExt,   &r.strStatus,    &r.strComment,  &r.strPW,
                             &r.strPagerNr,    &r.strPagerWait, &r.strEMailAddr};
    int n = 1;
    for (std::string* text : before)
        visit(n++, *text);
    // Numbering resumes behind the user-defined block; LoadSummary's fixed 26 for the department
    // agrees with this only while that block has 14 fields.
    n = kUdfField + CUdfValues::kFieldCount;
    std::string* after[] = {&r.strDepartment, &r.strPagerType, &r.strPagerPin, &r.strWebPW};
    for (std::string* text : after)
        visit(n++, *text);
    for (std::string& text : r.strSkill)
        visit(n++, text);
    for (std::string& text : r.strAttach)
        visit(n++, text);
}

} // namespace

CBTech::CBTech()
{
    m_strAlias = "CBTech";
    m_strDefaultTag = "TECHID";
    BuildPaths();
}

CBTech::~CBTech() = default;

int CBTech::getCB(DATA4* table)
{
    for (int n = 1; n <= kFieldCount; ++n)
        Slot(n) = qv::data::TrimmedField(table, n);
    return 1;
}

void CBTech::putCB(DATA4* table)
{
    for (int n = 1; n <= kFieldCount; ++n)
        SetFieldCString(table, n, Slot(n));
}

int CBTech::LoadRecord(long n, CTechnicianRecord& record)
{
    if (!EnsureOpen() || d4goLow(m_pTable, n, 0) != 0)
        return 0;
    ForEachText(record,
                [&](int field, std::string& text) { text = GetFieldCString(m_pTable, field); });
    record.udf.ReadFields(m_pTable, kUdfField);
    record.bNew = record.bChanged = 0;
    record.bDeleted = d4deleted(m_pTable) ? 1 : 0;
    record.nRecNo = d4recNoLow(m_pTable);
    return 1;
}

int CBTech::LoadSummary(long n, CTechnicianSummary& summary)
{
    if (!EnsureOpen() || d4goLow(m_pTable, n, 0) != 0)
        return 0;
    std::string* texts[]
        = {&summary.strHelpDeskID, &summary.strName,   &summary.strLocation, &summary.strPhone,
           &summary.strPhoneExt,   &summary.strStatus, &summary.strComment,  &summary.strPW};
    int field = 1;
    for (std::string* text : texts)
        *text = GetFieldCString(m_pTable, field++);
    summary.strEMailAddr = GetFieldCString(m_pTable, 11);
    // Only the first seven user-defined values are read, fields 12 to 18, so the reset keeps
    // values of an earlier record out of the rest.
    summary.udf = CUdfValues();
    for (int i = 0; i < 7; ++i)
        summary.udf.UDFS[i] = GetFieldCString(m_pTable, kUdfField + i);
    summary.strDepartment = GetFieldCString(m_pTable, 26);
    summary.nRecNo = d4recNoLow(m_pTable);
    summary.bNew = summary.bChanged = 0;
    summary.bDeleted = d4deleted(m_pTable) ? 1 : 0;
    return 1;
}

int CBTech::SaveRecord(long n, CTechnicianRecord& record)
{
    return SaveByFlags(n, record.bNew, record.bChanged, record.bDeleted, record.nRecNo,
                       [&](DATA4* table) { AssignFields(table, record); });
}

long CBTech::AssignFields(DATA4* table, CTechnicianRecord& record)
{
    ForEachText(record, [&](int field, std::string& text) { SetFieldCString(table, field, text); });
    record.udf.WriteFields(table, kUdfField);
    record.nRecNo = d4recNoLow(table);
    return record.nRecNo;
}

// Returns 0 on success, unlike the loads and finds, which return 0 on failure.
int CBTech::AppendRecord(CTechnicianRecord& record)
{
    const int rc = AppendWith([&](DATA4* table) { AssignFields(table, record); });
    // The appended record's number, for the caller's next save of the same record.
    if (rc == 0)
        record.nRecNo = d4recNoLow(m_pTable);
    return rc;
}

int CBTech::RewriteRecord(CTechnicianRecord& record)
{
    return RewriteWith([&](DATA4* table) { AssignFields(table, record); });
}

// A match leaves the table on the found record, which GetRecNo and the FindAndLoad methods rely
// on. The id is cut to four characters first, so "ADMIN" searches for "ADMI".
int CBTech::FindID(const std::string& id)
{
    return SeekExactIn("TechID", id.substr(0, kIdLength), kIdField);
}

long CBTech::GetRecNo(const std::string& id)
{
    return FindID(id) ? d4recNoLow(m_pTable) : -1;
}

int CBTech::FindAndLoad(const std::string& id, CTechnicianRecord& record)
{
    return FindID(id) ? LoadRecord(d4recNoLow(m_pTable), record) : 0;
}

int CBTech::FindAndLoadSummary(const std::string& id, CTechnicianSummary& summary)
{
    return FindID(id) ? LoadSummary(d4recNoLow(m_pTable), summary) : 0;
}

int CBTech::SeekKey(DATA4* table)
{
    // The key is a copy because the slot itself is also handed over by address and could change
    // during the call.
    const std::string text = Slot(kIdField);
    return qv::data::SeekExactKey(table, text, kIdField, 0, &Slot(kIdField));
}

// Zero starts a search for the id in the slot; nonzero asks for a further match of the same id.
// Returns 0 with the slots filled, or -1 without running getCB.
int CBTech::FindNext(int next)
{
    if (!EnsureOpen())
        return -1;
    const int rc
        = next ? qv::data::SeekExactKey(m_pTable, Slot(kIdField), kIdField, 1) : SeekKey(m_pTable);
    if (rc != 0)
        return -1;
    getCB(m_pTable);
    return 0;
}

int CBTech::FindIntoBuffer(const std::string& id, int showMessage)
{
    Refresh();
    Slot(kIdField) = id;
    // On a miss the slots hold no loaded record for this id, so callers must check the result
    // before using them.
    if (FindNext(0) == 0)
        return 1;
    if (showMessage == 1)
        ShowRecordNotFound();
    return 0;
}

CBTech& g_CBTech()
{
    static CBTech tech;
    return tech;
}
