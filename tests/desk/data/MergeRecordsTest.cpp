// The merge records: every pointer let go at once.
#include "CBLoc.h"
#include "CBTech.h"
#include "CBUser.h"
#include "CBVend.h"
#include "MergeRecords.h"

#include <gtest/gtest.h>

namespace {

// Points six members of the global g_MergeRecords at records on the stack and expects Clear to
// null each of them; since the records are not heap objects, Clear must not delete them.
TEST(MergeRecordsTest, ClearLetsGoOfEveryRecord)
{
    CUserRecord user;
    CLocationRecord location;
    CVendorRecord vendor;
    CTechnicianRecord tech;
    g_MergeRecords.pUser = &user;
    g_MergeRecords.pLocation = &location;
    g_MergeRecords.pVendor = &vendor;
    g_MergeRecords.pTechnician = &tech;
    // These casts merely supply a non-null address, and nothing reads through them.
    g_MergeRecords.pTicket = reinterpret_cast<CTicketRecord*>(&user);
    g_MergeRecords.pEquipment = reinterpret_cast<CEquipmentRecord*>(&user);
    g_MergeRecords.Clear();
    EXPECT_EQ(g_MergeRecords.pTicket, nullptr);
    EXPECT_EQ(g_MergeRecords.pUser, nullptr);
    EXPECT_EQ(g_MergeRecords.pLocation, nullptr);
    EXPECT_EQ(g_MergeRecords.pEquipment, nullptr);
    EXPECT_EQ(g_MergeRecords.pVendor, nullptr);
    EXPECT_EQ(g_MergeRecords.pTechnician, nullptr);
}

} // namespace
