// The records whose values a mail merge or a print shows: the merge and print code points the
// matching pointer at the record before it asks for field values, and clears it afterwards.
#pragma once

struct CTicketRecord;
struct CUserRecord;
struct CLocationRecord;
struct CEquipmentRecord;
struct CVendorRecord;
struct CTechnicianRecord;

struct MergeRecords
{
    CTicketRecord* pTicket = nullptr;
    CUserRecord* pUser = nullptr;
    CLocationRecord* pLocation = nullptr;
    CEquipmentRecord* pEquipment = nullptr;
    CVendorRecord* pVendor = nullptr;
    CTechnicianRecord* pTechnician = nullptr;

    void Clear() { *this = MergeRecords(); }
};

// Plain pointers, set up before any code runs.
extern MergeRecords g_MergeRecords;
