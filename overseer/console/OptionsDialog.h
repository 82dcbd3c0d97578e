// The Options command: one run of the Options dialog over a fresh read of the settings block,
// with every page of its tree. OK commits what the run changed; Cancel puts the block back.
#pragma once

#include "CPrefsDlg.h"
#include "SettingsEdit.h"

#include <memory>
#include <vector>

namespace qv::overseer {

class COptionsRun
{
public:
    // Reads ISHDR.FLE afresh, then builds the dialog and its pages; startPage -1 for none.
    explicit COptionsRun(QWidget* parent = nullptr, int startPage = -1);
    ~COptionsRun();

    CPrefsDlg& Dialog() { return *m_pDialog; }
    // The page object of a page id, null when the tree has none.
    CSAPrefsSubDlg* Page(int pageId) const;
    template<class T> T* PageAs(int pageId) const { return dynamic_cast<T*>(Page(pageId)); }

    // Runs the dialog modally and finishes; the dialog's result.
    int Run();
    // After the dialog ended: OK commits the changes to ISHDR.FLE, Cancel restores the block
    // as it was when the run began. The dialog's result.
    int Finish();

private:
    CSettingsEdit m_edit;
    std::unique_ptr<CPrefsDlg> m_pDialog;
    // Pages go before the dialog, which only borrows them.
    std::vector<std::unique_ptr<CSAPrefsSubDlg>> m_pages;
};

// Makes the frame's Options command run the dialog.
void InstallOptionsDialog();

} // namespace qv::overseer
