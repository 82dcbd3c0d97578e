// The view dialogs' test environment: a fresh data directory with the settings defaults, the
// edited definition in g_pEditViewDef, scripted boxes, and the nested dialogs driven once their
// modal loop runs.
#pragma once

#include "CBKB.h"
#include "CBTech.h"
#include "CLocationCache.h"
#include "CUserCache.h"
#include "CViewFilter.h"
#include "DataTestUtil.h"
#include "ScriptedUi.h"
#include "SystemSettings.h"
#include "TableSchemas.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

class ViewDialogs : public ::testing::Test
{
protected:
    // Declared first and so destroyed last: the data directory is still there while the members
    // below are torn down.
    DataEnvironment env;
    qvtest::ScriptedUi ui;
    // The fixture owns the record and g_pEditViewDef merely points to it, so the pointer is
    // cleared in TearDown before the record goes.
    ViewDefPtr view = CViewFilter::NewViewDef();

    void SetUp() override
    {
        SetNewSettingsDefaults(g_SystemSettings);
        g_pEditViewDef = view.get();
        // Done for each test, since each has its own directory, into which WriteTree puts the tree
        // file.
        SetTreeFilePath();
    }
    void TearDown() override
    {
        // An EXPECT and not an ASSERT, so that the cleanup below still runs when it fails.
        EXPECT_TRUE(ui.Done());
        g_pEditViewDef = nullptr;
        FreeTreeItems();
        // The tables, caches and settings are globals shared by all tests. They are closed and
        // emptied while the test's directory still exists, so the next test starts without data
        // from this one.
        g_CBKB().CloseTable();
        g_CBTech().Close();
        g_UserCache().Free();
        g_LocationCache().Free();
        g_nCurSecurityLevel = -1;
        std::memset(&g_SystemSettings, 0, sizeof g_SystemSettings);
    }

    // Runs `steps` on the first visible dialog of type T once the next modal loop is up.
    template<class T> static void WhenModal(std::function<void(T*)> steps)
    {
        // A zero timer fires when the event loop next runs, which is inside the dialog's own loop.
        // The call must therefore come before the one that opens the dialog, because that one
        // blocks until it closes.
        QTimer::singleShot(0, [steps] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) {
                    steps(d);
                    // Leaves at once, so the steps run on one dialog and the widget list is not
                    // walked further after they may have closed it.
                    return;
                }
            ADD_FAILURE() << "no " << T::staticMetaObject.className() << " was shown";
        });
    }

    // The tree file from (names, level, ticket count) rows.
    struct TreeRow
    {
        // Names left out of a row are null and are written as empty texts.
        const char* names[4];
        int level;
        uint16_t count = 0;
    };
    void WriteTree(const std::vector<TreeRow>& rows)
    {
        std::string bytes;
        for (const TreeRow& r : rows) {
            // The record is zeroed first and at most 50 characters of a name are copied, so a
            // longer name is cut and a shorter one is followed by zeros.
            TreeFileRecord record {};
            for (int level = 0; level < kTreeLevels; ++level)
                std::strncpy(record.szNames[level], r.names[level] ? r.names[level] : "", 50);
            record.nLevel = static_cast<int8_t>(r.level);
            record.nTicketCount = r.count;
            bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
        }
        qvtest::WriteFile(env.dir / "TREEFILE.KBT", bytes);
    }

    // The loaded tree as "level:category/product/symptom/rescode" texts.
    static std::vector<std::string> LoadedTree()
    {
        std::vector<std::string> out;
        // No tree loaded gives the same empty result as a tree without items.
        if (!g_ppTreeItems)
            return out;
        for (const auto& item : *g_ppTreeItems) {
            std::string text = std::to_string(item->nLevel) + ":";
            // All four names are written, empty ones too: a product at level 1 reads
            // "1:Hardware/Printer//".
            for (int level = 0; level < kTreeLevels; ++level)
                text += std::string(level ? "/" : "") + std::string(item->Name(level));
            out.push_back(text);
        }
        return out;
    }

    static void AddTechnician(const char* id, const char* name)
    {
        CTechnicianRecord record;
        record.strHelpDeskID = id;
        record.strName = name;
        record.strStatus = "A";
        record.bNew = 1;
        g_CBTech().SaveRecord(0, record);
    }

    // Reads the definition through g_pEditViewDef, as the dialogs see it, so it works between
    // SetUp and TearDown.
    static std::vector<std::string> TextList(int list)
    {
        std::vector<std::string> out;
        for (const auto& item : CViewFilter::TextItems(&g_pEditViewDef->filter.aListSlots[list]))
            out.emplace_back(item->szText);
        return out;
    }
};
