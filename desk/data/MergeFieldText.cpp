/*
 * Produces the text shown for one catalogue field. The catalogue entry names a table, a field
 * position and a display type; the table picks a record, StoredFieldTexts lays that record out as
 * a list of stored texts, and the display type decides how the text at the position is formatted.
 * The list is rebuilt on every call, so a changed record shows at once. Special fields skip the
 * records and take their text from the organisation name or the clock. The layouts must agree with
 * the positions the catalogue uses.
 */
#include "MergeFieldText.h"

#include "CBCMPNT.h"
#include "CBEQUP.h"
#include "CBLoc.h"
#include "CBTech.h"
#include "CBTick.h"
#include "CBUser.h"
#include "CBVend.h"
#include "DateKeys.h"
#include "FieldCatalog.h"
#include "MergeRecords.h"
#include "SystemSettings.h"

#include <cstring>
#include <initializer_list>

namespace {

using Texts = std::vector<std::string>;

// Field positions from `first` on take the texts in order.
void Put(Texts& t, int first, std::initializer_list<const std::string*> texts)
{
    // Positions count from 1 and the vector from 0, hence the minus one. A position outside the
    // record's field count makes at() throw instead of writing past the end.
    for (const std::string* text : texts)
        t.at(static_cast<size_t>(first++ - 1)) = *text;
}

void PutText(Texts& t, int position, std::string text)
{
    t.at(static_cast<size_t>(position - 1)) = std::move(text);
}

// Fills fourteen positions in a row: seven texts, three dates, two UDFL and two UDFC values. With
// `first` 27 that is 27 to 40, so the caller's next field is 41.
void PutUdf(Texts& t, int first, const CUdfValues& u)
{
    for (int i = 0; i < 7; ++i)
        PutText(t, first + i, u.UDFS[i]);
    for (int i = 0; i < 3; ++i)
        PutText(t, first + 7 + i, CUdfValues::DateText(u.UDFD[i]));
    Put(t, first + 10, {&u.UDFL[0], &u.UDFL[1], &u.UDFC[0], &u.UDFC[1]});
}

// Six pairs take twelve positions, product before serial number: starting at 11 they fill 11 to
// 22.
void PutProducts(Texts& t, int first, const std::array<CProductPair, 6>& products)
{
    for (const CProductPair& p : products) {
        Put(t, first, {&p.strProduct, &p.strSerialNr});
        first += 2;
    }
}

void PutDateTime(Texts& t, int date, int time, const COleDateTime& value)
{
    // A `time` position of 0 means the table has no time field beside this date; only the date is
    // stored then.
    PutText(t, date, CCBase::StoredDate(value));
    if (time)
        PutText(t, time, CCBase::StoredTime(value));
}

std::string YesNo(int flag)
{
    // Only 1 counts as yes; any other value, nonzero ones included, gives "N".
    return flag == 1 ? "Y" : "N";
}

// The description of a priority or status code; the status list is the record kind's, and only
// its first ten entries count.
std::string CodeDescription(const FieldCatalogEntry& entry, const std::string& code)
{
    if (code.empty())
        return {};
    // The entry's default name tells a priority from a status, so a catalogue entry for priorities
    // must contain "Priority" in exactly this case. Only the first character of the code is
    // compared, and a code found in no list gives an empty text.
    if (std::strstr(entry.defaultName, "Priority")) {
        for (const PriorityRecord& p : g_SystemSettings.aPriorities)
            if (p.cCode == code[0])
                return std::string(p.szDescription, strnlen(p.szDescription, 21));
        return {};
    }
    const StatusListEntry* list = entry.tableLetter == 'U' ? g_SystemSettings.aUserStatuses
        : entry.tableLetter == 'L'                         ? g_SystemSettings.aLocationStatuses
        : entry.tableLetter == 'H'                         ? g_SystemSettings.aTechnicianStatuses
                                                           : g_SystemSettings.aTicketStatuses;
    for (int i = 0; i < 10; ++i)
        if (list[i].cLetter == code[0])
            return std::string(list[i].szDescription, strnlen(list[i].szDescription, 25));
    return {};
}

// The record's type selects the StoredFieldTexts overload. For a null record `texts` is left as it
// was and false is returned.
template<typename Record> bool TextsOf(const Record* record, Texts& texts)
{
    if (record)
        texts = StoredFieldTexts(*record);
    return record != nullptr;
}

// The stored texts of the entry's merge record; false when the record is not set.
bool MergeTexts(char table, Texts& texts)
{
    const MergeRecords& m = g_MergeRecords;
    switch (table) {
    case 'T':
        return TextsOf(m.pTicket, texts);
    case 'U':
        return TextsOf(m.pUser, texts);
    case 'L':
        return TextsOf(m.pLocation, texts);
    case 'H':
        return TextsOf(m.pTechnician, texts);
    case 'V':
        return TextsOf(m.pVendor, texts);
    case 'E':
        return TextsOf(m.pEquipment, texts);
    case 'C': {
        // Components have no pointer in g_MergeRecords: their texts come from the component table
        // object's current fields, and the case succeeds whatever merge records are set. The order
        // here is the position order, so position 3 is szCID.
        const CBCMPNT& c = g_CBCMPNT();
        texts = {c.szEquipID, c.szCType, c.szCID, c.szCmpntDesc, c.szCSerNo};
        return true;
    }
    default:
        return false;
    }
}

std::string& OrganisationName()
{
    static std::string name;
    return name;
}

std::string SpecialText(int id)
{
    switch (id) {
    case 1700:
        return OrganisationName();
    case 1701:
        return YYYYMMDDToDisplayDate(CurrentDateYYYYMMDD(),
                                     g_SystemSettings.bInternationalDates == 1);
    case 1702:
        return FormatHHMM(CurrentTimeHHMM());
    default:
        return {};
    }
}

} // namespace

void SetMergeOrganisationName(const std::string& name)
{
    OrganisationName() = name;
}

std::string GetCatalogueFieldText(int index)
{
    if (index < 0 || index >= kFieldCatalogSize)
        return {};
    const FieldCatalogEntry& entry = g_FieldCatalog[index];
    // Special fields are settled before any record is looked up, so they have a text even when no
    // merge record is set.
    if (entry.typeLetter == 'S')
        return SpecialText(entry.id);
    Texts texts;
    if (!MergeTexts(entry.tableLetter, texts))
        return {};
    auto field = [&](int position) {
        // A position of 0, or one beyond the record's list, reads as an empty text rather than an
        // error.
        return position > 0 && static_cast<size_t>(position) <= texts.size()
            ? texts[static_cast<size_t>(position - 1)]
            : std::string();
    };
    const std::string value = field(entry.valueSource);
    // A stored date that is empty or starts with a blank counts as no date and is shown as
    // nothing, never handed to the date formatters.
    const bool noDate = value.empty() || value[0] == ' ';
    switch (entry.typeLetter) {
    case 'A':
    case 'M':
    case 'C':
    case 'L':
        return value;
    case 'D':
        return noDate ? "" : FormatDateLong(value);
    case 'E':
        return noDate ? "" : DateKeyToText(YYYYMMDDToDateKey(value), 1);
    case 'T':
        return FormatHHMM(value);
    case 's':
        // atol turns an empty text into 0, so a missing number is formatted as zero seconds.
        return FormatSeconds(std::atol(value.c_str()));
    case 'd':
        return CodeDescription(entry, value);
    // The age is worked out from four ticket fields and ignores `value`. The positions are
    // CBTick's, so this type only makes sense for entries of the ticket table.
    case 't': {
        std::string longText, shortText;
        FormatTicketAge(longText, shortText, field(CBTick::DATE_IN), field(CBTick::TIME_IN),
                        field(CBTick::DATE_OUT), field(CBTick::TIME_OUT));
        return longText;
    }
    default:
        return {};
    }
}

std::vector<std::string> StoredFieldTexts(const CTicketRecord& r)
{
    Texts t(CBTick::FieldCount);
    // Only the first position of a run is named; the others follow by counting, so strTicketSub
    // lands at TICKETNR + 1. The strings must therefore stay in the table's field order, here and
    // in the runs below. Positions not filled remain empty.
    Put(t, CBTick::TICKETNR, {&r.strTicketNr, &r.strTicketSub, &r.strTakenBy});
    PutDateTime(t, CBTick::DATE_IN, CBTick::TIME_IN, r.dtIn);
    Put(t, CBTick::ASSIGN_TO, {&r.strAssignTo, &r.strAssignTo2, &r.strResolvedBy});
    PutDateTime(t, CBTick::DATE_OUT, CBTick::TIME_OUT, r.dtOut);
    Put(t, CBTick::PRIORITY, {&r.strPriority, &r.strStatus});
    PutDateTime(t, CBTick::REVIEWDATE, CBTick::REVIEWTIME, r.dtReview);
    Put(t, CBTick::USERNUMBER,
        {&r.strUserNumber, &r.strUserName, &r.strLocation, &r.strCompName, &r.strCategory,
         &r.strProduct, &r.strSymptom, &r.strResCode, &r.strProblem, &r.strResolution});
    PutText(t, CBTick::TIME_SPENT, std::to_string(r.nTimeSpent));
    PutUdf(t, CBTick::UDFS1, r.udf);
    // PutUdf does not cover this number, so it is placed on its own.
    PutText(t, CBTick::UDFI1, std::to_string(r.nUDFI1));
    Put(t, CBTick::EQUIPNR,
        {&r.strEquipNr, &r.strEquipType, &r.strCmpntDesc, &r.strCmpntType, &r.strCmpntID,
         &r.strCmpntSerNo, &r.strDepartment});
    return t;
}

std::vector<std::string> StoredFieldTexts(const CUserRecord& r)
{
    Texts t(CBUser::kFieldCount);
    Put(t, 1,
        {&r.strName, &r.strUserKey, &r.strUserNumber, &r.strTitle, &r.strLocation, &r.strRoomNumber,
         &r.strPhone, &r.strPhoneExt, &r.strStatus, &r.strPriority});
    // The literal positions form one chain: 1 to 10, products 11 to 22, four texts 23 to 26,
    // user-defined fields 27 to 40, then 41 to 56. A field added in the middle moves every later
    // start.
    PutProducts(t, 11, r.products);
    Put(t, 23, {&r.strComment, &r.strUserID, &r.strEMailAddr, &r.strFaxPhone});
    PutUdf(t, 27, r.udf);
    Put(t, 41,
        {&r.strMap, &r.strMapX, &r.strMapY, &r.strCompany, &r.strAddress1, &r.strAddress2,
         &r.strCity, &r.strState, &r.strZip, &r.strCountry, &r.strWebPW, &r.strIPAddr,
         &r.strConnection, &r.strWallOutlet, &r.strHub, &r.strPhoto});
    return t;
}

std::vector<std::string> StoredFieldTexts(const CLocationRecord& r)
{
    Texts t(CBLoc::kFieldCount);
    Put(t, 1,
        {&r.strLocationID, &r.strLocKey, &r.strCompany, &r.strAddress1, &r.strAddress2, &r.strCity,
         &r.strState, &r.strZip, &r.strCountry, &r.strContact, &r.strPhone, &r.strPhoneExt});
    PutText(t, 13, YesNo(r.bLocSupport));
    PutText(t, 14, r.strHelpTech);
    PutText(t, 15, YesNo(r.bRmNrUsed));
    Put(t, 16, {&r.strPriority, &r.strStatus});
    PutProducts(t, 18, r.products);
    PutText(t, 30, r.strComment);
    PutUdf(t, 31, r.udf);
    const CLocationBilling& b = r.billing;
    Put(t, 45, {&r.strMap, &r.strMapX, &r.strMapY, &r.strWebPW, &b.strBillType});
    int position = 50;
    // Six numbers fill 50 to 55, which leaves 56 for strChargedBy; the second loop then fills 57
    // to 59 and the dates start at 60.
    for (long n : {b.nTaxRate, b.nTBegBal, b.nTCurBal, b.nDBegBal, b.nDCurBal, b.nTimeUsed})
        PutText(t, position++, std::to_string(n));
    PutText(t, 56, b.strChargedBy);
    position = 57;
    for (long n : {b.nBillgRate, b.nMinTime, b.nFreeIncdn})
        PutText(t, position++, std::to_string(n));
    PutDateTime(t, 60, 0, b.dtStart);
    PutDateTime(t, 61, 0, b.dtEnd);
    PutText(t, 62, b.strBillgRate);
    return t;
}

std::vector<std::string> StoredFieldTexts(const CTechnicianRecord& r)
{
    Texts t(CBTech::kFieldCount);
    Put(t, 1,
        {&r.strHelpDeskID, &r.strName, &r.strLocation, &r.strPhone, &r.strPhoneExt, &r.strStatus,
         &r.strComment, &r.strPW, &r.strPagerNr, &r.strPagerWait, &r.strEMailAddr});
    // User-defined fields take 12 to 25, so the closing run starts at 26.
    PutUdf(t, 12, r.udf);
    Put(t, 26, {&r.strDepartment, &r.strPagerType, &r.strPagerPin, &r.strWebPW});
    return t;
}

std::vector<std::string> StoredFieldTexts(const CVendorRecord& r)
{
    Texts t(CBVend::kFieldCount);
    Put(t, 1,
        {&r.strName, &r.strVendorID, &r.strAddress1, &r.strAddress2, &r.strCity, &r.strState,
         &r.strZip, &r.strContact, &r.strPhone, &r.strPhoneExt, &r.strStatus, &r.strComment,
         &r.strProduct});
    int position = 14;
    // The five flags fill 14 to 18 in this order, just ahead of the user-defined fields at 19.
    for (int flag : {r.bSales, r.bLeasing, r.bMaint, r.bRepair, r.bMaker})
        PutText(t, position++, YesNo(flag));
    PutUdf(t, 19, r.udf);
    return t;
}

std::vector<std::string> StoredFieldTexts(const CEquipmentRecord& r)
{
    Texts t(CBEQUP::FieldCount);
    PutText(t, CBEQUP::EQUIPID, r.strEquipID);
    // The assignment is not held as plain text in the record; ToStored() gives the form that goes
    // into the USER position.
    PutText(t, CBEQUP::USER, r.assign.ToStored());
    Put(t, CBEQUP::USERNUMBER,
        {&r.strUserNumber, &r.strType, &r.strModel, &r.strSerNr, &r.strMaker, &r.strCapacity,
         &r.strStatus, &r.strLocation, &r.strDesc, &r.strLicense, &r.strSalesVendr, &r.strPONumber,
         &r.strPrice});
    PutDateTime(t, CBEQUP::PURCHDATE, 0, r.dtPurchDate);
    PutDateTime(t, CBEQUP::WRNTEXPIRE, 0, r.dtWrntExpire);
    Put(t, CBEQUP::LESSOR, {&r.strLessor, &r.strLeaseTerms});
    PutDateTime(t, CBEQUP::LEASEEXPIR, 0, r.dtLeaseExpir);
    Put(t, CBEQUP::MAINTVENDR, {&r.strMaintVendr, &r.strMaintCntrt});
    PutDateTime(t, CBEQUP::RENEWDATE, 0, r.dtRenewDate);
    PutDateTime(t, CBEQUP::LASTMAINT, 0, r.dtLastMaint);
    PutDateTime(t, CBEQUP::NEXTMAINT, 0, r.dtNextMaint);
    PutDateTime(t, CBEQUP::REPAIRDATE, 0, r.dtRepairDate);
    Put(t, CBEQUP::REPAIRDESC, {&r.strRepairDesc, &r.strLastShop});
    PutUdf(t, CBEQUP::UDFS1, r.udf);
    return t;
}
