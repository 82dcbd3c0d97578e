// The equipment component table CBCMPNT: the parts recorded under a piece of equipment.
#pragma once

#include "CCBase.h"
#include "CDeskHelpers.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct CComponentRecord
{
    std::string strEquipID;
    std::string strType;
    std::string strCID;
    std::string strDesc;
    std::string strSerNo;
    int bNew = 0;
    int bChanged = 0;
    int bDeleted = 0; // with changed: delete on save
    long nRecNo = -1;
};

class CBCMPNT : public CCBase, public CDeskHelpers
{
public:
    explicit CBCMPNT(TableBuild build = TableBuild::Desk);

    int getCB(DATA4* table) override;
    void putCB(DATA4* table) override;
    int AddRec() override { return AppendForBuild(); }
    int Update() override { return RewriteFromBuffer(); }

    // Record n into `record`; 0 when record n cannot be reached.
    int LoadRecord(long n, CComponentRecord& record);
    // Deletes, appends or rewrites by the record's flags; 1 when saved, 0 on failure.
    int SaveRecord(long n, CComponentRecord& record);

    // The first live component of an equipment id in the selected tag, compared exactly; 1 with
    // it in the buffer, else 0 and, when show is 1, "Record not found".
    int FindByEquipment(const std::string& equipID, int show);
    // The live components whose stored EQUIPID (trailing blanks cut) `matches` accepts, in the
    // order of tag "EQUIPNR" (equipment id, then component id, then record number), found in one
    // pass over the table in record order; 0 when the table cannot be opened.
    int ListByEquipment(const std::function<bool(std::string_view)>& matches,
                        std::vector<CComponentRecord>& out);
    // Refreshes the table and clears the buffer, record number -1.
    void ClearBuffer();

    // The record buffer.
    std::string szEquipID;
    std::string szCType;
    std::string szCID;
    std::string szCmpntDesc;
    std::string szCSerNo;
    long nRecNo = -1;
};

CBCMPNT& g_CBCMPNT();
