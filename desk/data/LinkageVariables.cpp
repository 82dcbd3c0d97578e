/*
 * Fills in a command text by replacing each name between two percent signs with a field of one of
 * six records. The scan at the end of the file cuts out the names, the leading letters of a name
 * choose the record kind, and a shared template matches the rest of the name against that kind's
 * list. A name that finds no value comes back as nullopt and is put into the result as plain text
 * without its percent signs. Names are case-sensitive throughout.
 */
#include "LinkageVariables.h"

#include "CBEQUP.h"
#include "CBLoc.h"
#include "CBTech.h"
#include "CBTick.h"
#include "CBUser.h"
#include "CBVend.h"

#include <functional>
#include <optional>

namespace {

// Borrowed pointers, used only while one command is expanded. Any of them may be null, and the
// names of that kind then have no value.
struct Records
{
    const CTicketRecord* ticket;
    const CUserRecord* user;
    const CLocationRecord* location;
    const CEquipmentRecord* equipment;
    const CTechnicianRecord* technician;
    const CVendorRecord* vendor;
};

// One record kind's variables: the name after "<Kind>." and the field it reads.
template<class Record> struct Variable
{
    const char* name;
    // Returns the text by value, so an entry may compute it instead of copying a member, as the
    // equipment's AssignedTo does.
    std::function<std::string(const Record&)> field;
};

// The list is searched first and the user-defined fields after it. A field that is found but empty
// gives an empty string, not nullopt, so its variable vanishes from the command instead of leaving
// its name there.
template<class Record>
std::optional<std::string> Lookup(std::string_view prefix, std::string_view name,
                                  const Record* record,
                                  std::initializer_list<Variable<Record>> variables)
{
    if (!record || !name.starts_with(prefix))
        return std::nullopt;
    name.remove_prefix(prefix.size());
    for (const auto& v : variables)
        if (name == v.name)
            return v.field(*record);
    // These names are common to all six kinds, so each record type passed here needs a udf.UDFS
    // array of at least seven texts. The digit is turned into a zero-based index: "UDFS3" reads
    // UDFS[2], while "UDFS0", "UDFS8" and "UDFS12" are refused.
    if (name.size() == 5 && name.starts_with("UDFS") && name[4] >= '1' && name[4] <= '7')
        return record->udf.UDFS[name[4] - '1'];
    return std::nullopt;
}

// The test on the first letters only picks the branch; Lookup still demands the whole prefix with
// its dot. "Title" therefore enters the ticket branch and comes back without a value.
std::optional<std::string> VariableValue(std::string_view name, const Records& r)
{
    using T = CTicketRecord;
    using U = CUserRecord;
    using L = CLocationRecord;
    using E = CEquipmentRecord;
    using H = CTechnicianRecord;
    using V = CVendorRecord;
    // The record is chosen by the name's first letters, as the names of two kinds share "T".
    if (name.starts_with("Ti"))
        return Lookup<T>("Ticket.", name, r.ticket,
                         {{"Number", [](const T& t) { return t.strTicketNr; }},
                          {"AssignedTo", [](const T& t) { return t.strAssignTo; }},
                          {"UserName", [](const T& t) { return t.strUserName; }},
                          {"LocationID", [](const T& t) { return t.strLocation; }},
                          {"Category", [](const T& t) { return t.strCategory; }},
                          {"Product", [](const T& t) { return t.strProduct; }},
                          {"Symptom", [](const T& t) { return t.strSymptom; }},
                          {"ResolutionCode", [](const T& t) { return t.strResCode; }}});
    if (name.starts_with("Te"))
        return Lookup<H>("Technician.", name, r.technician,
                         {{"ID", [](const H& t) { return t.strHelpDeskID; }},
                          {"Name", [](const H& t) { return t.strName; }},
                          {"Phone", [](const H& t) { return t.strPhone; }},
                          {"PhoneExt", [](const H& t) { return t.strPhoneExt; }},
                          {"EmailAddress", [](const H& t) { return t.strEMailAddr; }}});
    if (name.starts_with("U"))
        return Lookup<U>("User.", name, r.user,
                         {{"Name", [](const U& u) { return u.strName; }},
                          {"LocationID", [](const U& u) { return u.strLocation; }},
                          {"RoomNumber", [](const U& u) { return u.strRoomNumber; }},
                          {"Phone", [](const U& u) { return u.strPhone; }},
                          {"PhoneExt", [](const U& u) { return u.strPhoneExt; }},
                          {"UserID", [](const U& u) { return u.strUserID; }},
                          {"EmailAddress", [](const U& u) { return u.strEMailAddr; }},
                          {"FaxPhone", [](const U& u) { return u.strFaxPhone; }}});
    if (name.starts_with("L"))
        return Lookup<L>("Location.", name, r.location,
                         {{"ID", [](const L& l) { return l.strLocationID; }},
                          {"CompanyName", [](const L& l) { return l.strCompany; }},
                          {"Phone", [](const L& l) { return l.strPhone; }},
                          {"PhoneExt", [](const L& l) { return l.strPhoneExt; }}});
    if (name.starts_with("E"))
        return Lookup<E>("Equipment.", name, r.equipment,
                         {{"AssetNumber", [](const E& e) { return e.strEquipID; }},
                          {"AssignedTo", [](const E& e) { return e.assign.ToStored(); }},
                          {"Type", [](const E& e) { return e.strType; }},
                          {"Model", [](const E& e) { return e.strModel; }},
                          {"SerialNumber", [](const E& e) { return e.strSerNr; }},
                          {"Place", [](const E& e) { return e.strLocation; }},
                          {"Maker", [](const E& e) { return e.strMaker; }},
                          {"License", [](const E& e) { return e.strLicense; }},
                          {"SalesVendor", [](const E& e) { return e.strSalesVendr; }},
                          {"PONumber", [](const E& e) { return e.strPONumber; }},
                          {"Lessor", [](const E& e) { return e.strLessor; }},
                          {"MaintVendor", [](const E& e) { return e.strMaintVendr; }},
                          {"MaintContract", [](const E& e) { return e.strMaintCntrt; }},
                          {"RepairShop", [](const E& e) { return e.strLastShop; }}});
    if (name.starts_with("V"))
        return Lookup<V>("Vendor.", name, r.vendor,
                         {{"Name", [](const V& v) { return v.strName; }},
                          {"ID", [](const V& v) { return v.strVendorID; }},
                          {"Phone", [](const V& v) { return v.strPhone; }},
                          {"PhoneExt", [](const V& v) { return v.strPhoneExt; }}});
    // Reached by names with any other beginning and by the empty name of "%%", which leaves
    // nothing in the result.
    return std::nullopt;
}

} // namespace

// Goes through the command once from left to right. Inserted values are not scanned again, so a
// percent sign inside a field's text stays as it is.
std::string ExpandLinkageVariables(std::string_view command, const CTicketRecord* ticket,
                                   const CUserRecord* user, const CLocationRecord* location,
                                   const CEquipmentRecord* equipment,
                                   const CTechnicianRecord* technician, const CVendorRecord* vendor)
{
    // Filled by position, so the order here must follow the members of Records.
    const Records records {ticket, user, location, equipment, technician, vendor};
    std::string result;
    size_t pos = 0;
    while (pos < command.size()) {
        const char c = command[pos];
        if (c != '%') {
            result += c;
            ++pos;
            continue;
        }
        // Any two percent signs make a pair, whatever stands between them: "50% of 80%" takes " of
        // 80" as a name, finds no value and gives "50 of 80".
        const size_t close = command.find('%', pos + 1);
        if (close == std::string_view::npos) {
            ++pos; // a lone "%" is dropped
            continue;
        }
        // For "%Ticket.Number%" at position 0 the closing sign is at 14, so the name is the 13
        // characters from position 1 and the scan goes on at 15.
        const std::string_view name = command.substr(pos + 1, close - pos - 1);
        if (const auto value = VariableValue(name, records))
            result += *value;
        else
            result += name;
        pos = close + 1;
    }
    return result;
}
