/*
 * Fills, empties and walks the buffers of four record tables, and turns two of the tables into
 * lists in memory. A record number of -1 marks a buffer that holds no record. The list builders
 * read through ReadNext into the same buffer, so they move the table's position and overwrite what
 * the buffer held. Each table has one shared object, handed out by a function, and the two lists
 * are global pointers that are null until built and again once freed.
 */
#include "PeopleTables.h"

#include "EngineContext.h"
#include "KeyFind.h"

#include <algorithm>
#include <cstring>

namespace qv::overseer {

using qv::data::CopyField;

std::unique_ptr<std::vector<LocationListRow>> g_pLocationList;
std::unique_ptr<std::vector<TechListRow>> g_pTechList;

// Users.

int CBUser::getCB(DATA4* table)
{
    ::CBUser::getCB(table);
    m_bDeleted = 0; // the supervisor's buffer carries no deleted flag
    return 1;
}

void CBUser::putCB(DATA4* table)
{
    ::CBUser::putCB(table);
    m_nRecNo = d4recNoLow(table);
}

void CBUser::ClearBuffer()
{
    Refresh();
    ClearSlots();
}

void CBUser::ClearSlots()
{
    for (std::string& slot : m_Buffer)
        slot.clear();
    m_bDeleted = 0;
    m_nRecNo = -1;
}

// On -1 ReadNameLocation is not reached, so a caller must go by the result and not by what the
// buffer holds.
int CBUser::ReadNextNameLocation(int next)
{
    if (!EnsureOpen())
        return -1;
    d4refresh(m_pTable); // each step sees what other programs wrote since
    if (!StepToLive(next))
        return -1;
    ReadNameLocation(m_pTable);
    return 0;
}

void CBUser::ReadNameLocation(DATA4* table)
{
    // The slots this walk does not read are emptied as well, so none keeps the text of an earlier
    // record beside the new name.
    ClearSlots();
    Slot(1) = qv::data::TrimmedField(table, 1);
    Slot(5) = qv::data::TrimmedField(table, 5);
    m_nRecNo = d4recNoLow(table);
}

// Locations.

std::vector<LocationListColumn>& LocationListColumns()
{
    static std::vector<LocationListColumn> columns = {
        {"Location ID", 15}, {"Key", 5},     {"Name", 15},  {"City", 5}, {"State", 3},
        {"Zip", 5},          {"Contact", 8}, {"Phone", 5},  {"Ext", 3},
    };
    return columns;
}

int LocationListColumnPixels(const LocationListColumn& column)
{
    const int heading = static_cast<int>(std::strlen(column.heading));
    // With the starting widths "Location ID" gives 9 * 15 = 135, its heading being only 11
    // characters, while "State" gives 9 * 5 = 45, because its heading is longer than its width of
    // 3.
    return 9 * std::max(heading, column.width);
}

int CBLoc::getCB(DATA4* table)
{
    ::CBLoc::getCB(table);
    m_bDeleted = 0;
    return 1;
}

void CBLoc::ClearBuffer()
{
    Refresh();
    ClearSlots();
}

void CBLoc::ClearSlots()
{
    // Fields count from 1, and each has a text and a number in this buffer; clearing only the text
    // would leave the number of the last record behind.
    for (int n = 1; n <= kFieldCount; ++n) {
        Slot(n).clear();
        Number(n) = 0;
    }
    m_bDeleted = 0;
    m_nRecNo = -1;
}

int CBLoc::ReadNextID(int next)
{
    if (!EnsureOpen())
        return -1;
    d4refresh(m_pTable); // each step sees what other programs wrote since
    if (!StepToLive(next))
        return -1;
    ReadID(m_pTable);
    return 0;
}

void CBLoc::ReadID(DATA4* table)
{
    ClearSlots();
    Slot(1) = qv::data::TrimmedField(table, 1);
    m_nRecNo = d4recNoLow(table);
}

void CBLoc::BuildLocationList(int& rowCount)
{
    // An existing list is dropped and read again, unlike in BuildTechList, so pointers into the
    // old rows are invalid after this call.
    FreeLocationList();
    rowCount = 0;
    g_pLocationList = std::make_unique<std::vector<LocationListRow>>();
    std::vector<LocationListColumn>& columns = LocationListColumns();
    for (int rc = ReadNext(0); rc == 0; rc = ReadNext(1)) {
        if (d4deleted(m_pTable))
            continue;
        LocationListRow row {};
        // The three arrays here and the list's columns run in parallel: entry 3 is szCity, its
        // size, table field 6 and the column "City". The fields 4, 5 and 9 are not listed. A
        // column added or moved has to change in all four places.
        char* texts[] = {row.szID,      row.szKey,   row.szCompany, row.szCity, row.szState,
                         row.szZip,     row.szContact, row.szPhone, row.szExt};
        const size_t sizes[] = {sizeof row.szID,    sizeof row.szKey,   sizeof row.szCompany,
                                sizeof row.szCity,  sizeof row.szState, sizeof row.szZip,
                                sizeof row.szContact, sizeof row.szPhone, sizeof row.szExt};
        const int fields[] = {1, 2, 3, 6, 7, 8, 10, 11, 12};
        for (size_t i = 0; i < std::size(fields); ++i) {
            const std::string& text = Slot(fields[i]);
            // One character is kept for the closing null, so szState takes at most 5. The width is
            // raised by the length after the cut, so a column never grows beyond what its row can
            // hold.
            const size_t len = std::min(text.size(), sizes[i] - 1);
            text.copy(texts[i], len);
            texts[i][len] = '\0';
            columns[i].width = std::max(columns[i].width, static_cast<int>(len));
        }
        row.nRecNo = static_cast<int>(d4recNoLow(m_pTable));
        g_pLocationList->push_back(row);
        ++rowCount;
    }
}

void FreeLocationList()
{
    g_pLocationList.reset();
}

// Technicians.

int CBTech::getCB(DATA4* table)
{
    ::CBTech::getCB(table);
    m_nRecNo = d4recNoLow(table);
    return 1;
}

void CBTech::ClearBuffer()
{
    Refresh();
    for (int n = 1; n <= kFieldCount; ++n)
        Slot(n).clear();
    m_nRecNo = -1;
}

int CBTech::FindID(const std::string& id)
{
    return SeekExactIn("TechID", id, 1);
}

int CBTech::FindNext(int next)
{
    Refresh();
    return ::CBTech::FindNext(next);
}

void CBTech::BuildTechList(int& rowCount)
{
    // A list that exists is kept and rowCount stays as the caller passed it; FreeTechList has to
    // come first when the table has changed.
    if (g_pTechList)
        return;
    rowCount = 0;
    g_pTechList = std::make_unique<std::vector<TechListRow>>();
    for (int rc = ReadNext(0); rc == 0; rc = ReadNext(1)) {
        if (d4deleted(m_pTable))
            continue;
        TechListRow row {};
        CopyField(row.szID, Slot(1));
        CopyField(row.szName, Slot(2));
        CopyField(row.szLocation, Slot(3));
        CopyField(row.szPhone, Slot(4));
        CopyField(row.szExt, Slot(5));
        CopyField(row.szStatus, Slot(6));
        CopyField(row.szComment, Slot(7));
        CopyField(row.szPW, Slot(8));
        CopyField(row.szDepartment, Slot(26));
        // The level is decoded from slot 8, the same text that goes into szPW, so there is no
        // separate field for it here.
        row.nSecurityLevel = DecodeSecurityLevel(Slot(8));
        row.nRecNo = static_cast<int>(d4recNoLow(m_pTable));
        g_pTechList->push_back(row);
        ++rowCount;
    }
}

void FreeTechList()
{
    g_pTechList.reset();
}

// Vendors.

int CBVend::getCB(DATA4* table)
{
    ::CBVend::getCB(table);
    m_nRecNo = d4recNoLow(table);
    return 1;
}

void CBVend::ClearBuffer()
{
    Refresh();
    for (int n = 1; n <= kFieldCount; ++n)
        Slot(n).clear();
    m_nRecNo = -1;
}

int CBVend::FindName(const std::string& name)
{
    return SeekExactIn("VENDNAME", name, 1);
}

// The object is made on the first call and shared by every caller, so a walk or a find in one
// place moves the table position and buffer that another place sees.
CBUser& g_CBUser()
{
    static CBUser user;
    return user;
}

CBLoc& g_CBLoc()
{
    static CBLoc loc;
    return loc;
}

CBTech& g_CBTech()
{
    static CBTech tech;
    return tech;
}

CBVend& g_CBVend()
{
    static CBVend vend;
    return vend;
}

} // namespace qv::overseer
