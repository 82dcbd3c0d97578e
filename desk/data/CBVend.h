// The vendors table CBVEND: a vendor is found by its name. Records move between the table,
// the record buffer and the full and short in-memory forms.
#pragma once

#include "CCBase.h"
#include "CDeskHelpers.h"
#include "CUdfValues.h"

#include <array>
#include <string>

struct CVendorRecord
{
    std::string strName; // 1
    std::string strVendorID;
    std::string strAddress1;
    std::string strAddress2;
    std::string strCity;
    std::string strState;
    std::string strZip;
    std::string strContact;
    std::string strPhone;
    std::string strPhoneExt;
    std::string strStatus;
    std::string strComment;
    std::string strProduct; // 13
    int bSales = 0; // 14-18: 1 for "Y" or "y"
    int bLeasing = 0;
    int bMaint = 0;
    int bRepair = 0;
    int bMaker = 0;
    CUdfValues udf; // 19-32
    std::array<std::string, 3> strAttach; // 33-35
    int bNew = 0;
    int bChanged = 0;
    int bDeleted = 0;
    long nRecNo = 0;
};

struct CVendorSummary
{
    std::string strName;
    std::string strVendorID;
    std::string strCity;
    std::string strState;
    std::string strZip;
    std::string strContact;
    std::string strPhone;
    std::string strPhoneExt;
    std::string strStatus;
    std::string strComment;
    int bSales = 0;
    int bLeasing = 0;
    int bMaint = 0;
    int bRepair = 0;
    int bMaker = 0;
    CUdfValues udf; // only the seven texts are filled
    int bNew = 0;
    int bChanged = 0;
    int bDeleted = 0;
    long nRecNo = 0;
};

class CBVend : public CCBase, public CDeskHelpers
{
public:
    static constexpr int kFieldCount = 35;

    CBVend();
    ~CBVend() override;

    int getCB(DATA4* table) override;
    void putCB(DATA4* table) override;
    int AddRec() override { return AppendFromBuffer(); }
    int Update() override { return RewriteFromBuffer(); }

    int LoadRecord(long n, CVendorRecord& record);
    // 1 when written (or nothing to write), 0 when the write failed.
    int SaveRecord(long n, CVendorRecord& record);
    long AssignFields(DATA4* table, CVendorRecord& record);
    int AppendRecord(CVendorRecord& record);
    int RewriteRecord(CVendorRecord& record);
    // 1 when a vendor not deleted has exactly the first 30 characters of name as its name,
    // the table then on it; else 0.
    int FindName(const std::string& name);
    long GetRecNo(const std::string& name);
    int LoadSummary(long n, CVendorSummary& summary);

    // A yes/no field: 1 for a first character "Y" or "y"; stored as "Y" or "N".
    static int FlagFromText(const std::string& text);
    static const char* FlagText(int flag);

    const std::string& Slot(int n) const { return m_Buffer.at(static_cast<size_t>(n - 1)); }
    std::string& Slot(int n) { return m_Buffer.at(static_cast<size_t>(n - 1)); }

private:
    // Reads the current record into a copy laid out like the buffer; the record number.
    long ReadSummaryFields(std::array<std::string, kFieldCount>& copy);

    std::array<std::string, kFieldCount> m_Buffer;
};

CBVend& g_CBVend();
