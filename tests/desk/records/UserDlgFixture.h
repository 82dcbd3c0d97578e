// The User dialog's tests share a fixture directory with every record table, all rights for
// level 0, "Location not Required" on, one location "HQ", and a location picker answered by the
// test.
#pragma once

#include "CSettingsFile.h"
#include "CUserDlg.h"
#include "SearchFixture.h"
#include "SearchOpeners.h"
#include "SystemSettings.h"

#include <functional>
#include <vector>

// Answers the location picker instead of the Search dialog.
class PickingUserDlg : public CUserDlg
{
public:
    using CUserDlg::CUserDlg;
    std::string RunLocationPicker() override
    {
        ++pickerRuns;
        return answer;
    }
    std::string answer;
    int pickerRuns = 0;
};

// Stands in for the location dialog while it lives: records what it is asked to open.
struct RecordingLocationOpener
{
    RecordingLocationOpener()
    {
        RegisterSearchOpener(SearchKind::Locations,
                             [this](QWidget*, const SearchOpenRequest& request) {
                                 requests.push_back(request);
                                 return IDOK;
                             });
    }
    ~RecordingLocationOpener() { RegisterSearchOpener(SearchKind::Locations, {}); }
    RecordingLocationOpener(const RecordingLocationOpener&) = delete;
    RecordingLocationOpener& operator=(const RecordingLocationOpener&) = delete;

    std::vector<SearchOpenRequest> requests;
};

class UserDlgFixture : public SearchFixture
{
protected:
    void SetUp() override
    {
        SearchFixture::SetUp();
        g_nCurSecurityLevel = 0; // the new block's level 0 holds every right
        g_SystemSettings.bLocationNotRequired = 1;
        WriteSettings();
        AppendRows("CBLOC", 1, [](int) {
            return FieldValues {{"LOCATIONID", "HQ"}, {"PHONE", "555-0100"}};
        });
    }
    // The lists' fillers read the settings block again, so switches go to the file too.
    static void WriteSettings() { ASSERT_EQ(g_SettingsFile().Write(), 1); }
    void TearDown() override
    {
        g_nCurSecurityLevel = -1;
        SearchFixture::TearDown();
    }

    void AddUsers(const std::vector<FieldValues>& rows,
                  const std::function<bool(int)>& deleted = {})
    {
        AppendRows(
            "CBUSER", int(rows.size()), [&](int i) { return rows[size_t(i)]; }, deleted);
    }
    static std::vector<CUserRecord> StoredUsers()
    {
        std::vector<CUserRecord> users;
        for (long n = 1;; ++n) {
            CUserRecord record;
            if (!g_CBUser().LoadRecord(n, record))
                break;
            users.push_back(record);
        }
        return users;
    }
};

