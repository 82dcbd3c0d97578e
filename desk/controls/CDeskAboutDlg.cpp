/*
 * Builds two fixed-layout dialogs that share one contact block. The constructors place the
 * controls in dialog units, and OnInitDialog then fills in what depends on the running program:
 * version, directories, online technicians and link targets. AddContactGroup creates the link
 * labels and SetContactLinks looks them up again by ID, so the first must have run on a dialog
 * before the second. The contact texts come from the single object behind Maker(). OnResetTech
 * marks the chosen technician offline and then refills the list.
 */
#include "CDeskAboutDlg.h"

#include "CBSync.h"
#include "CFieldLabel.h"
#include "Cp1252.h"
#include "DeskPaths.h"
#include "DeskProgram.h"
#include "Paths.h"
#include "SystemSettings.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using qv::os::FromCp1252;

namespace {

QGroupBox* AddGroup(CDialog& dialog, const QString& title, int x, int y, int cx, int cy)
{
    auto* group = new QGroupBox(title, &dialog);
    dialog.Place(group, x, y, cx, cy);
    group->lower(); // behind the controls placed over it
    return group;
}

// The id lets the text be replaced later: the About box passes an empty text and sets it in
// OnInitDialog, while Contact Us passes its final text at once.
void AddHeading(CDialog& dialog, const QString& text, int id)
{
    auto* icon = new QLabel(&dialog);
    icon->setPixmap(dialog.style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32));
    dialog.Place(icon, 7, 7, 21, 20);
    dialog.AddStatic(text, 34, 12, 180, 10, id);
}

} // namespace

const MakerContact& Maker()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const MakerContact contact;
    return contact;
}

void AddContactGroup(CDialog& dialog, int y)
{
    const MakerContact& m = Maker();
    // Rows are placed relative to y: headings at +10, then support, marketing and website at +20,
    // +29 and +38 inside a frame 50 high. With y = 84 the support row lies at 104 and the frame
    // ends at 134.
    AddGroup(dialog, QStringLiteral("Contact Information"), 7, y, 216, 50);
    dialog.AddStatic(QStringLiteral("Phone"), 55, y + 10, 70, 8);
    dialog.AddStatic(QStringLiteral("Email"), 122, y + 10, 98, 8);
    dialog.AddStatic(QStringLiteral("Support:"), 13, y + 20, 40, 8);
    dialog.AddStatic(m.supportPhone, 55, y + 20, 65, 8, 1031);
    dialog.AddControl<CFieldLabel>(IDC_LINK_SUPPORT, 122, y + 20, 98, 8)->setText(m.supportMail);
    dialog.AddStatic(QStringLiteral("Marketing:"), 13, y + 29, 40, 8);
    dialog.AddStatic(m.marketingPhone, 55, y + 29, 65, 8, 1084);
    dialog.AddControl<CFieldLabel>(IDC_LINK_MARKETING, 122, y + 29, 98, 8)
        ->setText(m.marketingMail);
    dialog.AddStatic(QStringLiteral("Website:"), 13, y + 38, 40, 8);
    dialog.AddControl<CFieldLabel>(IDC_LINK_WEBSITE, 55, y + 38, 163, 8)->setText(m.website);
}

void SetContactLinks(CDialog& dialog)
{
    const MakerContact& m = Maker();
    // Mail addresses need the mailto: scheme to open as mail; the website text already carries its
    // own scheme.
    dialog.Item<CFieldLabel>(IDC_LINK_MARKETING)
        ->SetLink(1, QStringLiteral("mailto:") + m.marketingMail);
    dialog.Item<CFieldLabel>(IDC_LINK_SUPPORT)
        ->SetLink(1, QStringLiteral("mailto:") + m.supportMail);
    dialog.Item<CFieldLabel>(IDC_LINK_WEBSITE)->SetLink(1, m.website);
}

CDeskAboutDlg::CDeskAboutDlg(QWidget* parent) : CDialog(parent, 230, 275)
{
    setObjectName(QStringLiteral("DeskAboutDlg"));
    setWindowTitle(QStringLiteral("About Quorvane"));
    AddHeading(*this, QString(), IDC_ABOUT_HEADING);
    const MakerContact& m = Maker();
    AddGroup(*this, QString(), 7, 30, 216, 50);
    const int noticeIds[] = {1005, 1009, 1023, 1045};
    // The rows land at 38, 48, 58 and 68. value(i) gives an empty string past the end of the list,
    // so a shorter notice list leaves blank rows.
    for (int i = 0; i < 4; ++i)
        AddStatic(m.notices.value(i), 13, 38 + 10 * i, 204, 8, noticeIds[i]);
    AddContactGroup(*this, 84);
    AddStatic(QStringLiteral("Techs logged in"), 7, 140, 60, 8);
    auto* list = AddControl<QListWidget>(IDC_ABOUT_TECHS, 70, 138, 90, 44);
    list->setSortingEnabled(true);
    auto* reset = AddButton(IDC_ABOUT_RESET, QStringLiteral("Reset Tech"), 166, 138, 57, 14);
    connect(reset, &QPushButton::clicked, this, &CDeskAboutDlg::OnResetTech);
    AddGroup(*this, QStringLiteral("Path Information"), 7, 186, 216, 40);
    AddStatic(QStringLiteral("Quorvane Directory"), 13, 197, 70, 8);
    AddControl<QLineEdit>(IDC_ABOUT_PROGRAMDIR, 85, 195, 132, 12)->setReadOnly(true);
    AddStatic(QStringLiteral("Database Directory"), 13, 211, 70, 8);
    AddControl<QLineEdit>(IDC_ABOUT_DATADIR, 85, 209, 132, 12)->setReadOnly(true);
    AddGroup(*this, QStringLiteral("Version Information"), 7, 230, 216, 22);
    AddStatic(QStringLiteral("Version:"), 13, 240, 40, 8);
    AddStatic(QString(), 55, 240, 120, 8, IDC_ABOUT_VERSION);
    AddButton(IDOK, QStringLiteral("OK"), 90, 256, 50, 14, true);
}

bool CDeskAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_ABOUT_HEADING, QStringLiteral("Quorvane Help Desk - Professional Edition"));
    SetDlgItemText(IDC_ABOUT_VERSION, QString::fromLatin1(g_szVersion));
    ListOnlineTechnicians(Item<QListWidget>(IDC_ABOUT_TECHS));
    SetContactLinks(*this);
    // The program directory field shows g_szDataDir and the database field g_szTableDir. Both pass
    // through HostPath and are decoded from code page 1252 for Qt.
    SetDlgItemText(IDC_ABOUT_PROGRAMDIR, FromCp1252(qv::os::HostPath(g_szDataDir)));
    SetDlgItemText(IDC_ABOUT_DATADIR, FromCp1252(qv::os::HostPath(g_szTableDir)));
    if (!HasRight(0))
        ShowItem(IDC_ABOUT_RESET, false);
    return true;
}

void CDeskAboutDlg::OnResetTech()
{
    // The button is hidden without the right; a click that reaches here anyway changes nothing.
    if (!HasRight(0))
        return;
    const QListWidgetItem* selected = Item<QListWidget>(IDC_ABOUT_TECHS)->currentItem();
    if (!selected) {
        // The row's text is itself the technician ID. Case is ignored, so someone logged in as
        // ADMIN can't reset a row that reads admin.
        AfxMessageBox(QStringLiteral("Please select a technician."));
    } else if (selected->text().compare(FromCp1252(g_szCurTechID), Qt::CaseInsensitive) == 0) {
        AfxMessageBox(QStringLiteral("Can't reset %1, you are logged in as that technician!")
                          .arg(FromCp1252(g_szCurTechID)));
    } else {
        g_CBSync().SetOnline(qv::os::ToCp1252(selected->text()), 0);
    }
    // Runs after a refusal as well as after a reset, so the list catches up with technicians who
    // came or went meanwhile.
    ListOnlineTechnicians(Item<QListWidget>(IDC_ABOUT_TECHS));
}

CContactUsDlg::CContactUsDlg(QWidget* parent) : CDialog(parent, 230, 167)
{
    setObjectName(QStringLiteral("ContactUsDlg"));
    setWindowTitle(QStringLiteral("Contact Us"));
    AddHeading(*this, QStringLiteral("Quorvane Help Desk"), IDC_STATIC);
    AddContactGroup(*this, 30);
    const MakerContact& m = Maker();
    AddGroup(*this, QStringLiteral("Address Information"), 7, 84, 216, 58);
    // The addresses carry their own line breaks, so each label is 40 units high, and the two stand
    // side by side from 13 and 118.
    AddStatic(m.addresses.value(0), 13, 95, 100, 40);
    AddStatic(m.addresses.value(1), 118, 95, 100, 40);
    AddButton(IDOK, QStringLiteral("OK"), 90, 148, 50, 14, true);
}

bool CContactUsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetContactLinks(*this);
    return true;
}
