/*
 * Carries billing transactions between a caller's record, one set of text buffers and the fields
 * of the table. FromRecord fills the buffers from a caller's transaction, putCB writes them to the
 * table's fields and getCB reads them back. Callers of g_CBTRANS share these buffers, so a read or
 * a save can replace what an earlier one left.
 */
#include "CBTRANS.h"

namespace {

// getCB and putCB address fields by position, counted from 1, so TRANS_REAS is 9. An entry
// inserted in the middle moves the later texts to other columns.
enum Field { TRANS_ID = 1, LOC_ID, CURDATE, CURTIME, TECH_ID, TICK_NR, TRANS_TYPE, TRANS_AMOU,
             TRANS_REAS };

} // namespace

CBTRANS::CBTRANS(TableBuild build)
{
    m_strAlias = "CBTRANS";
    m_strDefaultTag = "TRANSID";
    m_build = build;
    BuildPaths();
}

void CBTRANS::ClearBuffer()
{
    for (std::string* text : {&szTransID, &szLocID, &szCurDate, &szCurTime, &szTechID, &szTickNr,
                              &szTransType, &szTransAmou, &szTransReas})
        text->clear();
}

int CBTRANS::getCB(DATA4* table)
{
    ClearBuffer();
    szTransID = GetFieldCString(table, TRANS_ID);
    szLocID = GetFieldCString(table, LOC_ID);
    szCurDate = GetFieldCString(table, CURDATE);
    szCurTime = GetFieldCString(table, CURTIME);
    szTechID = GetFieldCString(table, TECH_ID);
    szTickNr = GetFieldCString(table, TICK_NR);
    szTransType = GetFieldCString(table, TRANS_TYPE);
    szTransAmou = GetFieldCString(table, TRANS_AMOU);
    szTransReas = GetFieldCString(table, TRANS_REAS);
    return 1;
}

void CBTRANS::putCB(DATA4* table)
{
    SetFieldCString(table, TRANS_ID, szTransID);
    SetFieldCString(table, LOC_ID, szLocID);
    SetFieldCString(table, CURDATE, szCurDate);
    SetFieldCString(table, CURTIME, szCurTime);
    SetFieldCString(table, TECH_ID, szTechID);
    SetFieldCString(table, TICK_NR, szTickNr);
    SetFieldCString(table, TRANS_TYPE, szTransType);
    SetFieldCString(table, TRANS_AMOU, szTransAmou);
    SetFieldCString(table, TRANS_REAS, szTransReas);
}

void CBTRANS::FromRecord(const CBillingTransaction& t)
{
    szTransID = t.strTransID;
    szLocID = t.strLocID;
    szCurDate = StoredDate(t.dtDateTime);
    szCurTime = StoredTime(t.dtDateTime);
    szTechID = t.strTechID;
    szTickNr = t.strTickNr;
    szTransType = t.strType;
    szTransAmou = t.strAmount;
    szTransReas = t.strReason;
}

int CBTRANS::SaveRecord(long n, CBillingTransaction& t)
{
    // The copy into the buffers is passed as a callback, so SaveByFlags decides whether and when
    // they are overwritten.
    return SaveByFlags(n, t.bNew, t.bChanged, t.bDeleted, t.nRecNo, [&] { FromRecord(t); });
}

CBTRANS& g_CBTRANS()
{
    static CBTRANS table;
    return table;
}
