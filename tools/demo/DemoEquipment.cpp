// The demo's equipment: items assigned to users, to a location and to no one, their components
// with the list of component types, their makers as vendors and a history of events, so that the
// equipment and component calls, the User dialog's Equipment page, the component dialog and the
// Reference pages have records to show.
#include "CBCMPNT.h"
#include "CBEQUP.h"
#include "CBEqHist.h"
#include "CBVend.h"
#include "CSettingsFile.h"
#include "DemoDirectory.h"
#include "FixedText.h"
#include "SystemSettings.h"

#include <iterator>
#include <string_view>

namespace {

// One row of the item table. WriteDemoEquipment copies it column by column into a
// CEquipmentRecord; details that only one or two items have are added there by id instead of
// taking a column here.
struct DemoItem
{
    // Repeated as plain text in kComponents and kEvents and compared in WriteDemoEquipment for
    // PC-0001 and PRN-0001, so an id has to be changed in all of these places together.
    const char* id;
    const char* owner; // a user name, "@" and a location id, or empty
    const char* type;
    const char* model;
    // Spelled exactly as the vendor's name in kVendors: "Dell" here and "Dell" there. The link is
    // by text alone.
    const char* maker;
    const char* serial;
    const char* capacity;
};

// The rows cover each form of owner: Ann Baker's PC-0001 belongs to a user, PRN-0001 with "@HQ" to
// a location, and MON-0002 with an empty text to nobody.
const DemoItem kItems[] = {
    {"PC-0001", "Ann Baker", "Desktop", "OptiPlex 7090", "Dell", "SN-7090-114", "16 GB"},
    {"MON-0001", "Ann Baker", "Monitor", "P2422H", "Dell", "CN-0P2422", "24 in"},
    {"PC-0002", "Erin Ford", "Laptop", "ThinkPad T14", "Lenovo", "PF3M9K", "16 GB"},
    {"LT-0001", "Carl Smith", "Laptop", "T480", "Lenovo", "PF-1A2B3C", "8 GB"},
    {"PRN-0001", "@HQ", "Printer", "LaserJet 4200", "HP", "HP-4200-77", "250 sheets"},
    {"MON-0002", "", "Monitor", "P2422H", "Dell", "CN0D4R", "24 in"},
};

// A part of one item. Several rows may name the same item, as the memory and the disk of PC-0001
// do.
struct DemoComponent
{
    // Has to be an id from kItems; this code does not look it up before saving.
    const char* equipId;
    // Has to match one of the component type names that WriteDemoEquipment puts in the settings
    // block, so a new type here needs an entry there too.
    const char* type;
    const char* id;
    const char* desc;
    const char* serial;
};

const DemoComponent kComponents[] = {
    {"PC-0001", "Memory", "RAM-01", "16 GB DDR4 module", "M471A2K43"},
    {"PC-0001", "Disk", "SSD-01", "512 GB NVMe drive", "S4EWNX0R"},
    {"PC-0002", "Battery", "BAT-01", "Replacement battery", "5B10W13"},
    {"PRN-0001", "Tray", "TRAY-02", "Second paper tray", "F2A72A"},
};

// A maker of the demo's items as a vendor. The rows are filled by position, so a column added in
// the middle shifts the values of every row after it.
struct DemoVendor
{
    const char* name;
    const char* vendorId;
    const char* address1;
    const char* address2;
    const char* city;
    const char* state;
    const char* zip;
    const char* contact;
    const char* phone;
    const char* phoneExt;
    const char* status;
    const char* product;
    const char* comment;
    // Flags of 1 or 0 for the roles besides maker. The maker flag has no column because
    // WriteDemoEquipment sets it for each vendor.
    int sales, leasing, maint, repair;
    // Stored in the first user-defined text field, which is captioned "Account Number" in the
    // settings block.
    const char* account; // the Other page's account number
    // Stored in the first user-defined date. HP's row passes a default-constructed value in place
    // of a real date.
    COleDateTime contractEnds;
    const char* preferred; // "Y" or "N"
};

// The makers of the demo's items, with the details every page of the vendor dialog shows.
const DemoVendor kVendors[] = {
    {"Dell",
     "V-0001",
     "One Dell Way",
     "Building 3",
     "Round Rock",
     "TX",
     "78682",
     "Dana Reyes",
     "512-555-0101",
     "214",
     "Preferred supplier",
     "Desktops, monitors, laptops, docks",
     "Next-business-day parts under ProSupport",
     1,
     0,
     1,
     1,
     "DL-448812",
     COleDateTime(2027, 3, 1, 0, 0, 0),
     "Y"},
    {"Lenovo",
     "V-0002",
     "8001 Development Dr",
     "",
     "Morrisville",
     "NC",
     "27560",
     "Sam Patel",
     "919-555-0177",
     "31",
     "Active",
     "ThinkPad laptops and ThinkCentre desktops",
     "Leases the field laptops; returns go through the portal",
     1,
     1,
     0,
     0,
     "LN-20931",
     COleDateTime(2026, 9, 30, 0, 0, 0),
     "N"},
    {"HP",
     "V-0003",
     "1501 Page Mill Rd",
     "Suite 200",
     "Palo Alto",
     "CA",
     "94304",
     "Lee Chen",
     "650-555-0143",
     "7",
     "Service only",
     "LaserJet printers, toner and trays",
     "On-site printer repair within two days",
     0,
     0,
     1,
     1,
     "HP-77120",
     COleDateTime(),
     "N"},
};

// One history entry. The last three members have defaults, so a row can stop after the
// description, as the "Added" rows do.
struct DemoEvent
{
    // An id from kItems; rows with the same id together form that item's history.
    const char* equipId;
    COleDateTime when;
    const char* tech; // empty: nobody
    const char* type;
    const char* desc;
    // The default is an empty text rather than a null pointer, so the copy into the record needs
    // no check when a row leaves the vendor out.
    const char* vendor = "";
    // Kept as text, so "no amount" and "nothing charged" stay apart: the yearly visit has "" while
    // the battery under warranty has "0.00".
    const char* amount = "";
    const char* evaluation = "";
};

// Several events per item; some name a vendor, one has no technician.
const DemoEvent kEvents[] = {
    {"PC-0001", {2024, 3, 1, 9, 15, 0}, "ADM", "Added", "User Name: Ann Baker"},
    {"PC-0001",
     {2025, 1, 20, 14, 30, 0},
     "JD",
     "Repair",
     "Replaced the power supply fan",
     "Dell",
     "45.00",
     "Good"},
    {"PC-0001",
     {2025, 9, 15, 10, 0, 0},
     "",
     "Maintenance",
     "Yearly maintenance visit",
     "Dell",
     "",
     "Good"},
    {"MON-0001", {2024, 3, 1, 9, 20, 0}, "ADM", "Added", "User Name: Ann Baker"},
    {"PC-0002", {2024, 5, 10, 11, 0, 0}, "ADM", "Added", "User Name: Erin Ford"},
    {"PC-0002",
     {2025, 6, 2, 16, 45, 0},
     "JD",
     "Repair",
     "Battery replaced under warranty",
     "Lenovo",
     "0.00",
     "Fair"},
    {"PRN-0001", {2023, 11, 6, 8, 30, 0}, "ADM", "Added", "Location ID: HQ"},
    {"PRN-0001",
     {2025, 2, 11, 13, 10, 0},
     "JD",
     "Repair",
     "Cleared a paper jam in tray 2",
     "HP",
     "120.00",
     "Poor"},
};

// The front desk PC shows every page of the equipment dialog filled.
void AddPurchaseAndMaintenance(CEquipmentRecord& record)
{
    // Only fields without a column in DemoItem are set in this function, so it does not overwrite
    // anything the item loop copied before the call.
    record.strDesc = "Front desk PC";
    record.strLocation = "Reception";
    record.strLicense = "WIN11-PRO-4471";
    record.strSalesVendr = "Dell";
    record.strPONumber = "PO-2024-031";
    record.strPrice = "899.00";
    record.dtPurchDate = COleDateTime(2024, 3, 1, 0, 0, 0);
    record.dtWrntExpire = COleDateTime(2027, 3, 1, 0, 0, 0);
    record.strMaintVendr = "Dell";
    record.strMaintCntrt = "ProSupport 3 years";
    record.dtRenewDate = COleDateTime(2027, 2, 1, 0, 0, 0);
    // The same day as the "Maintenance" event of PC-0001 in kEvents. The two are not derived from
    // each other, so change them together.
    record.dtLastMaint = COleDateTime(2025, 9, 15, 0, 0, 0);
    record.dtNextMaint = COleDateTime(2026, 3, 15, 0, 0, 0);
    record.strLastShop = "Dell";
    // This date and the description below repeat the "Repair" event of 20 January 2025 in kEvents
    // and have to be kept in step with it by hand.
    record.dtRepairDate = COleDateTime(2025, 1, 20, 0, 0, 0);
    record.strRepairDesc = "Replaced the power supply fan";
    // The index ties a value to its caption: UDFS[0] goes with aszText[0], "Asset Tag", and
    // UDFS[1] with aszText[1], "Cost Centre", both set in WriteDemoEquipment.
    record.udf.UDFS[0] = "AT-20417";
    record.udf.UDFS[1] = "FIN-200";
}

} // namespace

// Changes the settings block, then saves items, components, vendors and events in that order. The
// first failure ends the run with false, and records saved until then are not taken back.
bool WriteDemoEquipment()
{
    // Two user-defined fields and a check box, so the equipment dialog's Other page has something
    // to show.
    qv::data::CopyField(g_SystemSettings.udfEquipment.aszText[0], "Asset Tag");
    qv::data::CopyField(g_SystemSettings.udfEquipment.aszText[1], "Cost Centre");
    qv::data::CopyField(g_SystemSettings.udfEquipment.szCheck1, "Covered by Contract");
    // And the vendor dialog's Other page.
    qv::data::CopyField(g_SystemSettings.udfVendor.aszText[0], "Account Number");
    qv::data::CopyField(g_SystemSettings.udfVendor.aszDate[0], "Contract Ends");
    qv::data::CopyField(g_SystemSettings.udfVendor.szCheck1, "Preferred Supplier");
    // The component types the demo's components use, for the component dialog's type list.
    int type = 0;
    // The counter fills the slots from 0 without a gap: "Battery" goes to slot 0 and "Tray" to
    // slot 4. Later slots keep what they held. "Network Card" is an extra choice that no demo
    // component uses.
    for (const char* name : {"Battery", "Disk", "Memory", "Network Card", "Tray"})
        qv::data::CopyField(g_SystemSettings.aszComponentTypes[type++], name);
    // Until this call the captions and types exist only in memory. Writing them before the first
    // record means that a failure here leaves no equipment behind.
    if (!g_SettingsFile().Write())
        return false;
    for (const DemoItem& i : kItems) {
        // A new record for each row, so that the purchase details of PC-0001 cannot carry over to
        // MON-0001 after it.
        CEquipmentRecord record;
        record.strEquipID = i.id;
        // One text carries both the kind of owner and its name, so "@HQ" and "Ann Baker" go
        // through the same call without a case distinction here.
        record.assign.FromStored(i.owner);
        record.strType = i.type;
        record.strModel = i.model;
        record.strMaker = i.maker;
        record.strSerNr = i.serial;
        record.strCapacity = i.capacity;
        record.strStatus = "A";
        // Wrapping the id in a string_view compares the characters; == on two char pointers would
        // compare addresses.
        if (std::string_view(i.id) == "PC-0001")
            AddPurchaseAndMaintenance(record);
        // The printer's guide on the shelf travels with it.
        if (std::string_view(i.id) == "PRN-0001")
            record.strAttachA = kDemoAttachment;
        // Marks the record as an addition, which goes together with the record number 0 passed to
        // SaveRecord.
        record.bNew = 1;
        // Success takes both a true result and a positive record number. The operands of || run
        // from left to right, so nRecNo is read after the save.
        if (!g_CBEQUP().SaveRecord(0, record) || record.nRecNo <= 0)
            return false;
    }
    // Runs after the items, so each equipment id named by a component has already been saved.
    for (const DemoComponent& c : kComponents) {
        CComponentRecord record;
        record.strEquipID = c.equipId;
        record.strType = c.type;
        record.strCID = c.id;
        record.strDesc = c.desc;
        record.strSerNo = c.serial;
        record.bNew = 1;
        if (!g_CBCMPNT().SaveRecord(0, record) || record.nRecNo <= 0)
            return false;
    }
    for (const DemoVendor& v : kVendors) {
        CVendorRecord record;
        record.strName = v.name;
        record.strVendorID = v.vendorId;
        record.strAddress1 = v.address1;
        record.strAddress2 = v.address2;
        record.strCity = v.city;
        record.strState = v.state;
        record.strZip = v.zip;
        record.strContact = v.contact;
        record.strPhone = v.phone;
        record.strPhoneExt = v.phoneExt;
        record.strStatus = v.status;
        record.strProduct = v.product;
        record.strComment = v.comment;
        // Set for every row because each vendor in the table also appears as a maker in kItems.
        record.bMaker = 1;
        record.bSales = v.sales;
        record.bLeasing = v.leasing;
        record.bMaint = v.maint;
        record.bRepair = v.repair;
        // Index 0 in each of these three arrays matches the captions set above: "Account Number",
        // "Contract Ends" and "Preferred Supplier".
        record.udf.UDFS[0] = v.account;
        record.udf.UDFD[0] = v.contractEnds;
        record.udf.UDFC[0] = v.preferred;
        // The printer maker's service guide sits with the printer's.
        if (std::string_view(v.name) == "HP")
            record.strAttach[0] = kDemoAttachment;
        record.bNew = 1;
        if (!g_CBVend().SaveRecord(0, record) || record.nRecNo <= 0)
            return false;
    }
    // Comes last because events refer by text to both the items and the vendors saved above.
    for (const DemoEvent& e : kEvents) {
        CEquipHistoryRecord record;
        record.strEquipID = e.equipId;
        record.dtDateTime = e.when;
        // Empty for the yearly visit of PC-0001, which gives the history an entry without a
        // technician.
        record.strTechID = e.tech;
        record.strEventType = e.type;
        record.strDesc = e.desc;
        record.strVendor = e.vendor;
        record.strAmount = e.amount;
        record.strEvaluation = e.evaluation;
        record.bNew = 1;
        if (!g_CBEqHist().SaveRecord(0, record) || record.nRecNo <= 0)
            return false;
    }
    // Reached only when every record was saved; the early returns above skip these calls.
    g_CBEQUP().CloseTable();
    g_CBCMPNT().CloseTable();
    g_CBVend().CloseTable();
    g_CBEqHist().CloseTable();
    return true;
}
