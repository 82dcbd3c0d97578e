// Steps the Options dialog tests share: a settings block left in the file by an earlier run,
// moving between pages by their ids, and closing the dialog.
#pragma once

#include "CSettingsFile.h"
#include "OptionsDialog.h"
#include "SystemSettings.h"

#include <gtest/gtest.h>

#include <functional>

namespace optionsteps {

using qv::overseer::COptionsRun;

// Changes the block in the file, as an earlier run of some program left it.
inline void Store(const std::function<void(SystemSettings&)>& change)
{
    ASSERT_EQ(g_SettingsFile().Read(), 1);
    change(g_SystemSettings);
    ASSERT_EQ(g_SettingsFile().Write(), 1);
}

// Selects the page with this id, which leaves (and stores) the page shown before.
inline void ShowPage(qv::overseer::CPrefsDlg& dialog, int pageId)
{
    const auto& pages = dialog.Pages();
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i]->nPageId == pageId)
            dialog.SelectPage(static_cast<int>(i));
}

inline void ShowPage(COptionsRun& run, int pageId)
{
    ShowPage(run.Dialog(), pageId);
}

inline int CurrentId(COptionsRun& run)
{
    const int n = run.Dialog().CurrentPage();
    return n < 0 ? -1 : run.Dialog().Pages()[static_cast<size_t>(n)]->nPageId;
}

inline void Ok(COptionsRun& run)
{
    run.Dialog().OnOK();
    ASSERT_EQ(run.Finish(), IDOK);
}

inline void Cancel(COptionsRun& run)
{
    run.Dialog().OnCancel();
    ASSERT_EQ(run.Finish(), IDCANCEL);
}

} // namespace optionsteps
