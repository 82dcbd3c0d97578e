// The Technician dialog's tests share a fixture directory with every record table and the counter
// table, named security levels, and a logged-in technician whose level and rights a test sets.
#pragma once

#include "CBTech.h"
#include "CFieldLabel.h"
#include "CLoginDlg.h"
#include "CPasswordEdit.h"
#include "CSettingsFile.h"
#include "CTechnicianDlg.h"
#include "CTechnicianPages.h"
#include "SearchFixture.h"
#include "SyncTestUtil.h"
#include "SystemSettings.h"

#include <QComboBox>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class TechnicianDlgFixture : public SearchFixture
{
protected:
    void SetUp() override
    {
        SearchFixture::SetUp();
        for (int level = 0; level < 10; ++level)
            std::snprintf(g_SystemSettings.aSecurityLevels[level].szName,
                          sizeof g_SystemSettings.aSecurityLevels[level].szName, "Level %d", level);
        LogIn("BOSS", 0);
    }
    void TearDown() override
    {
        g_bEditFieldNames = 0;
        g_nCurSecurityLevel = -1;
        g_szCurTechID[0] = '\0';
        SearchFixture::TearDown();
    }
    // The lists' fillers read the settings block again, so changes go to the file too.
    static void WriteSettings() { ASSERT_EQ(g_SettingsFile().Write(), 1); }
    // `id` logged in at `level`, which holds the rights to edit and, when asked, delete
    // technicians.
    static void LogIn(const char* id, int level, bool deleteRight = true)
    {
        std::snprintf(g_szCurTechID, sizeof g_szCurTechID, "%s", id);
        g_nCurSecurityLevel = level;
        auto& rights = g_SystemSettings.aSecurityLevels[level].abRights;
        rights[CTechnicianDlg::kRightEditTechnician] = 1;
        rights[CTechnicianDlg::kRightDeleteTechnician] = deleteRight ? 1 : 0;
        WriteSettings();
    }

    static void SetRight(int right, bool on)
    {
        g_SystemSettings.aSecurityLevels[g_nCurSecurityLevel].abRights[right] = on ? 1 : 0;
        WriteSettings();
    }

    // Appends an active technician with the password at the level; its record number.
    static long AddTechnician(const std::string& id, const std::string& password, int level,
                              CTechnicianRecord record = {})
    {
        record.strHelpDeskID = id;
        if (record.strName.empty())
            record.strName = "Tech " + id;
        if (record.strStatus.empty())
            record.strStatus = "A";
        record.strPW = EncodeTechPassword(id, password, level);
        record.bNew = 1;
        EXPECT_EQ(g_CBTech().AppendRecord(record), 0);
        return record.nRecNo;
    }
    static CTechnicianRecord Stored(long recNo)
    {
        CTechnicianRecord record;
        EXPECT_EQ(g_CBTech().LoadRecord(recNo, record), 1) << recNo;
        return record;
    }
    static std::vector<CTechnicianRecord> StoredTechnicians()
    {
        std::vector<CTechnicianRecord> all;
        for (long n = 1;; ++n) {
            CTechnicianRecord record;
            if (!g_CBTech().LoadRecord(n, record))
                break;
            all.push_back(record);
        }
        return all;
    }
    // The counter table's count records (type 100) of a technician.
    int CountRecords(const std::string& id) const
    {
        int count = 0;
        for (const SyncRecord& r : ReadSyncRecords(env.dir.str()))
            if (r.type == 100 && r.key == id)
                ++count;
        return count;
    }

    // A stored technician opened for editing.
    static std::unique_ptr<CTechnicianDlg> OpenStored(long recNo)
    {
        auto dlg = std::make_unique<CTechnicianDlg>(0, QString(), 0, -1);
        dlg->m_nRecordNumber = static_cast<int>(recNo);
        EXPECT_TRUE(dlg->InitDialog());
        return dlg;
    }
    // A new technician with the id, opened; a copy of the record at `source` when given.
    static std::unique_ptr<CTechnicianDlg> OpenNew(const QString& id, long source = -1)
    {
        auto dlg
            = std::make_unique<CTechnicianDlg>(1, id, source > 0 ? 1 : 0, static_cast<int>(source));
        EXPECT_TRUE(dlg->InitDialog());
        return dlg;
    }

    static CTechnicianIdentificationDlg& Identification(CTechnicianDlg& dlg)
    {
        return *dlg.IdentificationPage();
    }
    static QComboBox* Levels(CTechnicianDlg& dlg)
    {
        return Identification(dlg).Item<QComboBox>(
            CTechnicianIdentificationDlg::IDC_SECURITY_LEVEL);
    }
    static CPasswordEdit* Password(CTechnicianDlg& dlg)
    {
        return Identification(dlg).PasswordEdit();
    }
    static void ChooseLevel(CTechnicianDlg& dlg, int level)
    {
        QComboBox* levels = Levels(dlg);
        levels->setCurrentIndex(levels->findData(level));
        ASSERT_GE(levels->currentIndex(), 0) << level;
    }
    static std::vector<int> OfferedLevels(CTechnicianDlg& dlg)
    {
        std::vector<int> levels;
        for (int i = 0; i < Levels(dlg)->count(); ++i)
            levels.push_back(Levels(dlg)->itemData(i).toInt());
        return levels;
    }
};
