/*
 * Reads and writes equipment records through one array of field texts, and works out the next free
 * equipment id. The array is indexed by field number less one, and full loads, summaries and saves
 * all pass through it, so each of them replaces what the buffer held. Conversion to typed values,
 * such as dates and the assignee, happens between the array and the caller's record. The id search
 * moves the table's position and selects the EQUIPNR tag, so a caller cannot count on either
 * afterwards.
 */
#include "CBEQUP.h"

#include "Paths.h"

#include <cctype>

namespace {

// Adds one to a run of decimal digits of any length.
std::string AddOne(std::string digits)
{
    // Works from the last digit, turning each 9 into 0 and carrying on to the left: 199 becomes
    // 190, then 100, then 200.
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return digits;
        }
        digits[i] = '0';
    }
    // Reached only when every digit was 9, so the text grows by one: 999 gives 1000.
    return "1" + digits;
}

} // namespace

// The first character decides: "@LAB" is the location LAB, "LAB" is the user LAB, and an empty
// text means unassigned. Exactly one of the three flags ends up set.
void CEquipmentAssignment::FromStored(const std::string& user)
{
    bUser = bLocation = bUnassigned = 0;
    if (user.empty()) {
        bUnassigned = 1;
        strAssignee.clear();
    } else if (user[0] == '@') {
        bLocation = 1;
        strAssignee = user.substr(1);
    } else {
        bUser = 1;
        strAssignee = user;
    }
}

// The reverse of FromStored. The location flag is tested first and so wins if both are set; with
// neither set the stored text is empty, which reads back as unassigned.
std::string CEquipmentAssignment::ToStored() const
{
    if (bLocation)
        return "@" + strAssignee;
    if (bUser)
        return strAssignee;
    return {};
}

CBEQUP::CBEQUP(TableBuild build)
{
    m_strAlias = "CBEQUP";
    m_strDefaultTag = "EQUIPNR";
    m_build = build;
    BuildPaths();
}

int CBEQUP::getCB(DATA4* table)
{
    for (int n = 1; n <= FieldCount; ++n)
        m_fields[static_cast<size_t>(n - 1)] = GetFieldCString(table, n);
    nRecNo = d4recNoLow(table);
    return 1;
}

// Writes every field, so the whole buffer must be filled beforehand; an empty entry is written as
// an empty text.
void CBEQUP::putCB(DATA4* table)
{
    for (int n = 1; n <= FieldCount; ++n)
        SetFieldCString(table, n, m_fields[static_cast<size_t>(n - 1)]);
}

void CBEQUP::ClearBuffer()
{
    Refresh();
    for (std::string& text : m_fields)
        text.clear();
    nRecNo = -1;
}

int CBEQUP::LoadRecord(long n, CEquipmentRecord& r)
{
    if (!EnsureOpen() || d4goLow(m_pTable, n, 0) != 0)
        return 0;
    // Fills the buffer first, as the text and date helpers below read from it and not from the
    // table.
    getCB(m_pTable);
    auto text = [this](Field f) { return Buffer(f); };
    auto date = [this](Field f) { return LoadedDateTime(Buffer(f), std::string()); };
    r.strEquipID = text(EQUIPID);
    r.assign.FromStored(text(USER));
    r.strUserNumber = text(USERNUMBER);
    r.strType = text(TYPE);
    r.strModel = text(MODEL);
    r.strSerNr = text(SERNR);
    r.strMaker = text(MAKER);
    r.strCapacity = text(CAPACITY);
    r.strStatus = text(STATUS);
    r.strLocation = text(LOCATION);
    r.strDesc = text(DESC);
    r.strLicense = text(LICENSE);
    r.strSalesVendr = text(SALESVENDR);
    r.strPONumber = text(PO_NUMBER);
    r.strPrice = text(PRICE);
    r.dtPurchDate = date(PURCHDATE);
    r.dtWrntExpire = date(WRNTEXPIRE);
    r.strLessor = text(LESSOR);
    r.strLeaseTerms = text(LEASETERMS);
    r.dtLeaseExpir = date(LEASEEXPIR);
    r.strMaintVendr = text(MAINTVENDR);
    r.strMaintCntrt = text(MAINTCNTRT);
    r.dtRenewDate = date(RENEWDATE);
    r.dtLastMaint = date(LASTMAINT);
    r.dtNextMaint = date(NEXTMAINT);
    r.dtRepairDate = date(REPAIRDATE);
    r.strRepairDesc = text(REPAIRDESC);
    r.strLastShop = text(LASTSHOP);
    // The user-defined fields are read from the table itself, so it must still stand on record n
    // here.
    r.udf.ReadFields(m_pTable, UDFS1);
    r.strAttachA = text(ATTACHA);
    r.strAttachB = text(ATTACHB);
    r.strAttachC = text(ATTACHC);
    r.bNew = r.bChanged = 0;
    r.bDeleted = d4deleted(m_pTable) ? 1 : 0;
    r.nRecNo = d4recNoLow(m_pTable);
    return 1;
}

// Fills the buffer only; nothing reaches the table until putCB runs.
void CBEQUP::FromRecord(const CEquipmentRecord& r)
{
    Buffer(EQUIPID) = r.strEquipID;
    Buffer(USER) = r.assign.ToStored();
    Buffer(USERNUMBER) = r.strUserNumber;
    Buffer(TYPE) = r.strType;
    Buffer(MODEL) = r.strModel;
    Buffer(SERNR) = r.strSerNr;
    Buffer(MAKER) = r.strMaker;
    Buffer(CAPACITY) = r.strCapacity;
    Buffer(STATUS) = r.strStatus;
    Buffer(LOCATION) = r.strLocation;
    Buffer(DESC) = r.strDesc;
    Buffer(LICENSE) = r.strLicense;
    Buffer(SALESVENDR) = r.strSalesVendr;
    Buffer(PO_NUMBER) = r.strPONumber;
    Buffer(PRICE) = r.strPrice;
    Buffer(PURCHDATE) = StoredDate(r.dtPurchDate);
    Buffer(WRNTEXPIRE) = StoredDate(r.dtWrntExpire);
    Buffer(LESSOR) = r.strLessor;
    Buffer(LEASETERMS) = r.strLeaseTerms;
    Buffer(LEASEEXPIR) = StoredDate(r.dtLeaseExpir);
    Buffer(MAINTVENDR) = r.strMaintVendr;
    Buffer(MAINTCNTRT) = r.strMaintCntrt;
    Buffer(RENEWDATE) = StoredDate(r.dtRenewDate);
    Buffer(LASTMAINT) = StoredDate(r.dtLastMaint);
    Buffer(NEXTMAINT) = StoredDate(r.dtNextMaint);
    Buffer(REPAIRDATE) = StoredDate(r.dtRepairDate);
    Buffer(REPAIRDESC) = r.strRepairDesc;
    Buffer(LASTSHOP) = r.strLastShop;
    // Start of the user-defined block as an array index. Its 14 entries are seven texts from
    // offset 0, three dates from 7, two UDFL values from 10 and two UDFC values from 12; the
    // offsets below must follow the table's field order.
    const size_t udf = static_cast<size_t>(UDFS1) - 1;
    for (size_t i = 0; i < 7; ++i)
        m_fields[udf + i] = r.udf.UDFS[i];
    for (size_t i = 0; i < 3; ++i)
        m_fields[udf + 7 + i] = CUdfValues::DateText(r.udf.UDFD[i]);
    for (size_t i = 0; i < 2; ++i) {
        m_fields[udf + 10 + i] = r.udf.UDFL[i];
        m_fields[udf + 12 + i] = r.udf.UDFC[i];
    }
    Buffer(ATTACHA) = r.strAttachA;
    Buffer(ATTACHB) = r.strAttachB;
    Buffer(ATTACHC) = r.strAttachC;
}

int CBEQUP::SaveRecord(long n, CEquipmentRecord& record)
{
    return SaveByFlags(n, record.bNew, record.bChanged, record.bDeleted, record.nRecNo,
                       [&] { FromRecord(record); });
}

// The short form of LoadRecord for callers that need fewer fields; it still reads the whole record
// into the buffer.
int CBEQUP::LoadSummary(long n, CEquipmentSummary& s)
{
    if (!EnsureOpen() || d4goLow(m_pTable, n, 0) != 0)
        return 0;
    getCB(m_pTable);
    s.strEquipID = Buffer(EQUIPID);
    s.assign.FromStored(Buffer(USER));
    s.strType = Buffer(TYPE);
    s.strModel = Buffer(MODEL);
    s.strSerNr = Buffer(SERNR);
    s.strCapacity = Buffer(CAPACITY);
    s.strStatus = Buffer(STATUS);
    s.strLocation = Buffer(LOCATION);
    s.strDesc = Buffer(DESC);
    s.strLicense = Buffer(LICENSE);
    s.strPONumber = Buffer(PO_NUMBER);
    for (size_t i = 0; i < 7; ++i)
        s.UDFS[i] = m_fields[static_cast<size_t>(UDFS1) - 1 + i];
    s.bDeleted = d4deleted(m_pTable) ? 1 : 0;
    s.nRecNo = d4recNoLow(m_pTable);
    return 1;
}

int CBEQUP::FindID(const std::string& id)
{
    if (!SelectTag("EQUIPNR"))
        return 0;
    Refresh();
    // The id is cut to the field's length, so an over-long id finds the record whose id equals its
    // first kIdLength characters.
    return SeekExact(id.substr(0, kIdLength), EQUIPID);
}

int CBEQUP::FindAndLoad(const std::string& id, CEquipmentRecord& record)
{
    if (!FindID(id))
        return 0;
    // FindID leaves the table on the match, and its record number is what LoadRecord needs.
    return LoadRecord(d4recNoLow(m_pTable), record);
}

// Walks back from the last record to the nearest live one of the given type and model, and counts
// on from its id. An empty type or model matches all, and case is ignored. The return value tells
// whether such a record was found, not whether out holds an id: an empty table gives "1" with 0,
// and a match whose id cannot grow further gives an empty out with 1.
int CBEQUP::NextEquipmentID(std::string& out, const std::string& type, const std::string& model)
{
    if (!EnsureOpen())
        return 0;
    Refresh();
    if (d4recCountDo2(m_pTable) == 0) {
        out = "1";
        return 0;
    }
    if (d4bottom(m_pTable) != 0) {
        out.clear();
        return 0;
    }
    for (;;) {
        if (!d4deleted(m_pTable)
            && (type.empty() || qv::os::EqualsIgnoreCase(GetFieldCString(m_pTable, TYPE), type))
            && (model.empty() || qv::os::EqualsIgnoreCase(GetFieldCString(m_pTable, MODEL), model))) {
            // IncrementID seeks in this same table and loses the place of the walk, so the
            // function must return straight after it.
            IncrementID(GetFieldCString(m_pTable, EQUIPID), out);
            return 1;
        }
        // Having run out of records leaves out as the caller passed it.
        if (d4skip(m_pTable, -1) != 0 || d4bof(m_pTable))
            return 0;
    }
}

// Splits the id into a fixed prefix and a trailing number, then counts up until an id is not in
// use. PC199 gives PC200, or PC201 if PC200 is taken.
void CBEQUP::IncrementID(const std::string& id, std::string& out)
{
    size_t digitsAt = id.size();
    while (digitsAt > 0 && std::isdigit(static_cast<unsigned char>(id[digitsAt - 1])))
        --digitsAt;
    // Leading zeros of the number belong to the prefix, so PC009 goes on as PC0010.
    while (digitsAt < id.size() && id[digitsAt] == '0')
        ++digitsAt;
    const std::string prefix = id.substr(0, digitsAt);
    std::string number = id.substr(digitsAt);
    // An id without a trailing number starts at 1, so PRINTER gives PRINTER1; one ending only in
    // zeros does the same, PC000 giving PC0001.
    if (number.empty())
        number = "0";
    // The number is counted as text, so no run of digits is too long for it.
    for (;;) {
        number = AddOne(number);
        const std::string candidate = prefix + number;
        // Must come before FindID, which would cut a longer candidate and look up a different id.
        // It also ends the loop, as the number keeps growing.
        if (candidate.size() > kIdLength) {
            out.clear();
            return;
        }
        if (!FindID(candidate)) {
            out = candidate;
            return;
        }
    }
}

// Answers 0 on success and -1 on failure, unlike the other methods here, which give 1 and 0.
int CBEQUP::ReadKeyFields(int next)
{
    if (!EnsureOpen())
        return -1;
    Refresh();
    if (!StepToLive(next))
        return -1;
    // Cleared only once a record is reached, so a failed step keeps the old buffer. Afterwards
    // just the id and the user are filled; writing this buffer back would blank the record's other
    // fields.
    for (std::string& text : m_fields)
        text.clear();
    Buffer(EQUIPID) = GetFieldCString(m_pTable, EQUIPID);
    Buffer(USER) = GetFieldCString(m_pTable, USER);
    nRecNo = d4recNoLow(m_pTable);
    return 0;
}

CBEQUP& g_CBEQUP()
{
    static CBEQUP table;
    return table;
}
