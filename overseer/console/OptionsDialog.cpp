#include "OptionsDialog.h"

#include "Cp1252.h"
#include "FixedText.h"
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
    return qv::os::FromCp1252(bytes);
}

} // namespace

COptionsRun::COptionsRun(QWidget* parent, int startPage)
    : m_pDialog(std::make_unique<CPrefsDlg>(parent))
{
    CPrefsDlg& dlg = *m_pDialog;
    CSAPrefsSubDlg* group = nullptr;
    const auto add = [&](int id, std::unique_ptr<CSAPrefsSubDlg> page, const QString& caption) {
        dlg.AddPage(id, page.get(), caption, {}, 2, group);
        m_pages.push_back(std::move(page));
    };
    const auto addGroup = [&](int id, const char* caption, const char* topic) {
        auto page = std::make_unique<CDescriptionPage>();
        group = page.get();
        dlg.AddPage(id, page.get(), QString::fromLatin1(caption), QString::fromLatin1(topic), 1,
                    nullptr);
        m_pages.push_back(std::move(page));
    };
    // Pages whose editors live elsewhere in the program show the page base until they land.
    const auto plain = [](int templateId) { return std::make_unique<CSAPrefsSubDlg>(templateId); };
    const auto text = [](const char* caption) { return QString::fromLatin1(caption); };

    addGroup(0, "General Options", "GenOpt.rtf");
    add(1, std::make_unique<COperationsPage>(), text("Operations"));
    addGroup(2, "Classification Lists", "List.rtf");
    add(10, plain(147), text("Categories"));
    add(11, plain(147), text("Products"));
    add(12, plain(147), text("Symptoms"));
    add(13, plain(147), text("Resolution Codes"));
    addGroup(20, "Status Lists", "StatList.rtf");
    add(21, plain(148), text("Ticket Status"));
    add(22, plain(148), text("Location Status"));
    add(23, plain(148), text("User Status"));
    add(24, plain(148), text("Technician Status"));
    addGroup(30, "Priorities", "Priorities.rtf");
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
    add(51, plain(147), text("Department List"));
    addGroup(60, "User-defined Fields", "UDF.rtf");
    add(61, std::make_unique<CUDFPage>(1), text("Ticket"));
    add(62, std::make_unique<CUDFPage>(3), text("Location"));
    add(63, std::make_unique<CUDFPage>(2), text("User"));
    add(64, std::make_unique<CUDFPage>(4), text("Technician"));
    add(65, std::make_unique<CUDFPage>(5), text("Equipment"));
    add(66, std::make_unique<CUDFPage>(6), text("Vendor"));
    addGroup(70, "Quick Tickets", "QTick.rtf");
    for (int n = 1; n <= 10; ++n) {
        const QString name = Fixed(FixedText(g_SystemSettings.QuickTicket(n).szName));
        add(70 + n, plain(142), name.isEmpty() ? QStringLiteral("Quick Ticket %1").arg(n) : name);
    }
    addGroup(90, "Billing", "Billing.rtf");
    add(91, plain(146), text("Billing Options"));
    addGroup(100, "Security Levels", "Security.rtf");
    for (int i = 0; i < 10; ++i) {
        const QString name = Fixed(FixedText(g_SystemSettings.aSecurityLevels[i].szName));
        add(101 + i, plain(150), name.isEmpty() ? QStringLiteral("Level %1").arg(i) : name);
    }
    addGroup(120, "Equipment Tracking", "EquipTrack.rtf");
    add(121, plain(147), text("Type"));
    add(122, plain(147), text("Model"));
    add(123, plain(147), text("Status"));
    add(124, plain(147), text("Components"));
    add(125, plain(147), text("History Events"));
    add(126, plain(147), text("Vendor Evaluation"));
    addGroup(130, "Templates", "Templates.rtf");
    add(131, std::make_unique<CTemplatesPage>(), text("Templates"));
    addGroup(132, "User-entered Tickets", "UserTick.rtf");
    add(133, std::make_unique<CUserTicketsPage>(), text("User-entered Tickets"));

    dlg.SetTitle(QStringLiteral("Options"));
    dlg.SetConstantText(QStringLiteral("Quorvane Supervisor"));
    dlg.m_bValidateBeforeChange = true;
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
    const int result = m_pDialog->ModalResult();
    if (result == IDOK)
        m_edit.Commit();
    else
        m_edit.Restore();
    return result;
}

void InstallOptionsDialog()
{
    SetSupervisorDialog(SupervisorDialog::Options, [](QWidget* parent, int startPage) {
        COptionsRun run(parent, startPage);
        return run.Run();
    });
}

} // namespace qv::overseer
