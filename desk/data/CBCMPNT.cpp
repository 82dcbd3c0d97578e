/*
 * Moves component records between the table, the class's own buffer and the caller's
 * CComponentRecord. Reading by number and listing fill the caller's record straight from the
 * table, while saving and the search by equipment go through the buffer. The record number and the
 * deleted mark come from the table's current position, so they are read before it moves.
 */
#include "CBCMPNT.h"

#include <algorithm>

namespace {

// Field numbers in the table start at 1 and follow its column order, so an entry added or moved
// here shifts those after it.
enum Field { EQUIPID = 1, CTYPE, CID, CMPNTDESC, CSERNO };

} // namespace

CBCMPNT::CBCMPNT(TableBuild build)
{
    m_strAlias = "CBCMPNT";
    m_strDefaultTag = "EQUIPNR";
    m_build = build;
    BuildPaths();
}

void CBCMPNT::ClearBuffer()
{
    Refresh();
    szEquipID.clear();
    szCType.clear();
    szCID.clear();
    szCmpntDesc.clear();
    szCSerNo.clear();
    nRecNo = -1;
}

int CBCMPNT::getCB(DATA4* table)
{
    szEquipID = GetFieldCString(table, EQUIPID);
    szCType = GetFieldCString(table, CTYPE);
    szCID = GetFieldCString(table, CID);
    szCmpntDesc = GetFieldCString(table, CMPNTDESC);
    szCSerNo = GetFieldCString(table, CSERNO);
    nRecNo = d4recNoLow(table);
    return 1;
}

// The record number is not written, as it is the record's place in the table and not a field.
void CBCMPNT::putCB(DATA4* table)
{
    SetFieldCString(table, EQUIPID, szEquipID);
    SetFieldCString(table, CTYPE, szCType);
    SetFieldCString(table, CID, szCID);
    SetFieldCString(table, CMPNTDESC, szCmpntDesc);
    SetFieldCString(table, CSERNO, szCSerNo);
}

// The scan calls the lambda with the table standing on a matching record, so each field is read
// there and then.
int CBCMPNT::ListByEquipment(const std::function<bool(std::string_view)>& matches,
                             std::vector<CComponentRecord>& out)
{
    out.clear();
    // The few found are put in the tag's order afterwards.
    const int scanned = ScanMatching(EQUIPID, matches, [&] {
        CComponentRecord& record = out.emplace_back();
        record.strEquipID = GetFieldCString(m_pTable, EQUIPID);
        record.strType = GetFieldCString(m_pTable, CTYPE);
        record.strCID = GetFieldCString(m_pTable, CID);
        record.strDesc = GetFieldCString(m_pTable, CMPNTDESC);
        record.strSerNo = GetFieldCString(m_pTable, CSERNO);
        record.nRecNo = d4recNoLow(m_pTable);
    });
    if (!scanned)
        return 0;
    // The tag compares the blank-padded fields; equal keys stay in record order.
    const size_t width = static_cast<size_t>(f4len(d4fieldJ(m_pTable, EQUIPID)));
    // Padding keeps the two parts of the key apart: without it, equipment PC1 with component 9 and
    // equipment PC19 with no component would both give "PC19".
    const size_t cidWidth = static_cast<size_t>(f4len(d4fieldJ(m_pTable, CID)));
    const auto key = [&](const CComponentRecord& r) {
        std::string k = r.strEquipID;
        k.resize(width, ' ');
        std::string c = r.strCID;
        c.resize(cidWidth, ' ');
        return k + c;
    };
    std::stable_sort(
        out.begin(), out.end(),
        [&](const CComponentRecord& a, const CComponentRecord& b) { return key(a) < key(b); });
    return 1;
}

// A deleted record loads too, with bDeleted set; the caller decides what to do with it.
int CBCMPNT::LoadRecord(long n, CComponentRecord& record)
{
    if (!EnsureOpen() || d4goLow(m_pTable, n, 0) != 0)
        return 0;
    record.strEquipID = GetFieldCString(m_pTable, EQUIPID);
    record.strType = GetFieldCString(m_pTable, CTYPE);
    record.strCID = GetFieldCString(m_pTable, CID);
    record.strDesc = GetFieldCString(m_pTable, CMPNTDESC);
    record.strSerNo = GetFieldCString(m_pTable, CSERNO);
    record.bNew = record.bChanged = 0;
    record.bDeleted = d4deleted(m_pTable) ? 1 : 0;
    record.nRecNo = d4recNoLow(m_pTable);
    return 1;
}

int CBCMPNT::SaveRecord(long n, CComponentRecord& record)
{
    // The lambda only fills the buffer; SaveByFlags gets the flags and the record number beside
    // it.
    return SaveByFlags(n, record.bNew, record.bChanged, record.bDeleted, record.nRecNo, [&] {
        szEquipID = record.strEquipID;
        szCType = record.strType;
        szCID = record.strCID;
        szCmpntDesc = record.strDesc;
        szCSerNo = record.strSerNo;
    });
}

int CBCMPNT::FindByEquipment(const std::string& equipID, int show)
{
    Refresh();
    // Set before the search, so the buffer holds the wanted id even when no record is found; the
    // other fields then keep their previous contents.
    szEquipID = equipID;
    if (SeekExact(equipID, EQUIPID)) {
        getCB(m_pTable);
        return 1;
    }
    if (show == 1)
        ShowRecordNotFound();
    return 0;
}

CBCMPNT& g_CBCMPNT()
{
    static CBCMPNT table;
    return table;
}
