/*
 * Lays out a fixed dialog in the constructor, then fills in OnInitDialog what depends on the
 * running program: version, directories, link targets and the technician list. The two halves meet
 * only through the control ids, so an id and its widget type must stay the same in both. The reset
 * button leads to OnResetTech, which writes through g_CBSync and then lists the technicians again.
 */
#include "CSupervisorAboutDlg.h"

#include "CBSync.h"
#include "CDeskAboutDlg.h"
#include "Cp1252.h"
#include "DeskPaths.h"
#include "DeskProgram.h"
#include "Paths.h"
#include "SmallControls.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using qv::os::FromCp1252;

namespace {

// The box is a sibling of the controls that appear inside it, not their parent. Lowering it keeps
// it behind them, whatever the order of creation, so it neither covers them nor takes their
// clicks.
void AddGroup(CDialog& dialog, const QString& title, int x, int y, int cx, int cy)
{
    auto* group = new QGroupBox(title, &dialog);
    dialog.Place(group, x, y, cx, cy);
    group->lower();
}

} // namespace

CSupervisorAboutDlg::CSupervisorAboutDlg(QWidget* parent) : CDialog(parent, 230, 275)
{
    setObjectName(QStringLiteral("SupervisorAboutDlg"));
    setWindowTitle(QStringLiteral("About Quorvane Supervisor"));
    AddStatic(QString(), 7, 10, 216, 10, IDC_SUPABOUT_TITLE);
    const MakerContact& m = Maker();
    AddGroup(*this, QString(), 7, 24, 216, 50);
    // Four rows 10 units apart start at y 32, 42, 52 and 62; the last ends at 70, inside the box
    // that ends at 74.
    for (int i = 0; i < 4; ++i)
        AddStatic(m.notices.value(i), 13, 32 + 10 * i, 204, 8);
    AddGroup(*this, QStringLiteral("Contact Information"), 7, 78, 216, 50);
    AddStatic(QStringLiteral("Phone"), 55, 88, 65, 8);
    AddStatic(QStringLiteral("Email"), 122, 88, 98, 8);
    AddStatic(QStringLiteral("Marketing:"), 13, 98, 40, 8);
    AddStatic(m.marketingPhone, 55, 98, 65, 8);
    // Only the visible text is set here; OnInitDialog gives the link its target.
    AddControl<CHyperlinkStatic>(IDC_SUPABOUT_MARKETING, 122, 98, 98, 8)->setText(m.marketingMail);
    AddStatic(QStringLiteral("Support:"), 13, 107, 40, 8);
    AddStatic(m.supportPhone, 55, 107, 65, 8);
    AddControl<CHyperlinkStatic>(IDC_SUPABOUT_SUPPORT, 122, 107, 98, 8)->setText(m.supportMail);
    AddStatic(QStringLiteral("Website:"), 13, 116, 40, 8);
    AddControl<CHyperlinkStatic>(IDC_SUPABOUT_WEBSITE, 55, 116, 163, 8)->setText(m.website);
    AddStatic(QStringLiteral("Techs logged in"), 7, 136, 60, 8);
    // Sorting is switched on while the list is empty, so names fall into order however they are
    // added later.
    AddControl<QListWidget>(IDC_SUPABOUT_TECHS, 70, 134, 90, 44)->setSortingEnabled(true);
    auto* reset = AddButton(IDC_SUPABOUT_RESET, QStringLiteral("Reset Tech"), 166, 134, 57, 14);
    connect(reset, &QPushButton::clicked, this, &CSupervisorAboutDlg::OnResetTech);
    AddGroup(*this, QStringLiteral("Path Information"), 7, 184, 216, 40);
    AddStatic(QStringLiteral("Quorvane Directory"), 13, 195, 70, 8);
    AddControl<QLineEdit>(IDC_SUPABOUT_DATADIR, 85, 193, 132, 12)->setReadOnly(true);
    AddStatic(QStringLiteral("Database Directory"), 13, 209, 70, 8);
    AddControl<QLineEdit>(IDC_SUPABOUT_TABLEDIR, 85, 207, 132, 12)->setReadOnly(true);
    AddGroup(*this, QStringLiteral("Version Information"), 7, 228, 216, 22);
    AddStatic(QStringLiteral("Version:"), 13, 238, 40, 8);
    AddStatic(QString(), 55, 238, 120, 8, IDC_SUPABOUT_VERSION);
    AddButton(IDOK, QStringLiteral("OK"), 90, 256, 50, 14, true);
}

bool CSupervisorAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_SUPABOUT_TITLE, QStringLiteral("Quorvane Supervisor"));
    SetDlgItemText(IDC_SUPABOUT_VERSION, QString::fromLatin1(g_szVersion));
    ListOnlineTechnicians(Item<QListWidget>(IDC_SUPABOUT_TECHS));
    const MakerContact& m = Maker();
    // The mail addresses need the mailto: scheme in front to open as mail, while the website
    // string serves unchanged as both text and target.
    Item<CHyperlinkStatic>(IDC_SUPABOUT_MARKETING)
        ->SetLink(true, QStringLiteral("mailto:") + m.marketingMail);
    Item<CHyperlinkStatic>(IDC_SUPABOUT_SUPPORT)
        ->SetLink(true, QStringLiteral("mailto:") + m.supportMail);
    Item<CHyperlinkStatic>(IDC_SUPABOUT_WEBSITE)->SetLink(true, m.website);
    SetDlgItemText(IDC_SUPABOUT_DATADIR, FromCp1252(qv::os::HostPath(g_szDataDir)));
    SetDlgItemText(IDC_SUPABOUT_TABLEDIR, FromCp1252(qv::os::HostPath(g_szTableDir)));
    return true;
}

// The whole text of the selected row is passed as the technician's key, so a row must hold nothing
// else. The list is read again even when nothing was selected, which also picks up changes made
// since the dialog opened.
void CSupervisorAboutDlg::OnResetTech()
{
    const QListWidgetItem* selected = Item<QListWidget>(IDC_SUPABOUT_TECHS)->currentItem();
    if (!selected || selected->text().isEmpty())
        AfxMessageBox(QStringLiteral("Please select a technician."));
    else
        g_CBSync().SetOnline(qv::os::ToCp1252(selected->text()), 0);
    ListOnlineTechnicians(Item<QListWidget>(IDC_SUPABOUT_TECHS));
}
