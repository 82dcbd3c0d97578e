// A whole data directory for the maintenance runs' tests: every record table made by the
// system's creators, the settings block with equipment, history and simple billing on, a
// solution-tree file, and a logged-in supervisor.
#pragma once

#include "BackupSlots.h"
#include "SyncTestUtil.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class MaintenanceDir : public SyncEnvironment
{
public:
    MaintenanceDir()
    {
        g_SystemSettings.bUseEquipment = 1;
        g_SystemSettings.bUseEquipmentHistory = 1;
        g_SystemSettings.bSimpleBilling = 1;
        for (const MaintainedTable& table : MaintainedTables())
            EXPECT_EQ(table.create((dir / table.szName).c_str()), 1) << table.szName;
        EXPECT_EQ(g_SettingsFile().Write(), 1);
        std::ofstream(dir / "TREEFILE.KBT") << "tree";
        std::snprintf(g_szCurTechID, sizeof g_szCurTechID, "SUP");
    }

    // One field of every record in record order, without its blanks; deleted records too when
    // asked.
    std::vector<std::string> Column(const std::string& table, const char* field,
                                    bool withDeleted = false)
    {
        CODE4 c4;
        DATA4* d4 = d4open(&c4, (dir / table).c_str());
        std::vector<std::string> values;
        if (!d4)
            return values;
        for (int rc = d4top(d4); rc == r4success; rc = d4skip(d4, 1)) {
            if (d4deleted(d4) && !withDeleted)
                continue;
            FIELD4* f = d4field(d4, field);
            std::string text(f4type(f) == 'M' ? f4memoView(f) : std::string_view(f4str(f)));
            while (!text.empty() && text.back() == ' ')
                text.pop_back();
            text.erase(0,
                       text.find_first_not_of(' ') == std::string::npos
                           ? text.size()
                           : text.find_first_not_of(' '));
            values.push_back(text);
        }
        return values;
    }

    // The names of the files in a folder, sorted.
    static std::vector<std::string> Files(const std::filesystem::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.is_regular_file())
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};
