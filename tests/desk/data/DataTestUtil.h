// Shared pieces of the data layer's tests: the record tables' context and the data layer's
// message boxes recorded instead of shown, and the table folder pointed at a fresh folder.
#pragma once

#include "DataMessages.h"
#include "DeskPaths.h"
#include "EngineContext.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

struct RecordedMessage
{
    std::string text;
    std::string caption;
    unsigned type;
};

class DataEnvironment
{
public:
    qvtest::TempDir dir;
    std::vector<RecordedMessage> boxes;
    std::vector<std::string> engineMessages;
    std::vector<int> exits;

    DataEnvironment()
    {
        CODE4& c4 = g_Code4();
        code4initUndo(&c4);
        c4.messageHandler
            = [this](int, const std::string& text) { engineMessages.push_back(text); };
        c4.exitHandler = [this](int code) { exits.push_back(code); };
        c4.lockWaitMs = 2000;
        m_previous = qv::data::SetMessageHandler(
            [this](const std::string& text, const std::string& caption, unsigned type) {
                boxes.push_back({text, caption, type});
                return 1;
            });
        SetFolder(g_szTableDir, dir.str());
        SetFolder(g_szDataDir, dir.str());
    }
    ~DataEnvironment()
    {
        CODE4& c4 = g_Code4();
        code4initUndo(&c4);
        c4.messageHandler = nullptr;
        c4.exitHandler = nullptr;
        code4initLow(&c4);
        qv::data::SetMessageHandler(std::move(m_previous));
        g_szTableDir[0] = g_szDataDir[0] = '\0';
    }
    DataEnvironment(const DataEnvironment&) = delete;
    DataEnvironment& operator=(const DataEnvironment&) = delete;

    static void SetFolder(char (&folder)[260], const std::string& text)
    {
        std::snprintf(folder, sizeof folder, "%s", text.c_str());
    }

private:
    qv::data::MessageHandler m_previous;
};

// The records of a table in record order, each a map of its non-blank fields without their
// trailing blanks, memos whole.
using TableRecord = std::map<std::string, std::string>;
using TableRecordList = std::vector<TableRecord>;
inline TableRecordList ReadTableRecords(const std::string& table, bool withDeleted)
{
    TableRecordList records;
    CODE4 c4;
    DATA4* d4 = d4open(&c4, table.c_str());
    EXPECT_NE(d4, nullptr) << table;
    if (!d4)
        return records;
    for (long n = 1; n <= d4recCountDo2(d4); ++n) {
        d4go(d4, n);
        if (!withDeleted && d4deleted(d4))
            continue;
        auto& record = records.emplace_back();
        for (int j = 1; j <= d4numFields(d4); ++j) {
            std::string text(f4memoView(d4fieldJ(d4, j)));
            while (!text.empty() && text.back() == ' ')
                text.pop_back();
            if (!text.empty())
                record[f4name(d4fieldJ(d4, j))] = text;
        }
    }
    d4close(d4);
    return records;
}
// Every record, those marked deleted too.
inline TableRecordList TableRecords(const std::string& table)
{
    return ReadTableRecords(table, true);
}
// The records not marked deleted.
inline TableRecordList LiveTableRecords(const std::string& table)
{
    return ReadTableRecords(table, false);
}
// A field of a record as read above; empty when blank.
inline std::string FieldOf(const TableRecord& record, const char* field)
{
    const auto it = record.find(field);
    return it == record.end() ? std::string() : it->second;
}
