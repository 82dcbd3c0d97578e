// The locations table CBLOC: a location is found by its id. Records move between the table,
// the record buffer, the full and short in-memory forms and the rows of the location cache;
// the billing account of a location is kept in minutes.
#pragma once

#include "CBUser.h"
#include "CCBase.h"
#include "CDeskHelpers.h"
#include "CUdfValues.h"

#include <array>
#include <string>

struct CLocationBilling
{
    // Texts empty, numbers 0, dates null.
    CLocationBilling();
    ~CLocationBilling();

    std::string strBillType; // BILLTYPE
    long nTaxRate = 0; // TAX_RATE
    long nTimeUsed = 0; // TIMEUSED, minutes
    std::string strChargedBy; // CHARGED_BY: "H" by the hour, "M" by the minute
    long nMinTime = 0; // MIN_TIME
    long nFreeIncdn = 0; // FREE_INCDN
    long nTBegBal = 0; // TBEG_BAL
    long nTCurBal = 0; // TCUR_BAL, minutes
    std::string strBillgRate; // BILLGRATE, the rate as shown
    long nDBegBal = 0; // DBEG_BAL
    long nDCurBal = 0; // DCUR_BAL
    long nBillgRate = 0; // BILLG_RATE
    COleDateTime dtStart; // START_DT
    COleDateTime dtEnd; // END_DT

    bool operator==(const CLocationBilling&) const = default;
};

struct CLocationRecord
{
    ~CLocationRecord();

    std::string strLocationID; // 1
    std::string strLocKey;
    std::string strCompany;
    std::string strAddress1;
    std::string strAddress2;
    std::string strCity;
    std::string strState;
    std::string strZip;
    std::string strCountry;
    std::string strContact;
    std::string strPhone;
    std::string strPhoneExt; // 12
    int bLocSupport = 0; // 13 LOCSUPRT
    std::string strHelpTech; // 14
    int bRmNrUsed = 0; // 15 RMNRUSED
    std::string strStatus; // 17
    std::string strPriority; // 16
    std::array<CProductPair, 6> products; // 18-29
    std::string strComment; // 30
    CUdfValues udf; // 31-44
    std::string strMap; // 45
    std::string strMapX;
    std::string strMapY;
    std::string strWebPW; // 48
    CLocationBilling billing; // 49-62
    std::array<std::string, 3> strAttach; // 63-65
    int bNew = 0;
    int bChanged = 0;
    int bDeleted = 0;
    long nRecNo = 0;
};

struct CLocationSummary
{
    std::string strLocationID;
    std::string strLocKey;
    std::string strCompany;
    std::string strCity;
    std::string strState;
    std::string strZip;
    std::string strContact;
    std::string strPhone;
    std::string strPhoneExt;
    int bLocSupport = 0;
    std::string strHelpTech;
    int bRmNrUsed = 0;
    std::string strPriority;
    std::string strStatus;
    std::string strComment;
    CUdfValues udf; // only the seven texts are filled
    int bNew = 0;
    int bChanged = 0;
    int bDeleted = 0;
    long nRecNo = 0;
};

// One row of the location cache.
struct LocationListEntry
{
    char szID[31];
    char szKey[31];
    char szCompany[51];
    char szCity[21];
    char szState[6];
    char szZip[11];
    char szContact[31];
    char szPhone[21];
    char szExt[6];
    char szHelpTech[5];
    char szPriority[2];
    char szStatus[2];
    char szComment[51];
    char szUDFS[7][21];
    char szUDFD[3][9]; // "YYYYMMDD" or empty
    char szUDFL[2][21];
    char szUDFC[2][2];
    int nRecNo;
};

class CBLoc : public CCBase, public CDeskHelpers
{
public:
    static constexpr int kFieldCount = 65;

    CBLoc();
    ~CBLoc() override;

    int getCB(DATA4* table) override;
    void putCB(DATA4* table) override;
    int AddRec() override { return AppendFromBuffer(); }
    int Update() override { return RewriteFromBuffer(); }

    int LoadRecord(long n, CLocationRecord& record);
    int SaveRecord(long n, CLocationRecord& record);
    // SaveRecord for the Location dialog: a stored record is rewritten under its lock with its
    // time used and four balances as stored now, so that charges and adjustments made since it
    // was read are kept; the record takes the stored numbers. 1 when written, else 0.
    int SaveKeepingBilling(CLocationRecord& record);
    long AssignFields(DATA4* table, CLocationRecord& record);
    int AppendRecord(CLocationRecord& record);
    int RewriteRecord(CLocationRecord& record);
    // 1 when a location not deleted has exactly the first 30 characters of id as its id, the
    // table then on it; else 0.
    int FindID(const std::string& id);
    // Refreshes, puts the id into the buffer and searches it in the selected tag; 1 when a
    // location has exactly this id, else 0 after "Record not found" when showMessage is 1.
    int Exists(const std::string& id, int showMessage);
    int FindAndLoad(const std::string& id, CLocationRecord& record);
    int LoadSummary(long n, CLocationSummary& summary);
    long ReadNextListEntry(LocationListEntry& entry, int next);
    void FillListEntry(LocationListEntry& entry);

    // Sets the current balance of record n to newBalance under the record's lock, leaving its
    // other fields as stored; 1 when written, else 0 and nothing written.
    int UpdateBalance(long n, long newBalance);
    // Charges the whole minutes of the worked seconds to the location of the record: under
    // the record's lock, the stored time used goes up and the stored current balance down by
    // them, and the record's billing takes the stored result. 1 when written, else 0.
    int ChargeMinutes(CLocationRecord& record, long seconds);
    // Adds `change` minutes to the current balance as stored now, under the record's lock, so
    // that a charge another desk made meanwhile is kept; the record's billing takes the stored
    // result. 1 when written, else 0 and nothing written.
    int AdjustBalance(CLocationRecord& record, long change);

    static int FlagFromText(const std::string& text);
    static const char* FlagText(int flag);
    static bool IsNumberField(int n);

    // The record buffer by field position: texts right-trimmed, dates "YYYYMMDD" or empty,
    // numbers in Number().
    const std::string& Slot(int n) const { return m_Buffer.at(static_cast<size_t>(n - 1)); }
    std::string& Slot(int n) { return m_Buffer.at(static_cast<size_t>(n - 1)); }
    long Number(int n) const { return m_Numbers.at(static_cast<size_t>(n - 1)); }
    long& Number(int n) { return m_Numbers.at(static_cast<size_t>(n - 1)); }
    int BufferDeleted() const { return m_bDeleted; }
    long BufferRecNo() const { return m_nRecNo; }

protected:
    // Goes to record n under its lock, read afresh; false (nothing held) when it cannot.
    bool LockRecord(long n);
    // Writes the record LockRecord holds and lets it go; 1 when written.
    int WriteLocked();

    std::array<std::string, kFieldCount> m_Buffer;
    std::array<long, kFieldCount> m_Numbers {};
    int m_bDeleted = 0;
    long m_nRecNo = 0;
};

CBLoc& g_CBLoc();
