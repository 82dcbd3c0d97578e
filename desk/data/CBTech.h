// The technicians table CBTECH: a technician is found by a help-desk id of up to four
// characters. Records move between the table, the record buffer and the full and short
// in-memory forms.
#pragma once

#include "CCBase.h"
#include "CDeskHelpers.h"
#include "CUdfValues.h"

#include <array>
#include <string>

struct CTechnicianRecord
{
    std::string strHelpDeskID; // 1
    std::string strName;
    std::string strLocation;
    std::string strPhone;
    std::string strPhoneExt;
    std::string strStatus;
    std::string strComment;
    std::string strPW; // the stored password code, which carries the security level
    std::string strPagerNr;
    std::string strPagerWait;
    std::string strEMailAddr; // 11
    CUdfValues udf; // 12-25
    std::string strDepartment; // 26
    std::string strPagerType;
    std::string strPagerPin;
    std::string strWebPW;
    std::array<std::string, 5> strSkill; // 30-34
    std::array<std::string, 3> strAttach; // 35-37
    int bNew = 0;
    int bChanged = 0;
    int bDeleted = 0;
    long nRecNo = 0;
};

struct CTechnicianSummary
{
    std::string strHelpDeskID;
    std::string strName;
    std::string strLocation;
    std::string strPhone;
    std::string strPhoneExt;
    std::string strStatus;
    std::string strComment;
    std::string strPW;
    std::string strEMailAddr;
    CUdfValues udf; // only the seven texts are filled
    std::string strDepartment;
    // The Search dialog's own: the open-ticket load and what the row stands for.
    int nRed = 0, nYellow = 0, nGreen = 0;
    int bTechnician = 0, bDepartment = 0, bUnassigned = 0;
    long nRecNo = 0;
    int bNew = 0;
    int bChanged = 0;
    int bDeleted = 0;
};

class CBTech : public CCBase, public CDeskHelpers
{
public:
    static constexpr int kFieldCount = 37;

    CBTech();
    ~CBTech() override;

    int getCB(DATA4* table) override;
    void putCB(DATA4* table) override;
    int AddRec() override { return AppendFromBuffer(); }
    int Update() override { return RewriteFromBuffer(); }

    int LoadRecord(long n, CTechnicianRecord& record);
    int LoadSummary(long n, CTechnicianSummary& summary);
    // Appends, rewrites or deletes the record as its flags say; 1 when written (or nothing was
    // to be written), 0 when the write failed.
    int SaveRecord(long n, CTechnicianRecord& record);
    long AssignFields(DATA4* table, CTechnicianRecord& record);
    int AppendRecord(CTechnicianRecord& record);
    int RewriteRecord(CTechnicianRecord& record);

    // 1 when a technician not deleted has exactly the first four characters of id as its id,
    // the table then on it; else 0.
    int FindID(const std::string& id);
    long GetRecNo(const std::string& id);
    int FindAndLoad(const std::string& id, CTechnicianRecord& record);
    int FindAndLoadSummary(const std::string& id, CTechnicianSummary& summary);
    // Key search on the id in the buffer's first slot: 0 with the technician in the buffer,
    // -1 when none.
    int FindNext(int next);
    // Refreshes, puts the id into the buffer and searches it; 1 when found, else 0 after
    // "Record not found" when showMessage is 1.
    int FindIntoBuffer(const std::string& id, int showMessage);
    int SeekKey(DATA4* table);

    // The record buffer: field n (from 1) right-trimmed, dates as "YYYYMMDD" or empty.
    const std::string& Slot(int n) const { return m_Buffer.at(static_cast<size_t>(n - 1)); }
    std::string& Slot(int n) { return m_Buffer.at(static_cast<size_t>(n - 1)); }

private:
    std::array<std::string, kFieldCount> m_Buffer;
};

CBTech& g_CBTech();
