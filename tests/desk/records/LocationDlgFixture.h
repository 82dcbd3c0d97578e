// The Location dialog's tests share a fixture directory with every record table, all rights for
// level 0, and the page switches off unless a test turns them on.
#pragma once

#include "CBLoc.h"
#include "CBTRANS.h"
#include "CFieldLabel.h"
#include "CLocationDlg.h"
#include "CLocationEquipmentDlg.h"
#include "CSettingsFile.h"
#include "EquipmentDialogOpener.h"
#include "SearchFixture.h"
#include "SystemSettings.h"

#include <memory>
#include <vector>

class LocationDlgFixture : public SearchFixture
{
protected:
    void SetUp() override
    {
        SearchFixture::SetUp();
        g_nCurSecurityLevel = 0; // the new block's level 0 holds every right
        WriteSettings();
    }
    void TearDown() override
    {
        g_bEditFieldNames = 0;
        g_nCurSecurityLevel = -1;
        RegisterEquipmentDialogOpener({});
        CLocationEquipmentDlg::Sort() = {};
        g_CBTRANS().Close();
        SearchFixture::TearDown();
    }
    // The lists' fillers read the settings block again, so switches go to the file too.
    static void WriteSettings() { ASSERT_EQ(g_SettingsFile().Write(), 1); }
    static void SetRight(int right, uint8_t value)
    {
        g_SystemSettings.aSecurityLevels[0].abRights[right] = value;
        WriteSettings();
    }

    // Appends a location; its record number.
    static long AddLocation(CLocationRecord record)
    {
        record.bNew = 1;
        EXPECT_EQ(g_CBLoc().AppendRecord(record), 0);
        return record.nRecNo;
    }
    // A location the status and priority lists accept as it is.
    static CLocationRecord ActiveLocation(const std::string& id)
    {
        CLocationRecord record;
        record.strLocationID = id;
        record.strStatus = "A";
        record.strPriority = "3";
        return record;
    }
    static long AddLocation(const std::string& id) { return AddLocation(ActiveLocation(id)); }
    static CLocationRecord Stored(long recNo)
    {
        CLocationRecord record;
        EXPECT_EQ(g_CBLoc().LoadRecord(recNo, record), 1) << recNo;
        return record;
    }
    static std::vector<CLocationRecord> StoredLocations()
    {
        std::vector<CLocationRecord> all;
        for (long n = 1;; ++n) {
            CLocationRecord record;
            if (!g_CBLoc().LoadRecord(n, record))
                break;
            all.push_back(record);
        }
        return all;
    }
    // A stored location opened for editing.
    template<class Dlg = CLocationDlg> std::unique_ptr<Dlg> OpenStored(long recNo)
    {
        auto dlg = std::make_unique<Dlg>(0, QString(), 0, -1);
        dlg->m_nRecordNumber = static_cast<int>(recNo);
        EXPECT_TRUE(dlg->InitDialog());
        return dlg;
    }
};
