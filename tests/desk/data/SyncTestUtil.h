// A data directory for the counter table's tests: the record tables made by the system's own
// creators, a settings block, and the counter table's engine context and object pointed at it.
#pragma once

#include "CBSync.h"
#include "CSettingsFile.h"
#include "DataTestUtil.h"
#include "EngineContext.h"
#include "SystemSettings.h"
#include "TableSchemas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Points the data directory and the counter table's context and object at `folder`, as the
// login does.
inline void UseSyncFolder(const std::string& folder, int lockWaitMs = 30000)
{
    DataEnvironment::SetFolder(g_szDataDir, folder);
    CODE4& c4 = g_Code4Sync();
    g_CBSync().Close();
    code4initUndo(&c4);
    code4initLow(&c4);
    c4.lockWaitMs = lockWaitMs;
    g_CBSync().SetFolder(folder);
}

class SyncEnvironment : public DataEnvironment
{
public:
    SyncEnvironment()
    {
        std::memset(&g_SystemSettings, 0, sizeof g_SystemSettings);
        SetNewSettingsDefaults(g_SystemSettings);
        UseSyncFolder(dir.str(), 5000);
    }
    ~SyncEnvironment()
    {
        g_CBSync().Close();
        code4initUndo(&g_Code4Sync());
        std::memset(&g_SystemSettings, 0, sizeof g_SystemSettings);
        g_szCurTechID[0] = '\0';
    }
    SyncEnvironment(const SyncEnvironment&) = delete;
    SyncEnvironment& operator=(const SyncEnvironment&) = delete;

    // Every record table a resync reads, empty, and the settings block as it stands.
    void MakeDataDirectory()
    {
        for (auto [name, create] : std::vector<std::pair<const char*, int (*)(const char*)>>{
                 {"CBTECH", CreateCBTECH}, {"CBUSER", CreateCBUSER}, {"CBTICK", CreateCBTICK},
                 {"CBARCH", CreateCBTICK}, {"CBTRANS", CreateCBTRANS}}) {
            ASSERT_EQ(create((dir / name).c_str()), 1) << name;
        }
        ASSERT_EQ(g_SettingsFile().Write(), 1);
    }

    // Appends one record with the given field texts; `deleted` marks it.
    void Append(const char* table, const std::vector<std::pair<const char*, std::string>>& values,
                bool deleted = false)
    {
        CODE4 c4;
        DATA4* d4 = d4open(&c4, (dir / table).c_str());
        ASSERT_NE(d4, nullptr) << table;
        d4appendStart(d4, 0);
        d4blank(d4);
        for (const auto& [name, value] : values)
            f4assign(d4field(d4, name), value.c_str());
        ASSERT_EQ(d4append(d4), 0) << table;
        if (deleted) {
            d4delete(d4);
            d4flush(d4);
        }
        d4unlock(d4);
        d4close(d4);
    }

    void SetDepartments(std::initializer_list<const char*> names)
    {
        int i = 0;
        for (const char* name : names)
            std::snprintf(g_SystemSettings.aszDepartments[i++], 11, "%s", name);
    }
};

// The records of CBSYNC.DBF as (TYPE, trimmed KEY, CNTNUM), read with an engine context of
// their own, in record order, deleted records left out.
struct SyncRecord
{
    long type;
    std::string key;
    long count;
    std::string online, hdrUp;
    long prio[5];
};

inline std::vector<SyncRecord> ReadSyncRecords(const std::string& folder)
{
    CODE4 c4;
    std::vector<SyncRecord> records;
    DATA4* d4 = d4open(&c4, (folder + "/CBSYNC").c_str());
    if (!d4)
        return records;
    for (int rc = d4top(d4); rc == r4success; rc = d4skip(d4, 1)) {
        if (d4deleted(d4))
            continue;
        SyncRecord r{};
        r.type = f4long(d4field(d4, "TYPE"));
        r.key = f4str(d4field(d4, "KEY"));
        while (!r.key.empty() && r.key.back() == ' ')
            r.key.pop_back();
        r.count = f4long(d4field(d4, "CNTNUM"));
        r.online = f4str(d4field(d4, "ONLINE"));
        r.hdrUp = f4str(d4field(d4, "HDR_UP"));
        for (int i = 0; i < 5; ++i)
            r.prio[i] = f4long(d4field(d4, ("PRIO" + std::to_string(i + 1)).c_str()));
        records.push_back(r);
    }
    d4close(d4);
    return records;
}
