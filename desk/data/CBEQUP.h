// The equipment table CBEQUP: whole equipment records, the Search dialog's short rows, finding
// an item by its id and proposing the id of a new item.
#pragma once

#include "CCBase.h"
#include "CDeskHelpers.h"
#include "COleDateTime.h"
#include "CUdfValues.h"

#include <array>
#include <string>

// Who an item is assigned to, as field USER stores it: empty, "@" and a location id, or a
// user name.
struct CEquipmentAssignment
{
    int bUser = 0;
    int bLocation = 0;
    int bUnassigned = 1;
    std::string strAssignee; // user name or location id without the "@"

    void FromStored(const std::string& user);
    std::string ToStored() const;
};

struct CEquipmentRecord
{
    std::string strEquipID;
    CEquipmentAssignment assign;
    std::string strUserNumber, strType, strModel, strSerNr, strMaker, strCapacity, strStatus,
        strLocation, strDesc, strLicense, strSalesVendr, strPONumber, strPrice;
    COleDateTime dtPurchDate, dtWrntExpire;
    std::string strLessor, strLeaseTerms;
    COleDateTime dtLeaseExpir;
    std::string strMaintVendr, strMaintCntrt;
    COleDateTime dtRenewDate, dtLastMaint, dtNextMaint, dtRepairDate;
    std::string strRepairDesc, strLastShop;
    CUdfValues udf;
    std::string strAttachA, strAttachB, strAttachC;
    int bNew = 0;
    int bChanged = 0;
    int bDeleted = 0; // with changed: delete on save
    long nRecNo = -1;
};

// One row of the Search dialog's equipment list.
struct CEquipmentSummary
{
    std::string strEquipID;
    CEquipmentAssignment assign;
    std::string strType, strModel, strSerNr, strCapacity, strStatus, strLocation, strDesc,
        strLicense, strPONumber;
    std::string UDFS[7];
    int bNew = 0;
    int bChanged = 0;
    int bDeleted = 0;
    long nRecNo = -1;
};

class CBEQUP : public CCBase, public CDeskHelpers
{
public:
    // Field positions.
    enum Field { EQUIPID = 1, USER, USERNUMBER, TYPE, MODEL, SERNR, MAKER, CAPACITY, STATUS,
                 LOCATION, DESC, LICENSE, SALESVENDR, PO_NUMBER, PRICE, PURCHDATE, WRNTEXPIRE,
                 LESSOR, LEASETERMS, LEASEEXPIR, MAINTVENDR, MAINTCNTRT, RENEWDATE, LASTMAINT,
                 NEXTMAINT, REPAIRDATE, REPAIRDESC, LASTSHOP, UDFS1, ATTACHA = UDFS1 + 14,
                 ATTACHB, ATTACHC, FieldCount = ATTACHC };
    static constexpr size_t kIdLength = 30;

    explicit CBEQUP(TableBuild build = TableBuild::Desk);

    int getCB(DATA4* table) override;
    void putCB(DATA4* table) override;
    int AddRec() override { return AppendForBuild(); }
    int Update() override { return RewriteFromBuffer(); }

    int LoadRecord(long n, CEquipmentRecord& record);
    // Deletes, appends or rewrites by the record's flags; 1 when saved, 0 on failure.
    int SaveRecord(long n, CEquipmentRecord& record);
    int LoadSummary(long n, CEquipmentSummary& summary);
    // 1 with the live item whose id equals `id` (cut to 30 characters) current, else 0. Leaves
    // tag "EQUIPNR" selected.
    int FindID(const std::string& id);
    int FindAndLoad(const std::string& id, CEquipmentRecord& record);
    // The proposed id of a new item of a type and model (compared without case, empty matching
    // all): the successor of the last such item in the selected order; "1" and 0 for an empty
    // table, 0 with `out` unchanged when none matches.
    int NextEquipmentID(std::string& out, const std::string& type, const std::string& model);
    // The first free id after `id`: its trailing number plus one, leading zeros kept; empty when
    // that needs more than 30 characters.
    void IncrementID(const std::string& id, std::string& out);

    // Supervisor: refresh and clear the buffer; the key fields of the first or next live record.
    void ClearBuffer();
    int ReadKeyFields(int next);

    // The record buffer: every field's text in field order (index 0 is field 1).
    std::array<std::string, FieldCount> m_fields;
    long nRecNo = -1;

    std::string& Buffer(Field f) { return m_fields[static_cast<size_t>(f) - 1]; }

private:
    void FromRecord(const CEquipmentRecord& record);
};

CBEQUP& g_CBEQUP();
