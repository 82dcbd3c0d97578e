// The equipment history table CBEQHIST: one record per event in the life of a piece of
// equipment or one of its components.
#pragma once

#include "CCBase.h"
#include "CDeskHelpers.h"
#include "COleDateTime.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct CEquipHistoryRecord
{
    std::string strEquipID;
    COleDateTime dtDateTime;
    std::string strTechID;
    std::string strEventType;
    std::string strDesc;
    std::string strVendor;
    std::string strAmount;
    std::string strEvaluation;
    std::string strTicketNr;
    std::string strCType;
    std::string strCID;
    std::string strCmpntDesc;
    std::string strCSerNo;
    int bNew = 0;
    int bChanged = 0;
    int bDeleted = 0; // with changed: delete on save
    long nRecNo = -1;
};

class CBEqHist : public CCBase, public CDeskHelpers
{
public:
    // The automatic events and their stored texts.
    enum EventKind { TicketOpened = 1, TicketClosed, TicketReopened, Added, Assigned, Transfered,
                     Deleted };
    // The text stored for an event kind; empty for any other kind.
    static const char* EventText(int kind);

    explicit CBEqHist(TableBuild build = TableBuild::Desk);

    int getCB(DATA4* table) override;
    void putCB(DATA4* table) override;
    int AddRec() override { return AppendForBuild(); }
    int Update() override { return RewriteFromBuffer(); }

    int LoadRecord(long n, CEquipHistoryRecord& record);
    // The field an event list is chosen by.
    enum class ListKey { EquipmentID, Vendor };
    // The live events whose stored `key` field (trailing blanks cut) `matches` accepts, in the
    // default order (equipment id, date, time, then record number), found in one pass over the
    // table in record order; 0 when the table cannot be opened.
    int ListEvents(ListKey key, const std::function<bool(std::string_view)>& matches,
                   std::vector<CEquipHistoryRecord>& out);
    // Goes to record n and reads it (with force 0 a current record n is not read again); 1.
    int GoToRecord(long n, int force);
    // Deletes, appends or rewrites by the record's flags; 1 when saved, 0 on failure.
    int SaveRecord(long n, CEquipHistoryRecord& record);
    // Appends one event dated now by the logged-in technician; 1 when appended.
    int AddEvent(const std::string& equipID, int kind, const std::string& desc,
                 const std::string& ticketNr, const std::string& cType, const std::string& cID,
                 const std::string& cmpntDesc, const std::string& cSerNo,
                 const std::string& vendor, const std::string& amount);

    // The record buffer; component type, ID, description and serial number in that order, each
    // kept in its own field.
    std::string szEquipID;
    std::string szTranDate;
    std::string szTranTime;
    std::string szTechID;
    std::string szEventType;
    std::string szTranDesc;
    std::string szVendor;
    std::string szAmount;
    std::string szEvaluation;
    std::string szTicketNr;
    std::string szCType;
    std::string szCID;
    std::string szCmpntDesc;
    std::string szCSerNo;
    long nRecNo = -1;

private:
    void FromRecord(const CEquipHistoryRecord& record);
    // The record buffer into `record`, flags cleared.
    void ToRecord(CEquipHistoryRecord& record) const;
};

CBEqHist& g_CBEqHist();
