/*
 * Carries equipment events between the table and CEquipHistoryRecord through one shared text
 * buffer, the sz members. Reading runs getCB and then ToRecord; saving runs FromRecord to fill the
 * buffer that putCB writes out. Loading, listing and saving all reuse this buffer, so its contents
 * last just until the next such call. AddEvent builds a new record and takes the same saving path
 * as an edited one.
 */
#include "CBEqHist.h"

#include "SystemSettings.h"

#include <algorithm>

namespace {

// Field positions: the table keeps the component description before type and ID.
enum Field { EQUIPID = 1, TRANDATE, TRANTIME, TECHID, EVENTTYPE, TRANDESC, VENDOR, AMOUNT,
             // Positions count on from EQUIPID = 1, which makes CMPNTDESC 11, CTYPE 12, CID 13 and
             // CSERNO 14. A name inserted in the middle shifts every position after it.
             EVALUATION, TICKETNR, CMPNTDESC, CTYPE, CID, CSERNO };

} // namespace

// These texts are written into the records themselves, so changing one here leaves events already
// stored with the former text.
const char* CBEqHist::EventText(int kind)
{
    switch (kind) {
    case TicketOpened: return "Ticket Opened";
    case TicketClosed: return "Ticket Closed";
    case TicketReopened: return "Ticket Reopened";
    case Added: return "Added";
    case Assigned: return "Assigned";
    case Transfered: return "Transfered";
    case Deleted: return "Deleted";
    // An unlisted kind does not stop AddEvent: kind 0, for example, is stored with an empty event
    // type.
    default: return "";
    }
}

CBEqHist::CBEqHist(TableBuild build)
{
    m_strAlias = "CBEqHist";
    // ListEvents rebuilds this tag's order by hand from three fields, so a change of tag or key
    // has to be matched there.
    m_strDefaultTag = "EQTRAN";
    m_build = build;
    BuildPaths();
}

int CBEqHist::getCB(DATA4* table)
{
    szEquipID = GetFieldCString(table, EQUIPID);
    szTranDate = GetFieldCString(table, TRANDATE);
    szTranTime = GetFieldCString(table, TRANTIME);
    szTechID = GetFieldCString(table, TECHID);
    szEventType = GetFieldCString(table, EVENTTYPE);
    szTranDesc = GetFieldCString(table, TRANDESC);
    szVendor = GetFieldCString(table, VENDOR);
    szAmount = GetFieldCString(table, AMOUNT);
    szEvaluation = GetFieldCString(table, EVALUATION);
    szTicketNr = GetFieldCString(table, TICKETNR);
    szCType = GetFieldCString(table, CTYPE);
    szCID = GetFieldCString(table, CID);
    szCmpntDesc = GetFieldCString(table, CMPNTDESC);
    szCSerNo = GetFieldCString(table, CSERNO);
    // Taken together with the texts, so that ToRecord can hand the caller the position a later
    // save needs.
    nRecNo = d4recNoLow(table);
    return 1;
}

void CBEqHist::putCB(DATA4* table)
{
    SetFieldCString(table, EQUIPID, szEquipID);
    SetFieldCString(table, TRANDATE, szTranDate);
    SetFieldCString(table, TRANTIME, szTranTime);
    SetFieldCString(table, TECHID, szTechID);
    SetFieldCString(table, EVENTTYPE, szEventType);
    SetFieldCString(table, TRANDESC, szTranDesc);
    SetFieldCString(table, VENDOR, szVendor);
    SetFieldCString(table, AMOUNT, szAmount);
    SetFieldCString(table, EVALUATION, szEvaluation);
    SetFieldCString(table, TICKETNR, szTicketNr);
    SetFieldCString(table, CMPNTDESC, szCmpntDesc);
    SetFieldCString(table, CTYPE, szCType);
    SetFieldCString(table, CID, szCID);
    SetFieldCString(table, CSERNO, szCSerNo);
}

int CBEqHist::LoadRecord(long n, CEquipHistoryRecord& record)
{
    if (!EnsureOpen() || d4goLow(m_pTable, n, 0) != 0)
        return 0;
    getCB(m_pTable);
    ToRecord(record);
    // Must follow ToRecord, which sets all three flags to 0 and would wipe the deletion mark.
    record.bDeleted = d4deleted(m_pTable) ? 1 : 0;
    return 1;
}

void CBEqHist::ToRecord(CEquipHistoryRecord& record) const
{
    record.strEquipID = szEquipID;
    record.dtDateTime = LoadedDateTime(szTranDate, szTranTime);
    record.strTechID = szTechID;
    record.strEventType = szEventType;
    record.strDesc = szTranDesc;
    record.strVendor = szVendor;
    record.strAmount = szAmount;
    record.strEvaluation = szEvaluation;
    record.strTicketNr = szTicketNr;
    record.strCType = szCType;
    record.strCID = szCID;
    record.strCmpntDesc = szCmpntDesc;
    record.strCSerNo = szCSerNo;
    record.bNew = record.bChanged = record.bDeleted = 0;
    record.nRecNo = nRecNo;
}

int CBEqHist::ListEvents(ListKey key, const std::function<bool(std::string_view)>& matches,
                         std::vector<CEquipHistoryRecord>& out)
{
    out.clear();
    if (!EnsureOpen())
        return 0;
    // The few found are put in the default tag's order afterwards, by its key: the three
    // fields' stored bytes, compared as the index does.
    FIELD4* keyFields[]
        = {d4fieldJ(m_pTable, EQUIPID), d4fieldJ(m_pTable, TRANDATE), d4fieldJ(m_pTable, TRANTIME)};
    std::vector<std::string> keys;
    // Each accepted row adds one entry to both out and keys, so keys[i] stays the sort key of
    // out[i].
    const int scanned = ScanMatching(key == ListKey::Vendor ? VENDOR : EQUIPID, matches, [&] {
        getCB(m_pTable);
        ToRecord(out.emplace_back());
        std::string& k = keys.emplace_back();
        // The full field width is taken, padding included, because the parts are joined without a
        // separator. With blanks cut, "A1" before a date starting with 2 would give "A12..." and
        // sort after "A10"; padded, "A1 " comes first.
        for (FIELD4* field : keyFields)
            k.append(f4ptr(field), static_cast<size_t>(f4len(field)));
    });
    if (!scanned)
        return 0;
    // Positions are sorted instead of the records, since the keys live in a separate vector. Keys
    // B, A, B give the order 1, 0, 2; the stable sort keeps the two B rows in record order.
    std::vector<size_t> order(out.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<CEquipHistoryRecord> sorted;
    sorted.reserve(out.size());
    for (size_t i : order)
        sorted.push_back(std::move(out[i]));
    out = std::move(sorted);
    return 1;
}

int CBEqHist::GoToRecord(long n, int force)
{
    CCBase::GoToRecord(n, force);
    return 1;
}

// The record number is not put into the buffer; SaveRecord passes it on separately.
void CBEqHist::FromRecord(const CEquipHistoryRecord& record)
{
    szEquipID = record.strEquipID;
    szTranDate = StoredDate(record.dtDateTime);
    szTranTime = StoredTime(record.dtDateTime);
    szTechID = record.strTechID;
    szEventType = record.strEventType;
    szTranDesc = record.strDesc;
    szVendor = record.strVendor;
    szAmount = record.strAmount;
    szEvaluation = record.strEvaluation;
    szTicketNr = record.strTicketNr;
    szCType = record.strCType;
    szCID = record.strCID;
    szCmpntDesc = record.strCmpntDesc;
    szCSerNo = record.strCSerNo;
}

int CBEqHist::SaveRecord(long n, CEquipHistoryRecord& record)
{
    // Filling the buffer is handed over as a callback, so SaveByFlags determines when the buffer's
    // former contents are replaced.
    return SaveByFlags(n, record.bNew, record.bChanged, record.bDeleted, record.nRecNo,
                       [&] { FromRecord(record); });
}

int CBEqHist::AddEvent(const std::string& equipID, int kind, const std::string& desc,
                       const std::string& ticketNr, const std::string& cType,
                       const std::string& cID, const std::string& cmpntDesc,
                       const std::string& cSerNo, const std::string& vendor,
                       const std::string& amount)
{
    // The evaluation is not among the parameters and stays empty in an automatic event.
    CEquipHistoryRecord event;
    event.strEquipID = equipID;
    event.dtDateTime = CurrentDateTime();
    event.strTechID = g_szCurTechID;
    event.strEventType = EventText(kind);
    event.strDesc = desc;
    event.strVendor = vendor;
    event.strAmount = amount;
    event.strTicketNr = ticketNr;
    event.strCType = cType;
    event.strCID = cID;
    event.strCmpntDesc = cmpntDesc;
    event.strCSerNo = cSerNo;
    event.bNew = 1;
    // No record exists yet, hence position -1; bNew is what asks for an append.
    return SaveRecord(-1, event);
}

CBEqHist& g_CBEqHist()
{
    // Built on the first call with the default Desk build. Every caller gets this same object and
    // therefore shares its record buffer.
    static CBEqHist table;
    return table;
}
