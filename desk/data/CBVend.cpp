/*
 * Keeps one table's rows in step with three in-memory forms: the slots of m_Buffer, a full record
 * and a short summary. LoadRecord and AssignFields mirror each other and walk the same groups of
 * fields in the same order: thirteen texts, five yes/no flags, the user-defined block and three
 * attachments. Saves pass AssignFields to the base class, which runs it and writes the record. A
 * name search leaves the table on the match for the caller to use.
 */
#include "CBVend.h"

#include "EngineContext.h"
#include "KeyFind.h"

namespace {

constexpr int kNameField = 1;
constexpr int kFlagField = 14;
constexpr int kUdfField = 19;
constexpr int kAttachField = 33;
constexpr size_t kNameLength = 30;

std::string* Texts(CVendorRecord& r, size_t i)
{
    // The place in this array plus one is the field number, so index 0 is field 1 and index 12 is
    // field 13. Index 13 gives null, which ends the loops of LoadRecord and AssignFields.
    std::string* texts[] = {&r.strName,    &r.strVendorID, &r.strAddress1, &r.strAddress2,
                            &r.strCity,    &r.strState,    &r.strZip,      &r.strContact,
                            &r.strPhone,   &r.strPhoneExt, &r.strStatus,   &r.strComment,
                            &r.strProduct};
    return i < std::size(texts) ? texts[i] : nullptr;
}

std::array<int*, 5> Flags(CVendorRecord& r)
{
    // The order is that of fields 14 to 18, which the callers count up alongside.
    return {&r.bSales, &r.bLeasing, &r.bMaint, &r.bRepair, &r.bMaker};
}

} // namespace

CBVend::CBVend()
{
    m_strAlias = "CBVend";
    m_strDefaultTag = "VENDNAME";
    BuildPaths();
}

CBVend::~CBVend() = default;

int CBVend::FlagFromText(const std::string& text)
{
    // Only the first character counts: "Yes" gives 1, while "N", "1" and an empty text give 0.
    return !text.empty() && (text[0] == 'Y' || text[0] == 'y') ? 1 : 0;
}

const char* CBVend::FlagText(int flag)
{
    // Only exactly 1 is stored as "Y"; a flag of 2 would be written as "N".
    return flag == 1 ? "Y" : "N";
}

int CBVend::getCB(DATA4* table)
{
    // Unlike the record forms, the buffer keeps neither the record number nor the deletion mark.
    for (int n = 1; n <= kFieldCount; ++n)
        Slot(n) = qv::data::TrimmedField(table, n);
    return 1;
}

void CBVend::putCB(DATA4* table)
{
    for (int n = 1; n <= kFieldCount; ++n)
        SetFieldCString(table, n, Slot(n));
}

int CBVend::LoadRecord(long n, CVendorRecord& record)
{
    if (!EnsureOpen() || d4goLow(m_pTable, n, 0) != 0)
        return 0;
    for (size_t i = 0; std::string* text = Texts(record, i); ++i)
        *text = GetFieldCString(m_pTable, static_cast<int>(i) + 1);
    int field = kFlagField;
    for (int* flag : Flags(record))
        *flag = FlagFromText(GetFieldCString(m_pTable, field++));
    record.udf.ReadFields(m_pTable, kUdfField);
    field = kAttachField;
    for (std::string& text : record.strAttach)
        text = GetFieldCString(m_pTable, field++);
    record.bNew = record.bChanged = 0;
    record.bDeleted = d4deleted(m_pTable) ? 1 : 0;
    record.nRecNo = d4recNoLow(m_pTable);
    return 1;
}

int CBVend::SaveRecord(long n, CVendorRecord& record)
{
    return SaveByFlags(n, record.bNew, record.bChanged, record.bDeleted, record.nRecNo,
                       [&](DATA4* table) { AssignFields(table, record); });
}

long CBVend::AssignFields(DATA4* table, CVendorRecord& record)
{
    for (size_t i = 0; std::string* text = Texts(record, i); ++i)
        SetFieldCString(table, static_cast<int>(i) + 1, *text);
    int field = kFlagField;
    for (int* flag : Flags(record))
        SetFieldText(table, field++, FlagText(*flag));
    record.udf.WriteFields(table, kUdfField);
    field = kAttachField;
    for (const std::string& text : record.strAttach)
        SetFieldCString(table, field++, text);
    // Before d4append has run this is not yet the final number of a new record; AppendRecord sets
    // it afterwards.
    record.nRecNo = d4recNoLow(table);
    return record.nRecNo;
}

int CBVend::AppendRecord(CVendorRecord& record)
{
    const int rc = AppendWith([&](DATA4* table) { AssignFields(table, record); });
    // The appended record's number, for the caller's next save of the same record.
    if (rc == 0)
        record.nRecNo = d4recNoLow(m_pTable);
    return rc;
}

int CBVend::RewriteRecord(CVendorRecord& record)
{
    return RewriteWith([&](DATA4* table) { AssignFields(table, record); });
}

int CBVend::FindName(const std::string& name)
{
    return SeekExactIn("VENDNAME", name.substr(0, kNameLength), kNameField);
}

long CBVend::GetRecNo(const std::string& name)
{
    // A miss gives -1, not the 0 of FindName, and a hit leaves the table on the vendor.
    return FindName(name) ? d4recNoLow(m_pTable) : -1;
}

long CBVend::ReadSummaryFields(std::array<std::string, kFieldCount>& copy)
{
    for (int n = 1; n <= kFieldCount; ++n)
        copy[static_cast<size_t>(n - 1)] = qv::data::TrimmedField(m_pTable, n);
    return d4recNoLow(m_pTable);
}

int CBVend::LoadSummary(long n, CVendorSummary& summary)
{
    if (!EnsureOpen() || d4goLow(m_pTable, n, 0) != 0)
        return 0;
    // A local copy leaves the slots of m_Buffer as they are, so reading a summary does not
    // overwrite data waiting there.
    std::array<std::string, kFieldCount> copy;
    summary.nRecNo = ReadSummaryFields(copy);
    const auto at = [&](int field) -> const std::string& {
        return copy[static_cast<size_t>(field - 1)];
    };
    summary.strName = at(1);
    summary.strVendorID = at(2);
    summary.strCity = at(5);
    summary.strState = at(6);
    summary.strZip = at(7);
    summary.strContact = at(8);
    summary.strPhone = at(9);
    summary.strPhoneExt = at(10);
    summary.strStatus = at(11);
    summary.strComment = at(12);
    summary.bSales = FlagFromText(at(14));
    summary.bLeasing = FlagFromText(at(15));
    summary.bMaint = FlagFromText(at(16));
    summary.bRepair = FlagFromText(at(17));
    summary.bMaker = FlagFromText(at(18));
    summary.udf = CUdfValues();
    for (int i = 0; i < 7; ++i)
        summary.udf.UDFS[i] = at(kUdfField + i);
    summary.bNew = summary.bChanged = 0;
    // ReadSummaryFields did not move the table, so the mark still belongs to record n.
    summary.bDeleted = d4deleted(m_pTable) ? 1 : 0;
    return 1;
}

CBVend& g_CBVend()
{
    static CBVend vend;
    return vend;
}
