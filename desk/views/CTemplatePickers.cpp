/*
 * Lets the technician pick an existing template file from the REPORTS folder or create a new,
 * empty one. The picker turns its kind number into a file extension, lists the matching files and,
 * on OK, puts the chosen name at the front of that kind's recent list in the technician profile.
 * The kind has to be set before the dialog starts, because the list is filled in OnInitDialog. The
 * creating dialog checks the typed name, makes the file and leaves its host path in m_strPath,
 * which is filled only when OK succeeds.
 */
#include "CTemplatePickers.h"

#include "Cp1252.h"
#include "DeskPaths.h"
#include "MessageBox.h"
#include "Paths.h"
#include "TechProfile.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

using qv::os::FromCp1252;
using qv::os::ToCp1252;

constexpr int kTemplateHelp = 5068;
constexpr size_t kNameLimit = 24; // a recent-list field holds 24 characters and its NUL

// Indexed by kind minus 1, so kind 2 gives TPT. The order has to agree with the cases in
// RecentList.
const char* const kExtensions[] = {"TES", "TPT", "TPU", "TPL", "TPH", "TPE", "TPV"};

// One row for each radio button. The constructor lays the buttons out in this order and OnOK takes
// the extension from the same row; these extensions carry their dot, unlike those in kExtensions.
const struct
{
    int id;
    const char* text;
    const char* extension;
} kRecordKinds[] = {
    {CTemplateTypeDlg::IDC_TICKET, "Ticket", ".TPT"},
    {CTemplateTypeDlg::IDC_USER, "User", ".TPU"},
    {CTemplateTypeDlg::IDC_LOCATION, "Location", ".TPL"},
    {CTemplateTypeDlg::IDC_TECHNICIAN, "Technician", ".TPH"},
    {CTemplateTypeDlg::IDC_EQUIPMENT, "Equipment", ".TPE"},
    {CTemplateTypeDlg::IDC_VENDOR, "Vendor", ".TPV"},
};

} // namespace

CChooseTemplateDlg::CChooseTemplateDlg(QWidget* parent) : CDialog(parent, 160, 130)
{
    setObjectName(QStringLiteral("ChooseTemplateDlg"));
    setWindowTitle(QStringLiteral("Choose a Template"));
    m_pList = AddControl<QListWidget>(IDC_LIST, 7, 7, 146, 96);
    m_pList->setSortingEnabled(true);
    AddButton(IDOK, QStringLiteral("OK"), 7, 109, 44, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 58, 109, 44, 14);
    AddButton(IDC_HELP, QStringLiteral("Help"), 109, 109, 44, 14);
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] {
        if (m_pList->currentRow() >= 0)
            OnOK();
    });
    connect(Item<QPushButton>(IDC_HELP), &QPushButton::clicked, this,
            [this] { ShowHelpTopic(this, kHelpContext, kTemplateHelp); });
}

const char* CChooseTemplateDlg::Extension(int kind)
{
    return kind >= 1 && kind <= 7 ? kExtensions[kind - 1] : nullptr;
}

// The result points into the profile itself, so what OnOK writes through it changes the profile
// directly.
char (*CChooseTemplateDlg::RecentList(int kind))[25]
{
    EnsureTechProfile();
    TechProfile& p = *g_pTechProfile;
    switch (kind) {
    case 1:
        return p.aszRecent1;
    case 2:
        return p.aszRecent2;
    case 3:
        return p.aszRecent3;
    case 4:
        return p.aszRecent4;
    case 5:
        return p.aszRecent5;
    case 6:
        return p.aszRecent6;
    case 7:
        return p.aszRecent7;
    default:
        return nullptr;
    }
}

bool CChooseTemplateDlg::OnInitDialog()
{
    m_pList->clear();
    if (const char* extension = Extension(m_nKind)) {
        // For kind 3 the pattern is REPORTS\*.TPU, before the data folder is put in front.
        std::string pattern = std::string("REPORTS\\*.") + extension;
        PrefixDataFolder(pattern);
        // The extension is matched ignoring case, as the Windows server does.
        for (const auto& file : qv::os::ListMatching(pattern)) {
            // The limit counts the extension too: a 20-character name with .TPT just fits, and one
            // of 21 is left out of the list because the recent list could not hold it.
            const std::string name = file.filename().string();
            if (!name.empty() && name.size() <= kNameLimit)
                m_pList->addItem(FromCp1252(name));
        }
    }
    if (m_pList->count() > 0)
        m_pList->setCurrentRow(0);
    return true;
}

void CChooseTemplateDlg::OnOK()
{
    QListWidgetItem* item = m_pList->currentItem();
    if (!item || m_pList->currentRow() < 0) {
        AfxMessageBox(QStringLiteral("Please choose a template."), MB_OK);
        return;
    }
    m_strTemplateName = item->text();
    char(*recent)[25] = RecentList(m_nKind);
    // Slots 0 to 2 move to 1 to 3 and the old slot 3 is lost. With A, B, C, D in the list,
    // choosing B gives B, A, B, C. The areas overlap, hence memmove.
    if (recent) {
        // Newest first; the oldest falls off, and a name chosen again stays where it was too.
        std::memmove(recent[1], recent[0], 3 * sizeof recent[0]);
        // Clearing all 25 bytes first leaves a closing NUL, since at most 24 are copied in.
        std::memset(recent[0], 0, sizeof recent[0]);
        const std::string bytes = ToCp1252(m_strTemplateName);
        std::memcpy(recent[0], bytes.data(), std::min(bytes.size(), kNameLimit));
    }
    EndDialog(IDOK);
}

CTemplateTypeDlg::CTemplateTypeDlg(QWidget* parent) : CDialog(parent, 180, 130)
{
    setObjectName(QStringLiteral("TemplateTypeDlg"));
    setWindowTitle(QStringLiteral("Choose a Template Type"));
    AddStatic(QStringLiteral("Template Name"), 7, 9, 56, 8);
    AddControl<QLineEdit>(IDC_NAME, 66, 7, 107, 12);
    AddControl<QGroupBox>(IDC_STATIC, 7, 24, 166, 78)->setTitle(QStringLiteral("Template Type"));
    int row = 0;
    for (const auto& kind : kRecordKinds) {
        // Two columns, filled row by row: entry 3, Technician, lands at x = 15 + 80 = 95 and y =
        // 38 + 20 = 58.
        AddControl<QRadioButton>(kind.id, 15 + (row % 2) * 80, 38 + (row / 2) * 20, 70, 10)
            ->setText(QString::fromLatin1(kind.text));
        ++row;
    }
    AddButton(IDOK, QStringLiteral("OK"), 19, 109, 48, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 72, 109, 48, 14);
    AddButton(IDC_HELP, QStringLiteral("Help"), 125, 109, 48, 14);
    connect(Item<QPushButton>(IDC_HELP), &QPushButton::clicked, this,
            [this] { ShowHelpTopic(this, kHelpContext, kTemplateHelp); });
}

bool CTemplateTypeDlg::OnInitDialog()
{
    CheckDlgButton(IDC_TICKET, BST_CHECKED);
    return true;
}

void CTemplateTypeDlg::OnOK()
{
    const std::string name = ToCp1252(GetDlgItemText(IDC_NAME));
    if (name.empty()) {
        AfxMessageBox(QStringLiteral("Please enter a template name you would like to use."), MB_OK);
        FocusItem(IDC_NAME);
        return;
    }
    // The ticket extension holds if no button is checked.
    const char* extension = kRecordKinds[0].extension;
    for (const auto& kind : kRecordKinds)
        if (IsDlgButtonChecked(kind.id) == BST_CHECKED)
            extension = kind.extension;
    const std::string fileName = name + extension;
    // The name goes into REPORTS and nowhere else.
    if (!IsPlainFileName(fileName)) {
        AfxMessageBox(QStringLiteral("Unable to create template file."), MB_OK);
        FocusItem(IDC_NAME);
        return;
    }
    const std::string stored = "REPORTS\\" + fileName;
    // An existing file of any letter case is the same template.
    if (qv::os::FindExisting(HostDataPath(stored))) {
        AfxMessageBox(QStringLiteral("A template with that name already exist. Please enter a "
                                     "different template name you would like to use."),
                      MB_OK);
        FocusItem(IDC_NAME);
        return;
    }
    const std::string path = HostDataPath(stored);
    // Append mode creates a missing file but does not empty one that has appeared since the test
    // above.
    std::ofstream file(path, std::ios::binary | std::ios::app);
    if (!file) {
        AfxMessageBox(QStringLiteral("Unable to create template file."), MB_OK);
        return;
    }
    file.close();
    m_strPath = path;
    EndDialog(IDOK);
}
