// Merge value texts: every catalogue field reads the same value its table holds, and each
// display type turns it into the text merges and prints show.
#include "MergeFieldText.h"
#include "CBEQUP.h"
#include "CBLoc.h"
#include "CBTech.h"
#include "CBTick.h"
#include "CBUser.h"
#include "CBVend.h"
#include "DataTestUtil.h"
#include "FieldCaptions.h"
#include "FieldCatalog.h"
#include "MergeRecords.h"
#include "SystemSettings.h"
#include "TableSchemas.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::string Trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Appends one record whose every field holds a value of its own, so a field read from the
// wrong position shows.
void AppendDistinctRecord(DATA4* table)
{
    ASSERT_EQ(d4appendStart(table, 0), 0);
    d4blank(table);
    for (int j = 1; j <= d4numFields(table); ++j) {
        FIELD4* field = d4fieldJ(table, j);
        const std::string tag = "F" + std::to_string(j);
        switch (f4type(field)) {
        case 'D': {
            char date[9];
            std::snprintf(date, sizeof date, "2020%02d%02d", j % 12 + 1, j % 28 + 1);
            f4assign(field, date);
            break;
        }
        case 'N':
            f4assignLong(field, 10L * j);
            break;
        case 'M':
            f4memoAssign(field, ("memo " + tag).c_str());
            break;
        default:
            // One-character fields are codes and yes/no flags and the times of dates are
            // "HHMM", which the classes read as such.
            if (f4len(field) == 1)
                f4assign(field, "Y");
            else if (std::strstr(f4name(field), "TIME") || std::strstr(f4name(field), "TM")) {
                char time[5];
                std::snprintf(time, sizeof time, "%02d%02d", j % 24, j % 60);
                f4assign(field, time);
            } else
                f4assign(field, tag.c_str());
        }
    }
    ASSERT_EQ(d4append(table), 0);
    d4unlock(table);
}

class MergeFieldTextTest : public ::testing::Test
{
protected:
    DataEnvironment env;

    void SetUp() override { std::memset(&g_SystemSettings, 0, sizeof g_SystemSettings); }
    void TearDown() override
    {
        g_MergeRecords.Clear();
        std::memset(&g_SystemSettings, 0, sizeof g_SystemSettings);
    }

    // Makes a table, stores a distinct record, loads it through the record class and checks
    // that every catalogue field of the table reads the stored value.
    template<typename Table, typename Record>
    void ExpectStoredTexts(const char* name, int (*create)(const char*), char letter)
    {
        SCOPED_TRACE(name);
        const std::string path = env.dir.str() + "/" + name;
        ASSERT_EQ(create(path.c_str()), 1);
        DATA4* raw = d4open(&g_Code4(), path.c_str());
        ASSERT_NE(raw, nullptr);
        AppendDistinctRecord(raw);
        ASSERT_EQ(d4go(raw, 1), 0);

        Table table;
        Record record;
        ASSERT_EQ(table.LoadRecord(1, record), 1);
        const std::vector<std::string> texts = StoredFieldTexts(record);
        ASSERT_EQ(static_cast<int>(texts.size()), d4numFields(raw));
        int checked = 0;
        for (int i = 0; i < kFieldCatalogEntries; ++i) {
            const FieldCatalogEntry& e = g_FieldCatalog[i];
            if (e.tableLetter != letter || e.valueSource == 0)
                continue;
            FIELD4* field = d4fieldJ(raw, e.valueSource);
            const std::string stored
                = Trimmed(f4type(field) == 'M' ? f4memoView(field)
                                               : std::string_view(f4ptr(field), f4len(field)));
            EXPECT_EQ(Trimmed(texts[e.valueSource - 1]), stored) << e.id << " " << f4name(field);
            ++checked;
        }
        EXPECT_GT(checked, 0);
        table.Close();
        d4close(raw);
    }
};

TEST_F(MergeFieldTextTest, EveryCatalogueFieldReadsWhatItsTableHolds)
{
    ExpectStoredTexts<CBTick, CTicketRecord>("CBTICK", CreateCBTICK, 'T');
    ExpectStoredTexts<CBUser, CUserRecord>("CBUSER", CreateCBUSER, 'U');
    ExpectStoredTexts<CBLoc, CLocationRecord>("CBLOC", CreateCBLOC, 'L');
    ExpectStoredTexts<CBTech, CTechnicianRecord>("CBTECH", CreateCBTECH, 'H');
    ExpectStoredTexts<CBVend, CVendorRecord>("CBVEND", CreateCBVEND, 'V');
    ExpectStoredTexts<CBEQUP, CEquipmentRecord>("CBEQUP", CreateCBEQUP, 'E');
}

TEST_F(MergeFieldTextTest, EachDisplayTypeFormatsItsValue)
{
    g_SystemSettings.aPriorities[1].cCode = '2';
    std::strcpy(g_SystemSettings.aPriorities[1].szDescription, "Urgent");
    g_SystemSettings.aTicketStatuses[3].cLetter = 'H';
    std::strcpy(g_SystemSettings.aTicketStatuses[3].szDescription, "On hold");
    g_SystemSettings.aUserStatuses[0].cLetter = 'H';
    std::strcpy(g_SystemSettings.aUserStatuses[0].szDescription, "Hourly");
    g_SystemSettings.aUserStatuses[10].cLetter = 'X'; // past the ten entries searched
    std::strcpy(g_SystemSettings.aUserStatuses[10].szDescription, "Beyond");
    SetMergeOrganisationName("Acme Help");

    CTicketRecord ticket;
    ticket.strTicketNr = "000042";
    ticket.dtIn = COleDateTime(2020, 3, 5, 9, 7, 0);
    ticket.dtOut = COleDateTime(2020, 3, 6, 10, 9, 0);
    ticket.strPriority = "2";
    ticket.strStatus = "H";
    ticket.nTimeSpent = 3725;
    ticket.strProblem = std::string(300, 'p');
    ticket.udf.UDFC[0] = "Y";
    CUserRecord user;
    user.strStatus = "X";
    user.strPriority = "9";
    CLocationRecord location;
    location.billing.nTimeUsed = 125;
    location.strStatus = "H";

    // Nothing shows before the records are set.
    EXPECT_EQ(GetFieldCaption(1001, 0), "");
    EXPECT_EQ(GetFieldCaption(1201, 0), "");
    g_MergeRecords.pTicket = &ticket;
    g_MergeRecords.pUser = &user;
    g_MergeRecords.pLocation = &location;

    const std::pair<int, std::string> cases[] = {
        {1001, "000042"},
        {1014, "March 5, 2020"},
        {1015, "3/5/2020"},
        {1024, "09:07"},
        {1025, "10:09"},
        {1019, ""}, // no review date
        {1020, ""},
        {1004, "Urgent"},
        {1006, "On hold"},
        {1027, "1:02:05"},
        {1026, "  1D 01H 02M"},
        {1028, std::string(300, 'p')},
        {1046, "Y"},
        {1212, ""}, // "X" is the eleventh entry
        {1210, ""}, // no such priority
        {1150, "125"},
        {1118, ""}, // the location list has no "H"
        {1700, "Acme Help"},
        {1300, ""}, // no merge technician
        {9998, ""},
    };
    for (const auto& [id, text] : cases)
        EXPECT_EQ(GetFieldCaption(id, 0), text) << id;
    EXPECT_EQ(GetFieldCaption(1702, 0).size(), 5u);
    SetMergeOrganisationName("");
}

} // namespace
