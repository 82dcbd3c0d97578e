/*
 * Builds the Options dialog as a two-level tree of pages, runs it and then either keeps or undoes
 * the edits to the settings block. The constructor creates the pages in display order, each hung
 * under the group added last; COptionsRun owns them in m_pages while the dialog only borrows
 * pointers. Page ids are fixed numbers, used to choose the start page and to look a page up. Run()
 * shows the dialog and passes on to Finish(), which commits on OK and restores on any other
 * result.
 */
#include "OptionsDialog.h"

#include "Cp1252.h"
#include "FixedText.h"
#include "ListPages.h"
#include "QuickTicketPage.h"
#include "SecurityLevelPage.h"
#include "OptionsPages.h"
#include "SupervisorDialogs.h"
#include "SystemSettings.h"

namespace qv::overseer {

namespace {

// A group node: its description file and the pages under it.
struct Group
{
    int id;
    const char* caption;
    const char* topic;
};

QString Fixed(std::string_view bytes)
{
    // Text in the settings block is in code page 1252, so captions taken from it are decoded here
    // rather than with the Latin-1 conversion used for the literals.
    return qv::os::FromCp1252(bytes);
}

} // namespace

COptionsRun::COptionsRun(QWidget* parent, int startPage)
    : m_pDialog(std::make_unique<CPrefsDlg>(parent))
{
    CPrefsDlg& dlg = *m_pDialog;
    CSAPrefsSubDlg* group = nullptr;
    // The lambda captures group by reference, so it sees whatever addGroup set last. A page's
    // parent thus depends on the order of the calls below: moving a line past an addGroup call
    // moves the page to another group.
    const auto add = [&](int id, std::unique_ptr<CSAPrefsSubDlg> page, const QString& caption) {
        // The dialog gets the raw pointer before ownership moves into m_pages. Moving a unique_ptr
        // leaves the page at the same address, so the pointer stays valid even when the vector
        // grows.
        dlg.AddPage(id, page.get(), caption, {}, 2, group);
        m_pages.push_back(std::move(page));
    };
    const auto addGroup = [&](int id, const char* caption, const char* topic) {
        auto page = std::make_unique<CDescriptionPage>();
        // Later add() calls hang their pages under this one. The group itself is added at level 1
        // with no parent, and its topic is the description file it shows.
        group = page.get();
        dlg.AddPage(id, page.get(), QString::fromLatin1(caption), QString::fromLatin1(topic), 1,
                    nullptr);
        m_pages.push_back(std::move(page));
    };
    const auto text = [](const char* caption) { return QString::fromLatin1(caption); };

    addGroup(0, "General Options", "GenOpt.rtf");
    add(1, std::make_unique<COperationsPage>(), text("Operations"));
    addGroup(2, "Classification Lists", "List.rtf");
    add(10, std::make_unique<CPickListPage>(1), text("Categories"));
    add(11, std::make_unique<CPickListPage>(2), text("Products"));
    add(12, std::make_unique<CPickListPage>(3), text("Symptoms"));
    add(13, std::make_unique<CPickListPage>(4), text("Resolution Codes"));
    addGroup(20, "Status Lists", "StatList.rtf");
    add(21, std::make_unique<CStatusListPage>(1), text("Ticket Status"));
    // The number given to CStatusListPage is the list kind, not the position: 1 ticket, 2 user, 3
    // location, 4 technician. Locations are listed before users, so the kinds run 1, 3, 2, 4 while
    // the page ids stay consecutive.
    add(22, std::make_unique<CStatusListPage>(3), text("Location Status"));
    add(23, std::make_unique<CStatusListPage>(2), text("User Status"));
    add(24, std::make_unique<CStatusListPage>(4), text("Technician Status"));
    addGroup(30, "Priorities", "Priorities.rtf");
    // Priorities 0 to 4 get page ids 31 to 35. Their captions are read from the settings once,
    // while the dialog is being built.
    for (int i = 0; i < 5; ++i)
        add(31 + i, std::make_unique<CPriorityPage>(i),
            QStringLiteral("Priority '%1'")
                .arg(Fixed(FixedText(g_SystemSettings.aPriorities[i].szDescription))));
    addGroup(40, "Dialog Options", "DlgOpt.rtf");
    add(41, std::make_unique<CTicketOptionsPage>(), text("Ticket"));
    add(42, std::make_unique<CUserOptionsPage>(), text("User"));
    add(43, std::make_unique<CLocationOptionsPage>(), text("Location"));
    add(44, std::make_unique<CEquipmentOptionsPage>(), text("Equipment"));
    addGroup(50, "Departments", "Dept.rtf");
    add(51, std::make_unique<CPickListPage>(11), text("Department List"));
    addGroup(60, "User-defined Fields", "UDF.rtf");
    // The kinds again differ from the display order: location is 3 and user is 2.
    add(61, std::make_unique<CUDFPage>(1), text("Ticket"));
    add(62, std::make_unique<CUDFPage>(3), text("Location"));
    add(63, std::make_unique<CUDFPage>(2), text("User"));
    add(64, std::make_unique<CUDFPage>(4), text("Technician"));
    add(65, std::make_unique<CUDFPage>(5), text("Equipment"));
    add(66, std::make_unique<CUDFPage>(6), text("Vendor"));
    addGroup(70, "Quick Tickets", "QTick.rtf");
    for (int n = 1; n <= 10; ++n) {
        // Quick tickets count from 1, so ticket 1 is page 71 and ticket 10 is page 80, just below
        // the Billing group at 90. An unnamed ticket gets a numbered caption so that its node is
        // not blank.
        const QString name = Fixed(FixedText(g_SystemSettings.QuickTicket(n).szName));
        add(70 + n, std::make_unique<CQuickTicketPage>(n), name.isEmpty() ? QStringLiteral("Quick Ticket %1").arg(n) : name);
    }
    addGroup(90, "Billing", "Billing.rtf");
    add(91, std::make_unique<CBillingOptionsPage>(), text("Billing Options"));
    addGroup(100, "Security Levels", "Security.rtf");
    for (int i = 0; i < 10; ++i) {
        // Levels count from 0: level 0 is page 101 and level 9 is page 110. An unnamed first level
        // is therefore captioned "Level 0".
        const QString name = Fixed(FixedText(g_SystemSettings.aSecurityLevels[i].szName));
        add(101 + i, std::make_unique<CSecurityLevelPage>(i), name.isEmpty() ? QStringLiteral("Level %1").arg(i) : name);
    }
    addGroup(120, "Equipment Tracking", "EquipTrack.rtf");
    // Pick-list kinds 5 to 10 are the equipment lists and map in order to pages 121 to 126; kinds
    // 1 to 4 and 11 are used by the groups above.
    add(121, std::make_unique<CPickListPage>(5), text("Type"));
    add(122, std::make_unique<CPickListPage>(6), text("Model"));
    add(123, std::make_unique<CPickListPage>(7), text("Status"));
    add(124, std::make_unique<CPickListPage>(8), text("Components"));
    add(125, std::make_unique<CPickListPage>(9), text("History Events"));
    add(126, std::make_unique<CPickListPage>(10), text("Vendor Evaluation"));
    addGroup(130, "Templates", "Templates.rtf");
    add(131, std::make_unique<CTemplatesPage>(), text("Templates"));
    addGroup(132, "User-entered Tickets", "UserTick.rtf");
    add(133, std::make_unique<CUserTicketsPage>(), text("User-entered Tickets"));

    dlg.SetTitle(QStringLiteral("Options"));
    dlg.SetConstantText(QStringLiteral("Quorvane Supervisor"));
    dlg.m_bValidateBeforeChange = true;
    // A start page of -1 means no preference and leaves the dialog's own default in place.
    if (startPage != -1)
        dlg.m_nStartPageId = startPage;
}

COptionsRun::~COptionsRun()
{
    // The pages leave the dialog before it goes, so that it does not delete what it borrowed.
    m_pages.clear();
    m_pDialog.reset();
}

CSAPrefsSubDlg* COptionsRun::Page(int pageId) const
{
    // A linear search by id; an id that no page carries gives nullptr, so callers must check the
    // result.
    for (const auto& item : m_pDialog->Pages())
        if (item->nPageId == pageId)
            return item->pPage;
    return nullptr;
}

int COptionsRun::Run()
{
    m_pDialog->DoModal();
    return Finish();
}

int COptionsRun::Finish()
{
    // The result is read from the dialog rather than handed over by Run(), so Finish() relies only
    // on the dialog having ended.
    const int result = m_pDialog->ModalResult();
    // Only IDOK keeps the edits. Cancel and every other way of ending the dialog put the settings
    // back.
    if (result == IDOK)
        m_edit.Commit();
    else
        m_edit.Restore();
    return result;
}

void InstallOptionsDialog()
{
    SetSupervisorDialog(SupervisorDialog::Options, [](QWidget* parent, int startPage) {
        // The run object lives for just this one command: pages and dialog are built from the
        // current settings each time and destroyed after Finish() has settled the edits.
        COptionsRun run(parent, startPage);
        return run.Run();
    });
}

} // namespace qv::overseer
