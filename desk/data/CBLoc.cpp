/*
 * Moves location records between the CBLOC table, the record buffer, the full record, the short
 * summary and the cache row, addressing fields by their position in the table. LoadRecord reads
 * the full record and AssignFields fills the table from it; both use the same field lists, so the
 * two directions agree. Changes to the billing account take another path: LockRecord locks and
 * rereads the record, the fields are set, and WriteLocked writes and unlocks. The methods share
 * one table position, so finding or loading a record moves it for the next call.
 */
#include "CBLoc.h"

#include "EngineContext.h"
#include "KeyFind.h"

#include <cstring>

namespace {

constexpr int kIdField = 1;
constexpr int kProductField = 18;
constexpr int kUdfField = 31;
constexpr int kAttachField = 63;
constexpr size_t kIdLength = 30;

// Field 56, a text, lies between the numbers, and 60 and 61 are dates handled as text;
// IsNumberField leaves these out.
enum BillingField {
    kBillType = 49,
    kTaxRate = 50,
    kTBegBal = 51,
    kTCurBal = 52,
    kDBegBal = 53,
    kDCurBal = 54,
    kTimeUsed = 55,
    kChargedBy = 56,
    kBillgRateNumber = 57,
    kMinTime = 58,
    kFreeIncdn = 59,
    kStartDt = 60,
    kEndDt = 61,
    kBillgRateText = 62,
};

// The plain texts of the full record with their field numbers.
template<typename Visit> void ForEachText(CLocationRecord& r, Visit visit)
{
    // The order here is the field order: the counter gives strLocationID 1 and strPhoneExt 12, so
    // moving an entry would send its text to another field.
    std::string* first[] = {&r.strLocationID, &r.strLocKey, &r.strCompany, &r.strAddress1,
                            &r.strAddress2,   &r.strCity,   &r.strState,   &r.strZip,
                            &r.strCountry,    &r.strContact, &r.strPhone,  &r.strPhoneExt};
    int n = 1;
    for (std::string* text : first)
        visit(n++, *text);
    // Fields 13 and 15 are skipped because they hold flags; LoadRecord and AssignFields handle
    // them, the products, the udf values and the dates themselves.
    visit(14, r.strHelpTech);
    visit(16, r.strPriority);
    visit(17, r.strStatus);
    visit(30, r.strComment);
    n = 45;
    for (std::string* text : {&r.strMap, &r.strMapX, &r.strMapY, &r.strWebPW})
        visit(n++, *text);
    visit(kBillType, r.billing.strBillType);
    visit(kChargedBy, r.billing.strChargedBy);
    visit(kBillgRateText, r.billing.strBillgRate);
    n = kAttachField;
    for (std::string& text : r.strAttach)
        visit(n++, text);
}

template<typename Visit> void ForEachNumber(CLocationBilling& b, Visit visit)
{
    visit(kTaxRate, b.nTaxRate);
    visit(kTBegBal, b.nTBegBal);
    visit(kTCurBal, b.nTCurBal);
    visit(kDBegBal, b.nDBegBal);
    visit(kDCurBal, b.nDCurBal);
    visit(kTimeUsed, b.nTimeUsed);
    visit(kBillgRateNumber, b.nBillgRate);
    visit(kMinTime, b.nMinTime);
    visit(kFreeIncdn, b.nFreeIncdn);
}

} // namespace

CLocationBilling::CLocationBilling() = default;
CLocationBilling::~CLocationBilling() = default;
CLocationRecord::~CLocationRecord() = default;

CBLoc::CBLoc()
{
    m_strAlias = "CBLoc";
    m_strDefaultTag = "LOCCODE";
    BuildPaths();
}

CBLoc::~CBLoc() = default;

// Only the first character counts: "Yes" and "y" give 1, "N" and an empty text give 0.
int CBLoc::FlagFromText(const std::string& text)
{
    return !text.empty() && (text[0] == 'Y' || text[0] == 'y') ? 1 : 0;
}

// Only exactly 1 becomes "Y"; another nonzero value is written as "N".
const char* CBLoc::FlagText(int flag)
{
    return flag == 1 ? "Y" : "N";
}

bool CBLoc::IsNumberField(int n)
{
    return (n >= kTaxRate && n <= kTimeUsed) || (n >= kBillgRateNumber && n <= kFreeIncdn);
}

int CBLoc::getCB(DATA4* table)
{
    for (int n = 1; n <= kFieldCount; ++n) {
        // Both sides are reset first, so a number field keeps an empty text and a text field the
        // number 0, whatever the buffer held before.
        Slot(n).clear();
        Number(n) = 0;
        if (IsNumberField(n))
            Number(n) = GetFieldLong(table, n);
        else
            Slot(n) = qv::data::TrimmedField(table, n);
    }
    m_nRecNo = d4recNoLow(table);
    m_bDeleted = d4deleted(table) ? 1 : 0;
    return 1;
}

void CBLoc::putCB(DATA4* table)
{
    for (int n = 1; n <= kFieldCount; ++n) {
        if (IsNumberField(n))
            SetFieldLong(table, n, Number(n));
        else
            SetFieldCString(table, n, Slot(n));
    }
}

int CBLoc::LoadRecord(long n, CLocationRecord& record)
{
    if (!EnsureOpen() || d4goLow(m_pTable, n, 0) != 0)
        return 0;
    ForEachText(record, [&](int field, std::string& text) {
        text = GetFieldCString(m_pTable, field);
    });
    record.bLocSupport = FlagFromText(GetFieldCString(m_pTable, 13));
    record.bRmNrUsed = FlagFromText(GetFieldCString(m_pTable, 15));
    // Each pair takes two fields: the first 18 and 19, the sixth 28 and 29, just before the
    // comment in 30.
    int field = kProductField;
    for (CProductPair& pair : record.products) {
        pair.strProduct = GetFieldCString(m_pTable, field++);
        pair.strSerialNr = GetFieldCString(m_pTable, field++);
    }
    record.udf.ReadFields(m_pTable, kUdfField);
    ForEachNumber(record.billing, [&](int f, long& value) { value = GetFieldLong(m_pTable, f); });
    record.billing.dtStart = CUdfValues::DateFromText(GetFieldCString(m_pTable, kStartDt));
    record.billing.dtEnd = CUdfValues::DateFromText(GetFieldCString(m_pTable, kEndDt));
    record.bNew = record.bChanged = 0;
    record.bDeleted = d4deleted(m_pTable) ? 1 : 0;
    record.nRecNo = d4recNoLow(m_pTable);
    return 1;
}

int CBLoc::SaveRecord(long n, CLocationRecord& record)
{
    return SaveByFlags(n, record.bNew, record.bChanged, record.bDeleted, record.nRecNo,
                [&](DATA4* table) { AssignFields(table, record); });
}

int CBLoc::SaveKeepingBilling(CLocationRecord& record)
{
    if (record.bNew || record.bDeleted || !record.bChanged)
        return SaveRecord(record.nRecNo, record);
    if (!LockRecord(record.nRecNo))
        return 0;
    CLocationBilling& billing = record.billing;
    // AssignFields writes the whole billing block, so the stored numbers must be fetched first. If
    // the record was loaded with 100 minutes used and another desk has since charged 5, the table
    // holds 105; without this step 100 would be written back. Tax rate, minimum time and the other
    // billing fields still come from the record.
    for (auto [field, value] : {std::pair {kTimeUsed, &billing.nTimeUsed},
                                {kTBegBal, &billing.nTBegBal}, {kTCurBal, &billing.nTCurBal},
                                {kDBegBal, &billing.nDBegBal}, {kDCurBal, &billing.nDCurBal}})
        *value = GetFieldLong(m_pTable, field);
    AssignFields(m_pTable, record);
    return WriteLocked();
}

long CBLoc::AssignFields(DATA4* table, CLocationRecord& record)
{
    ForEachText(record, [&](int field, std::string& text) { SetFieldCString(table, field, text); });
    SetFieldText(table, 13, FlagText(record.bLocSupport));
    SetFieldText(table, 15, FlagText(record.bRmNrUsed));
    int field = kProductField;
    for (const CProductPair& pair : record.products) {
        SetFieldCString(table, field++, pair.strProduct);
        SetFieldCString(table, field++, pair.strSerialNr);
    }
    record.udf.WriteFields(table, kUdfField);
    ForEachNumber(record.billing, [&](int f, long& value) { SetFieldLong(table, f, value); });
    SetFieldCString(table, kStartDt, CUdfValues::DateText(record.billing.dtStart));
    SetFieldCString(table, kEndDt, CUdfValues::DateText(record.billing.dtEnd));
    record.nRecNo = d4recNoLow(table);
    return record.nRecNo;
}

int CBLoc::AppendRecord(CLocationRecord& record)
{
    const int rc = AppendWith([&](DATA4* table) { AssignFields(table, record); });
    // The appended record's number, for the caller's next save of the same record.
    if (rc == 0)
        record.nRecNo = d4recNoLow(m_pTable);
    return rc;
}

int CBLoc::RewriteRecord(CLocationRecord& record)
{
    return RewriteWith([&](DATA4* table) { AssignFields(table, record); });
}

int CBLoc::FindID(const std::string& id)
{
    return SeekExactIn("LOCCODE", id.substr(0, kIdLength), kIdField);
}

int CBLoc::Exists(const std::string& id, int showMessage)
{
    Refresh();
    Slot(kIdField) = id;
    int found = 0;
    if (EnsureOpen()) {
        const std::string text = id;
        if (qv::data::SeekExactKey(m_pTable, text, kIdField, 0, &Slot(kIdField)) == 0) {
            // A hit replaces the whole buffer, so values not yet written from it are lost.
            getCB(m_pTable);
            // The whole id must match, so one longer than the stored text is refused here,
            // although FindID would cut it to 30 characters first.
            found = Slot(kIdField) == id ? 1 : 0;
        }
    }
    if (!found && showMessage == 1)
        ShowRecordNotFound();
    return found;
}

int CBLoc::FindAndLoad(const std::string& id, CLocationRecord& record)
{
    return FindID(id) ? LoadRecord(d4recNoLow(m_pTable), record) : 0;
}

int CBLoc::LoadSummary(long n, CLocationSummary& summary)
{
    if (!EnsureOpen() || d4goLow(m_pTable, n, 0) != 0)
        return 0;
    const auto at = [&](int field) { return GetFieldCString(m_pTable, field); };
    summary.strLocationID = at(1);
    summary.strLocKey = at(2);
    summary.strCompany = at(3);
    summary.strCity = at(6);
    summary.strState = at(7);
    summary.strZip = at(8);
    summary.strContact = at(10);
    summary.strPhone = at(11);
    summary.strPhoneExt = at(12);
    summary.bLocSupport = FlagFromText(at(13));
    summary.strHelpTech = at(14);
    summary.bRmNrUsed = FlagFromText(at(15));
    summary.strPriority = at(16);
    summary.strStatus = at(17);
    summary.strComment = at(30);
    // A summary used before may hold dates and other udf values that are not read here; starting
    // afresh drops them. The loop then fills the texts from fields 31 to 37.
    summary.udf = CUdfValues();
    for (int i = 0; i < 7; ++i)
        summary.udf.UDFS[i] = at(kUdfField + i);
    summary.bNew = summary.bChanged = 0;
    summary.bDeleted = d4deleted(m_pTable) ? 1 : 0;
    summary.nRecNo = d4recNoLow(m_pTable);
    return 1;
}

long CBLoc::ReadNextListEntry(LocationListEntry& entry, int next)
{
    if (!EnsureOpen())
        return -1;
    if (!next)
        d4refresh(m_pTable);
    if (!StepToLive(next))
        return -1;
    FillListEntry(entry);
    return entry.nRecNo;
}

void CBLoc::FillListEntry(LocationListEntry& entry)
{
    using qv::data::CopyField;
    // Clearing the bytes works only while the row consists of plain arrays and integers; a
    // std::string member would be corrupted by it.
    std::memset(&entry, 0, sizeof entry);
    const auto at = [&](int field) { return GetFieldCString(m_pTable, field); };
    CopyField(entry.szID, at(1));
    CopyField(entry.szKey, at(2));
    CopyField(entry.szCompany, at(3));
    CopyField(entry.szCity, at(6));
    CopyField(entry.szState, at(7));
    CopyField(entry.szZip, at(8));
    CopyField(entry.szContact, at(10));
    CopyField(entry.szPhone, at(11));
    CopyField(entry.szExt, at(12));
    CopyField(entry.szHelpTech, at(14));
    CopyField(entry.szPriority, at(16));
    CopyField(entry.szStatus, at(17));
    CopyField(entry.szComment, at(30));
    // The counter runs on through the four groups: szUDFS takes 31 to 37, szUDFD 38 to 40, szUDFL
    // 41 and 42, szUDFC 43 and 44.
    int field = kUdfField;
    for (auto& text : entry.szUDFS)
        CopyField(text, at(field++));
    for (auto& text : entry.szUDFD)
        CopyField(text, at(field++));
    for (auto& text : entry.szUDFL)
        CopyField(text, at(field++));
    for (auto& text : entry.szUDFC)
        CopyField(text, at(field++));
    entry.nRecNo = static_cast<int>(d4recNoLow(m_pTable));
}

bool CBLoc::LockRecord(long n)
{
    if (!EnsureOpen() || n <= 0 || n > d4recCountDo2(m_pTable))
        return false;
    if (d4lockInternal(m_pTable, n) != 0)
        return false;
    // Read again under the lock: what another desk wrote before the lock was granted counts.
    if (d4goLow(m_pTable, n, 0) != 0) {
        d4unlock(m_pTable);
        return false;
    }
    return true;
}

int CBLoc::WriteLocked()
{
    // The flush comes before the unlock, so the next desk to get the lock reads the new values.
    // The lock is released even when the flush fails, and rc keeps that result for the caller.
    const int rc = d4flush(m_pTable);
    d4unlock(m_pTable);
    error4exitTest(&g_Code4());
    return rc == 0 ? 1 : 0;
}

int CBLoc::UpdateBalance(long n, long newBalance)
{
    if (!LockRecord(n))
        return 0;
    // The balance is replaced rather than adjusted, so a charge made since the caller read it does
    // not count; AdjustBalance keeps such a charge.
    SetFieldLong(m_pTable, kTCurBal, newBalance);
    return WriteLocked();
}

int CBLoc::ChargeMinutes(CLocationRecord& record, long seconds)
{
    // The division drops a started minute: 150 seconds charge 2 minutes, 59 charge none. With 30
    // minutes used and a balance of 100 stored, 150 seconds leave 32 and 98. The balance may go
    // below zero.
    const long minutes = seconds / 60;
    if (!LockRecord(record.nRecNo))
        return 0;
    const long timeUsed = GetFieldLong(m_pTable, kTimeUsed) + minutes;
    const long balance = GetFieldLong(m_pTable, kTCurBal) - minutes;
    SetFieldLong(m_pTable, kTimeUsed, timeUsed);
    SetFieldLong(m_pTable, kTCurBal, balance);
    if (!WriteLocked())
        return 0;
    // The record follows only after a successful write, so on failure it still shows its former
    // numbers.
    record.billing.nTimeUsed = timeUsed;
    record.billing.nTCurBal = balance;
    return 1;
}

int CBLoc::AdjustBalance(CLocationRecord& record, long change)
{
    if (!LockRecord(record.nRecNo))
        return 0;
    const long balance = GetFieldLong(m_pTable, kTCurBal) + change;
    SetFieldLong(m_pTable, kTCurBal, balance);
    if (!WriteLocked())
        return 0;
    record.billing.nTCurBal = balance;
    return 1;
}

// Built at the first call and shared by all callers, along with its buffer and table position.
CBLoc& g_CBLoc()
{
    static CBLoc loc;
    return loc;
}
