// The billing transaction table CBTRANS: one record per charge or adjustment of a location's
// billing balance.
#pragma once

#include "CCBase.h"
#include "CDeskHelpers.h"
#include "COleDateTime.h"

#include <string>

// One transaction as the callers fill it.
struct CBillingTransaction
{
    std::string strTransID;
    std::string strLocID;
    COleDateTime dtDateTime;
    std::string strTechID;
    std::string strTickNr;
    std::string strType;
    std::string strAmount;
    std::string strReason;
    int bNew = 0;
    int bChanged = 0;
    int bDeleted = 0; // with changed: delete on save
    long nRecNo = -1;
};

class CBTRANS : public CCBase, public CDeskHelpers
{
public:
    explicit CBTRANS(TableBuild build = TableBuild::Desk);

    int getCB(DATA4* table) override;
    void putCB(DATA4* table) override;
    int AddRec() override { return AppendForBuild(); }
    int Update() override { return RewriteFromBuffer(); }

    // Deletes, appends or rewrites the transaction as its flags ask; a transaction that is not
    // new is first positioned on record n. 1 when written (or nothing to do), 0 on failure.
    int SaveRecord(long n, CBillingTransaction& transaction);

    // The record buffer, texts right-trimmed, the date in its stored form.
    std::string szTransID;
    std::string szLocID;
    std::string szCurDate;
    std::string szCurTime;
    std::string szTechID;
    std::string szTickNr;
    std::string szTransType;
    std::string szTransAmou;
    std::string szTransReas;

private:
    void ClearBuffer();
    void FromRecord(const CBillingTransaction& transaction);
};

CBTRANS& g_CBTRANS();
