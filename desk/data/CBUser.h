// The users table CBUSER: a user is found by name. Records move between the table, the record
// buffer, the full and short in-memory forms and the rows of the user cache.
#pragma once

#include "CCBase.h"
#include "CDeskHelpers.h"
#include "CUdfValues.h"
#include "FixedText.h"

#include <array>
#include <string>

struct CProductPair
{
    std::string strProduct;
    std::string strSerialNr;
    bool operator==(const CProductPair&) const = default;
};

struct CUserRecord
{
    std::string strName; // 1
    std::string strUserKey;
    std::string strUserNumber;
    std::string strTitle;
    std::string strLocation;
    std::string strRoomNumber;
    std::string strPhone;
    std::string strPhoneExt;
    std::string strStatus;
    std::string strPriority; // 10
    std::array<CProductPair, 6> products; // 11-22
    std::string strComment; // 23
    std::string strUserID;
    std::string strEMailAddr;
    std::string strFaxPhone; // 26
    CUdfValues udf; // 27-40
    std::string strMap; // 41
    std::string strMapX;
    std::string strMapY;
    std::string strCompany;
    std::string strAddress1;
    std::string strAddress2;
    std::string strCity;
    std::string strState;
    std::string strZip;
    std::string strCountry;
    std::string strWebPW;
    std::string strIPAddr;
    std::string strConnection;
    std::string strWallOutlet;
    std::string strHub;
    std::string strPhoto;
    std::array<std::string, 3> strAttach; // 57-59
    int bNew = 0;
    int bChanged = 0;
    int bDeleted = 0;
    long nRecNo = 0;
};

struct CUserSummary
{
    std::string strName;
    std::string strUserKey;
    std::string strUserNumber;
    std::string strTitle;
    std::string strLocation;
    std::string strPhone;
    std::string strPhoneExt;
    std::string strStatus;
    std::string strPriority;
    std::string strComment;
    std::string strUserID;
    std::string strEMailAddr;
    std::string strFaxPhone;
    CUdfValues udf; // only the seven texts are filled
    std::string strCompany;
    int bNew = 0;
    int bChanged = 0;
    int bDeleted = 0;
    long nRecNo = 0;
};

// One row of the user cache.
struct UserListEntry
{
    char szName[31];
    char szKey[31];
    char szNumber[7];
    char szTitle[51];
    char szLocation[31];
    char szPhone[21];
    char szExt[6];
    char szStatus[2];
    char szPriority[2];
    char szComment[51];
    char szUserID[11];
    char szEMail[41];
    char szUDFS[7][21];
    char szUDFD[3][9]; // "YYYYMMDD" or empty
    char szUDFL[2][21];
    char szUDFC[2][2];
    char szCompany[51];
    char szCity[21];
    char szState[6];
    char szZip[11];
    int nRecNo;
};

class CBUser : public CCBase, public CDeskHelpers
{
public:
    static constexpr int kFieldCount = 59;

    CBUser();
    ~CBUser() override;

    int getCB(DATA4* table) override;
    void putCB(DATA4* table) override;
    int AddRec() override { return AppendFromBuffer(); }
    int Update() override { return RewriteFromBuffer(); }

    int LoadRecord(long n, CUserRecord& record);
    // 1 when written (or nothing was to be written), 0 when the write failed.
    int SaveRecord(long n, CUserRecord& record);
    long AssignFields(DATA4* table, CUserRecord& record);
    int AppendRecord(CUserRecord& record);
    int RewriteRecord(CUserRecord& record);
    // 1 when a user not deleted has exactly the first 30 characters of name as its name, the
    // table then on it; else 0. No refresh: FindAndLoad refreshes first.
    int FindName(const std::string& name);
    int FindAndLoad(const std::string& name, CUserRecord& record);
    int IsDeleted(long n);
    int LoadSummary(long n, CUserSummary& summary);
    // The next live user of the current order into the entry; its record number, -1 at the
    // end.
    long ReadNextSummary(UserListEntry& entry, int next);
    void FillListEntry(UserListEntry& entry);
    // Key search on the text of the buffer's first slot in the selected tag: 0 with the
    // record in the buffer, -1 when none.
    int FindNext(int next);
    int SeekKey(DATA4* table);

    const std::string& Slot(int n) const { return m_Buffer.at(static_cast<size_t>(n - 1)); }
    std::string& Slot(int n) { return m_Buffer.at(static_cast<size_t>(n - 1)); }
    int BufferDeleted() const { return m_bDeleted; }
    long BufferRecNo() const { return m_nRecNo; }

protected:
    std::array<std::string, kFieldCount> m_Buffer;
    int m_bDeleted = 0;
    long m_nRecNo = 0;
};

CBUser& g_CBUser();
