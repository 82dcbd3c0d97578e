// A data directory for the search core's tests: the record tables made by the system's own
// creators, the counter table, a settings block with its defaults and an empty technician
// profile; the caches and the global table objects are left empty and closed afterwards.
#pragma once

#include "CSearchCore.h"
#include "SyncTestUtil.h"
#include "TechProfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using FieldValues = std::vector<std::pair<const char*, std::string>>;

class SearchFixture : public ::testing::Test
{
protected:
    SyncEnvironment env;

    void SetUp() override
    {
        env.MakeDataDirectory();
        for (auto [name, create] :
             std::vector<std::pair<const char*, int (*)(const char*)>> {{"CBLOC", CreateCBLOC},
                                                                        {"CBEQUP", CreateCBEQUP},
                                                                        {"CBCMPNT", CreateCBCMPNT},
                                                                        {"CBVEND", CreateCBVEND}}) {
            ASSERT_EQ(create((env.dir / name).c_str()), 1) << name;
        }
        EnsureTechProfile();
        std::memset(g_pTechProfile, 0, sizeof(TechProfile));
    }
    void TearDown() override
    {
        FreeSearchCaches();
        for (CCBase* table : std::initializer_list<CCBase*> {
                 &g_CBUser(), &g_CBLoc(), &g_CBTech(), &g_CBEQUP(), &g_CBCMPNT(), &g_CBVend()})
            table->Close();
        std::memset(g_pTechProfile, 0, sizeof(TechProfile));
    }

    // Appends `count` records in one opening of the table, record i with values(i); those for
    // which deleted(i) holds are marked deleted.
    void AppendRows(const char* table, int count, const std::function<FieldValues(int)>& values,
                    const std::function<bool(int)>& deleted = {})
    {
        CODE4 c4;
        DATA4* d4 = d4open(&c4, (env.dir / table).c_str());
        ASSERT_NE(d4, nullptr) << table;
        for (int i = 0; i < count; ++i) {
            d4appendStart(d4, 0);
            d4blank(d4);
            for (const auto& [name, value] : values(i))
                f4assign(d4field(d4, name), value.c_str());
            ASSERT_EQ(d4append(d4), 0) << table;
            if (deleted && deleted(i))
                d4delete(d4);
        }
        d4flush(d4);
        d4unlock(d4);
        d4close(d4);
    }
    void Append(const char* table, const FieldValues& values, bool deleted = false)
    {
        AppendRows(
            table, 1, [&](int) { return values; }, [&](int) { return deleted; });
    }
};
