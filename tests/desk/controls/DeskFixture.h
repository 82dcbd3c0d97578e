// A data directory for the login and the start-up: every record table, the settings block, a
// few technicians, and a private settings store and bus folder, so that nothing of the real
// user is read or written.
#pragma once

#include "CBSync.h"
#include "CBTech.h"
#include "CLoginDlg.h"
#include "CPathSettings.h"
#include "CRegistryKey.h"
#include "CSettingsFile.h"
#include "DataTestUtil.h"
#include "SystemSettings.h"
#include "TableSchemas.h"

#include <gtest/gtest.h>

#include <string>

struct FixtureTech
{
    const char* id;
    const char* password; // null: no password code at all
    int level;
    const char* department = "";
};

// Technicians of the fixture: JD (password "secret", level 2), AL (empty password, level 5),
// NP (no code, level 9).
inline const FixtureTech kFixtureTechs[] = {
    {"JD", "secret", 2, "IT"},
    {"AL", "", 5, "SALES"},
    {"NP", nullptr, 9},
};

// Builds the tables and the settings block in `dir`.
inline void BuildDataDirectory(const std::string& dir)
{
    const auto at = [&](const char* name) { return dir + "/" + name; };
    ASSERT_EQ(CreateCBTICK(at("CBTICK").c_str()), 1);
    ASSERT_EQ(CreateCBTECH(at("CBTECH").c_str()), 1);
    ASSERT_EQ(CreateCBUSER(at("CBUSER").c_str()), 1);
    ASSERT_EQ(CreateCBLOC(at("CBLOC").c_str()), 1);
    ASSERT_EQ(CreateCBTRANS(at("CBTRANS").c_str()), 1);
    SetNewSettingsDefaults(g_SystemSettings);
    ASSERT_EQ(g_SettingsFile().Write(), 1);
    CBTech tech;
    for (const FixtureTech& t : kFixtureTechs) {
        CTechnicianRecord record;
        record.strHelpDeskID = t.id;
        record.strName = std::string("Tech ") + t.id;
        record.strDepartment = t.department;
        if (t.password)
            record.strPW = EncodeTechPassword(t.id, t.password, t.level);
        record.bNew = 1;
        tech.SaveRecord(0, record);
    }
    tech.Close();
}

// The technicians the counter table marks online, comma-separated.
inline std::string OnlineList()
{
    std::string ids;
    g_CBSync().GetOnlineList(ids, ",");
    return ids;
}

class DeskFixture : public ::testing::Test
{
protected:
    DataEnvironment env;
    qvtest::TempDir store; // settings store, old INI file, bus folder
    std::string dataDir = env.dir.str();

    DeskFixture()
    {
        SetRegistryFolder(store.str());
        CPathSettings::SetOldIniFile(store / "Quorvane.ini");
    }
    ~DeskFixture() override
    {
        SetRegistryFolder(""); // a later session's private folder is not overruled
        g_CBSync().Close();
        g_CBTech().CloseTable();
        g_szCurTechID[0] = g_szCurDept[0] = '\0';
        g_nCurSecurityLevel = -1;
    }
    void SetUp() override { BuildDataDirectory(dataDir); }

    // Connection settings as the path-settings program writes them.
    void AddSetting(int n, const char* title, const std::string& path, const char* login,
                    unsigned options)
    {
        CPathSettings settings;
        settings.Load();
        settings.AddSetting(n, title, path, login, "", "", "", options & kSettingRemember,
                            options & kSettingClientServer, options & kSettingDefault,
                            options & kSettingBit0);
        settings.Save();
    }
};
