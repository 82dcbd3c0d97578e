/*
 * Holds one in-memory table that describes the fields of the seven exchange sets and ties each
 * field row to a string in a global record object. The table is built once, on first use, as a
 * Skip row, the rows set by set, and an end row that stops the searches; row 0 therefore doubles
 * as the answer for nothing found. The rows are shared and mutable, working columns included. A
 * caller finds a row by caption or number, loads or clears the set's record object, and then reads
 * or writes the field through ImportFieldValue.
 */
#include "ImportFieldTable.h"

#include "CBCMPNT.h"
#include "CBEQUP.h"
#include "CBTick.h"
#include "PeopleTables.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

int g_nExchangeSet = 0;

namespace {

struct SetCode
{
    int set;
    const char* code;
};
// Both directions of the code lookup and CloseExchangeTables walk this list, so a new set needs an
// entry here and a case in ExchangeTable.
constexpr SetCode kSetCodes[] = {
    {kSetTickets, "TICK"},     {kSetUsers, "USER"},     {kSetLocations, "LOC"},
    {kSetTechnicians, "TECH"}, {kSetEquipment, "EQUP"}, {kSetVendors, "VEND"},
    {kSetComponents, "CMPNT"},
};

// Fills the table row by row in field-number order.
class TableBuilder
{
public:
    explicit TableBuilder(std::array<ImportField, kImportFieldRows>& rows) : m_rows(rows) { }

    // Rules: required 'Y', the lookup letter, the type letter and the key letter, blank for
    // none. The stored field is the field number unless given.
    void Add(int set, int number, const char* caption, int max, char required = ' ',
             char lookup = ' ', char type = 'A', char key = ' ', int tableField = 0)
    {
        // at() throws once more than 300 rows are added, rather than writing past the array.
        ImportField& row = m_rows.at(m_next++);
        row.nSet = static_cast<uint8_t>(set);
        row.nFieldNr = number;
        row.chRequired = required;
        row.chLookup = lookup;
        row.chType = type;
        row.chKey = key;
        row.nGridColumn = -1;
        row.nMaxLen = max;
        // A caption is cut at 30 characters to fit, and header names are compared with the cut
        // text.
        std::snprintf(row.szCaption, sizeof row.szCaption, "%s", caption);
        // Zero stands for no separate position, so a field stored at position 0 could not be
        // given.
        row.nTableField = tableField ? tableField : number;
        row.nColumnSlot = -1;
    }
    // UDFS1-UDFS7, UDFD1-UDFD3, UDFL1 and UDFL2 from field `first` on.
    void AddUserDefined(int set, int first)
    {
        char caption[8];
        // The block takes twelve numbers in a row: starting at 26 it covers 26 to 37. The caller's
        // next field has to lie beyond that.
        for (int i = 1; i <= 7; ++i) {
            std::snprintf(caption, sizeof caption, "UDFS%d", i);
            Add(set, first++, caption, 20);
        }
        for (int i = 1; i <= 3; ++i) {
            std::snprintf(caption, sizeof caption, "UDFD%d", i);
            Add(set, first++, caption, 10, ' ', ' ', 'D');
        }
        for (int i = 1; i <= 2; ++i) {
            std::snprintf(caption, sizeof caption, "UDFL%d", i);
            Add(set, first++, caption, 20);
        }
    }
    // Product 1, Serial Number 1 ... Product 6, Serial Number 6 from field `first` on.
    void AddProducts(int set, int first)
    {
        char caption[20];
        // Product and serial number alternate, twelve numbers in all: from 11 the products get 11,
        // 13 and so on to 21, and the serial numbers 12 to 22.
        for (int i = 1; i <= 6; ++i) {
            std::snprintf(caption, sizeof caption, "Product %d", i);
            Add(set, first++, caption, 20);
            std::snprintf(caption, sizeof caption, "Serial Number %d", i);
            Add(set, first++, caption, 20);
        }
    }
    size_t Count() const { return m_next; }

private:
    std::array<ImportField, kImportFieldRows>& m_rows;
    size_t m_next = 0;
};

// Numbers without a row, such as 2 and 7, cannot be exchanged; a header that names one is
// unmatched. The ticket number is the key that ties a line to its record.
void AddTickets(TableBuilder& t)
{
    const int s = kSetTickets;
    t.Add(s, 1, "Ticket Number", 6, 'Y', 'Z', 'A', 'K');
    t.Add(s, 3, "Taken By", 4, 'Y', 'T');
    t.Add(s, 4, "Date In", 10, 'Y', ' ', 'D');
    t.Add(s, 5, "Time In", 5, 'Y', ' ', 'T');
    t.Add(s, 6, "Assign To", 4, ' ', 'T');
    t.Add(s, 8, "Resolved By", 4, ' ', 'T');
    t.Add(s, 9, "Date Out", 10, ' ', ' ', 'D');
    t.Add(s, 10, "Time Out", 5, ' ', ' ', 'T');
    t.Add(s, 11, "Priority", 1, 'Y', 'P');
    t.Add(s, 12, "Status", 1, 'Y', 'S');
    t.Add(s, 13, "Review Date", 10, ' ', ' ', 'D');
    t.Add(s, 15, "User Number", 6);
    t.Add(s, 16, "User Name", 30, 'Y', 'U');
    t.Add(s, 17, "Location", 30, 'Y', 'L');
    t.Add(s, 18, "Company Name", 40);
    // Product and Category carry each other's numbers in the table.
    t.Add(s, 19, "Product", 50, ' ', ' ', 'A', ' ', CBTick::PRODUCT);
    t.Add(s, 20, "Category", 50, ' ', ' ', 'A', ' ', CBTick::CATEGORY);
    t.Add(s, 21, "Symptom", 50);
    t.Add(s, 22, "Resolution Code", 50);
    // ImportFieldValue finds the two long texts by position among the ticket's separate strings,
    // and type M keeps validation from filling a blank one from the database.
    t.Add(s, 23, "Problem Desc", kMemoMaximum, 'Y', ' ', 'M');
    t.Add(s, 24, "Resolution Desc", kMemoMaximum, ' ', ' ', 'M');
    t.AddUserDefined(s, 26);
    // Lookup without required: a blank passes, but an id that is given must exist.
    t.Add(s, 41, "EquipNr", 10, ' ', 'E');
    t.Add(s, 42, "EquipType", 30);
    t.Add(s, 43, "Componentdesc", 20);
    t.Add(s, 44, "Componenttype", 20);
    t.Add(s, 45, "ComponentID", 10, ' ', 'C');
    t.Add(s, 46, "CompnentSerno", 20);
    t.Add(s, 47, "Department", 10);
}

// Field 3 has no row: SaveImportRecord fills it with a fresh user number for each added user.
void AddUsers(TableBuilder& t)
{
    const int s = kSetUsers;
    t.Add(s, 1, "Name", 30, 'Y', ' ', 'A', 'K');
    t.Add(s, 2, "UserKey", 30);
    t.Add(s, 4, "Title", 30);
    t.Add(s, 5, "Location", 30, 'Y', 'L');
    t.Add(s, 6, "Room Number", 10);
    t.Add(s, 7, "Phone", 20);
    t.Add(s, 8, "Phone Ext", 5);
    t.Add(s, 9, "Status", 1, 'Y', 'S');
    t.Add(s, 10, "Priority", 1, 'Y', 'P');
    t.AddProducts(s, 11);
    t.Add(s, 23, "Comment", 50);
    t.Add(s, 24, "User ID", 10);
    t.Add(s, 25, "EMail Addr", 40);
    t.Add(s, 26, "Fax Phone Nr", 20);
    t.AddUserDefined(s, 27);
    t.Add(s, 44, "Company Name", 40);
    t.Add(s, 45, "Address 1", 40);
    t.Add(s, 46, "Address 2", 40);
    t.Add(s, 47, "City", 20);
    t.Add(s, 48, "State", 5);
    t.Add(s, 49, "Postal Zone/Zip", 10);
    t.Add(s, 50, "Country", 30);
    t.Add(s, 51, "WebPW", 14);
    t.Add(s, 52, "IPAddr", 25);
    t.Add(s, 53, "Connection", 10);
    t.Add(s, 54, "WallOutlet", 10);
    t.Add(s, 55, "Hub", 30);
}

void AddLocations(TableBuilder& t)
{
    const int s = kSetLocations;
    t.Add(s, 1, "Location ID", 30, 'Y', ' ', 'A', 'K');
    t.Add(s, 2, "Location Key", 30);
    t.Add(s, 3, "Company", 40);
    t.Add(s, 4, "Address 1", 40);
    t.Add(s, 5, "Address 2", 40);
    t.Add(s, 6, "City", 20);
    t.Add(s, 7, "State", 5);
    t.Add(s, 8, "Zip", 10);
    t.Add(s, 9, "Country", 30);
    t.Add(s, 10, "Contact", 20);
    t.Add(s, 11, "Phone", 20);
    t.Add(s, 12, "Phone Ext", 5);
    t.Add(s, 13, "Local Support", 1);
    t.Add(s, 14, "Help Desk Worker", 4, ' ', 'T');
    t.Add(s, 15, "Room Number Used", 1);
    t.Add(s, 16, "Priority", 1, 'Y', 'P');
    t.Add(s, 17, "Status", 1, 'Y', 'S');
    t.AddProducts(s, 18);
    t.Add(s, 30, "Comment", 50);
    t.AddUserDefined(s, 31);
}

void AddTechnicians(TableBuilder& t)
{
    const int s = kSetTechnicians;
    t.Add(s, 1, "Help Desk ID", 4, 'Y', ' ', 'A', 'K');
    t.Add(s, 2, "Name", 30);
    t.Add(s, 3, "Location", 30, 'Y', 'L');
    t.Add(s, 4, "Phone", 20);
    t.Add(s, 5, "Phone Ext", 5);
    t.Add(s, 6, "Status", 1, ' ', 'S');
    t.Add(s, 7, "Comment", 50);
    t.Add(s, 9, "Pager Number", 20);
    t.Add(s, 10, "Pager Wait", 2);
    t.Add(s, 11, "EMail Addr", 40);
    t.AddUserDefined(s, 12);
    t.Add(s, 26, "Dept", 10);
    t.Add(s, 27, "PagerType", 1);
    t.Add(s, 28, "PagerPin", 20);
}

void AddEquipment(TableBuilder& t)
{
    const int s = kSetEquipment;
    t.Add(s, 1, "Equipment ID", 10, 'Y', ' ', 'A', 'K');
    // The @ lookup accepts a user, a location or unassigned, and CheckEquipmentOwner marks a
    // location by putting @ before it.
    t.Add(s, 2, "User", 30, 'Y', '@');
    t.Add(s, 4, "Type", 30);
    t.Add(s, 5, "Model", 30);
    t.Add(s, 6, "Serial Number", 30);
    t.Add(s, 7, "Maker", 30, ' ', 'V');
    t.Add(s, 8, "Capacity", 30);
    t.Add(s, 9, "Status", 30);
    t.Add(s, 10, "Place", 30);
    t.Add(s, 11, "Description", 50);
    t.Add(s, 12, "License", 30);
    t.Add(s, 13, "Sales Vendor", 30, ' ', 'V');
    t.Add(s, 14, "PO Number", 30);
    t.Add(s, 15, "Price", 30);
    t.Add(s, 16, "Purchase Date", 10, ' ', ' ', 'D');
    t.Add(s, 17, "Warranty Expires", 10, ' ', ' ', 'D');
    t.Add(s, 18, "Lessor", 30, ' ', 'V');
    t.Add(s, 19, "Lease Terms", 30);
    t.Add(s, 20, "Lease Expires", 10, ' ', ' ', 'D');
    t.Add(s, 21, "Maintenance Vendor", 30, ' ', 'V');
    t.Add(s, 22, "Maintenance Contract", 30);
    t.Add(s, 23, "Renewal Date", 10, ' ', ' ', 'D');
    t.Add(s, 24, "Last Maintenance", 10, ' ', ' ', 'D');
    t.Add(s, 25, "Next maintenance", 10, ' ', ' ', 'D');
    t.Add(s, 26, "Repair Date", 10, ' ', ' ', 'D');
    t.Add(s, 27, "Repair Description", 50);
    t.Add(s, 28, "Last Repair Shop", 30);
    t.AddUserDefined(s, 29);
}

void AddVendors(TableBuilder& t)
{
    const int s = kSetVendors;
    t.Add(s, 1, "Name", 30, 'Y');
    // The key letter is V, not K, so a vendor file has no key column and its lines are added as
    // new records.
    t.Add(s, 2, "Vendor ID", 10, 'Y', ' ', 'A', 'V');
    t.Add(s, 3, "Address 1", 40);
    t.Add(s, 4, "Address 2", 40);
    t.Add(s, 5, "City", 20);
    t.Add(s, 6, "State", 5);
    t.Add(s, 7, "Zip", 10);
    t.Add(s, 8, "Contact", 20);
    t.Add(s, 9, "Phone", 20);
    t.Add(s, 10, "Phone Ext", 5);
    t.Add(s, 11, "Status", 30);
    t.Add(s, 12, "Comment", 50);
    t.Add(s, 13, "Product", 50);
    t.Add(s, 14, "Sales", 1, ' ', 'Y');
    t.Add(s, 15, "Leasing", 1, ' ', 'Y');
    t.Add(s, 16, "Maintenance", 1, ' ', 'Y');
    t.Add(s, 17, "Repair", 1, ' ', 'Y');
    t.Add(s, 18, "Maker", 1, ' ', 'Y');
    t.AddUserDefined(s, 19);
}

// These numbers also pick the string in ImportFieldValue's array, so they have to stay 1 to 5 in
// this order.
void AddComponents(TableBuilder& t)
{
    const int s = kSetComponents;
    t.Add(s, 1, "Equipment ID", 10, 'Y', 'E');
    t.Add(s, 2, "Component type", 30);
    t.Add(s, 3, "Component ID", 10, 'Y', ' ', 'A', 'K');
    t.Add(s, 4, "Component desc", 30);
    t.Add(s, 5, "Component Ser Nr", 20);
}

// Adds the sets in a fixed order and leaves the unused rows zero. Tickets take rows 1 to 40, users
// 41 to 89, and the end row is 231.
std::array<ImportField, kImportFieldRows> BuildTable()
{
    std::array<ImportField, kImportFieldRows> rows {};
    TableBuilder t(rows);
    t.Add(0, 0, "Skip", 0);
    AddTickets(t);
    AddUsers(t);
    AddLocations(t);
    AddTechnicians(t);
    AddEquipment(t);
    AddVendors(t);
    AddComponents(t);
    t.Add(kSetEnd, 99, "END", 0);
    // Add gives type A by default; the two marker rows are no fields and carry a blank type.
    rows[0].chType = ' ';
    rows[t.Count() - 1].chType = ' ';
    return rows;
}

} // namespace

// The reference is to the one shared table, so a change to nGridColumn or nColumnSlot is seen by
// every user of it.
std::array<ImportField, kImportFieldRows>& ImportFieldTable()
{
    static std::array<ImportField, kImportFieldRows> table = BuildTable();
    return table;
}

const char* ExchangeSetCode(int set)
{
    for (const SetCode& c : kSetCodes)
        if (c.set == set)
            return c.code;
    return "";
}

int ExchangeSetFromCode(const std::string& code)
{
    for (const SetCode& c : kSetCodes)
        if (code == c.code)
            return c.set;
    return 0;
}

// Captions repeat between sets, so the set is compared too: Name is row 41 for users and row 133
// for technicians. The comparison is case-sensitive.
int FindImportField(int set, const std::string& caption)
{
    const auto& table = ImportFieldTable();
    for (size_t i = 1; i < table.size() && table[i].nSet != kSetEnd; ++i)
        if (table[i].nSet == set && caption == table[i].szCaption)
            return static_cast<int>(i);
    return 0;
}

int FindImportFieldNumber(int set, long number)
{
    const auto& table = ImportFieldTable();
    for (size_t i = 1; i < table.size() && table[i].nSet != kSetEnd; ++i)
        if (table[i].nSet == set && table[i].nFieldNr == number)
            return static_cast<int>(i);
    return 0;
}

CCBase* ExchangeTable(int set)
{
    switch (set) {
    case kSetTickets:
        return &g_CBTick();
    case kSetUsers:
        return &qv::overseer::g_CBUser();
    case kSetLocations:
        return &qv::overseer::g_CBLoc();
    case kSetTechnicians:
        return &qv::overseer::g_CBTech();
    case kSetEquipment:
        return &g_CBEQUP();
    case kSetVendors:
        return &qv::overseer::g_CBVend();
    case kSetComponents:
        return &g_CBCMPNT();
    default:
        return nullptr;
    }
}

void CloseExchangeTables()
{
    // Each set in the list has a case in ExchangeTable, so the pointer is not null here.
    for (const SetCode& c : kSetCodes)
        ExchangeTable(c.set)->Close();
}

// The returned reference points into the global record object: writing through it changes the
// record in memory, and the caller still has to save it. The row's stored position decides, not
// its exchange number, which matters for Product and Category.
std::string& ImportFieldValue(const ImportField& row)
{
    const int n = row.nTableField;
    switch (row.nSet) {
    case kSetTickets: {
        CBTick& tick = g_CBTick();
        // The two long texts live in strings of their own, outside the numbered buffers.
        if (n == CBTick::PROBLEM)
            return tick.strProblem;
        if (n == CBTick::RESOLUTION)
            return tick.strResolution;
        return tick.Buffer(static_cast<CBTick::Field>(n));
    }
    case kSetUsers:
        return qv::overseer::g_CBUser().Slot(n);
    case kSetLocations:
        return qv::overseer::g_CBLoc().Slot(n);
    case kSetTechnicians:
        return qv::overseer::g_CBTech().Slot(n);
    case kSetEquipment:
        return g_CBEQUP().Buffer(static_cast<CBEQUP::Field>(n));
    case kSetVendors:
        return qv::overseer::g_CBVend().Slot(n);
    case kSetComponents: {
        CBCMPNT& c = g_CBCMPNT();
        // Positions count from 1 and the array from 0, so the position has to lie within 1 to 5.
        std::string* fields[] = {&c.szEquipID, &c.szCType, &c.szCID, &c.szCmpntDesc, &c.szCSerNo};
        return *fields[n - 1];
    }
    default:
        // The Skip and end rows land here, so callers test for row 0 first.
        throw std::out_of_range("no record field for this row");
    }
}
