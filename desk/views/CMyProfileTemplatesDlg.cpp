/*
 * Offers one template list per row, six for printing and five for e-mail, and keeps the chosen
 * file names in the profile that g_pTechProfile points to. A row is addressed by its kind, 1 to
 * 11, which selects both its entry in kRows and its control ids. OnInitDialog fills the lists
 * through Load and FillList and then enables rows by the technician's rights. Store writes the
 * visible choices back, with "Use Default" kept as an empty field. The edit and create buttons
 * open an editor and leave the profile alone.
 */
#include "CMyProfileTemplatesDlg.h"

#include "CTemplatePickers.h"

#include "Cp1252.h"
#include "DeskPaths.h"
#include "FixedText.h"
#include "Paths.h"
#include "SystemSettings.h"
#include "TextEditor.h"
#include "TechProfile.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

#include <cstring>

namespace {

using qv::os::FromCp1252;
using qv::os::ToCp1252;

// Stands first in every list. It is a display text that the profile does not hold: Store turns it
// into an empty name, and FillList turns an empty name back into it.
constexpr char kUseDefault[] = "Use Default";
// The index of the template right within abRights of a security level.
constexpr int kRightTemplates = 34;

struct Row
{
    const char* caption;
    const char* extension;
    // A mask tested against the right's value. The print rows share 1, and each mail row has a bit
    // of its own from 2 to 32.
    int right;
    // A function rather than a member pointer, because the mail names are elements of an array and
    // a member pointer cannot name an element.
    char* (*field)(TechProfile&);
};

// Takes the array by reference and gives up its size; the code that uses the result relies on
// kFieldSize instead.
template<size_t N> char* First(char (&text)[N]) { return text; }

// Entry kind - 1 belongs to a kind, so the order is fixed: the print rows fill 1 to 6 and the mail
// rows start at kFirstEmailKind, 7. The mail rows share one extension and therefore list the same
// files.
const Row kRows[CMyProfileTemplatesDlg::kKinds] = {
    {"Ticket", "TPT", 1, [](TechProfile& p) { return First(p.szPrintTicket); }},
    {"User", "TPU", 1, [](TechProfile& p) { return First(p.szPrintUser); }},
    {"Location", "TPL", 1, [](TechProfile& p) { return First(p.szPrintLocation); }},
    {"Technician", "TPH", 1, [](TechProfile& p) { return First(p.szPrintTechnician); }},
    {"Equipment", "TPE", 1, [](TechProfile& p) { return First(p.szPrintEquipment); }},
    {"Vendor", "TPV", 1, [](TechProfile& p) { return First(p.szPrintVendor); }},
    {"On Ticket Add", "TES", 2, [](TechProfile& p) { return First(p.aszEmailTemplates[0]); }},
    {"On Ticket Close", "TES", 4, [](TechProfile& p) { return First(p.aszEmailTemplates[1]); }},
    {"On Ticket Update", "TES", 8, [](TechProfile& p) { return First(p.aszEmailTemplates[2]); }},
    {"On Ticket Set/Change Review Date", "TES", 16,
     [](TechProfile& p) { return First(p.aszEmailTemplates[3]); }},
    {"Email Send", "TES", 32, [](TechProfile& p) { return First(p.aszEmailTemplates[4]); }},
};
// Every field holds 25 bytes: a name of 24 characters and its end.
constexpr size_t kFieldSize = 25;

// Does no range check. The callers either loop over 1 to kKinds or test the kind first; a 0 would
// read in front of the table.
const Row& RowOf(int kind)
{
    return kRows[kind - 1];
}

bool IsUseDefault(const QString& text)
{
    return text.compare(QLatin1String(kUseDefault), Qt::CaseInsensitive) == 0;
}

} // namespace

// A kind outside 1 to 11 gives 0.
int CMyProfileTemplatesDlg::RightNeeded(int kind)
{
    return kind >= 1 && kind <= kKinds ? RowOf(kind).right : 0;
}

int CMyProfileTemplatesDlg::TemplateRights()
{
    // The level is used as an index just below, so a value outside 0 to 9 has to be caught here
    // and counts as having no rights.
    if (g_nCurSecurityLevel < 0 || g_nCurSecurityLevel > 9)
        return 0;
    return g_SystemSettings.aSecurityLevels[g_nCurSecurityLevel].abRights[kRightTemplates];
}

CMyProfileTemplatesDlg::CMyProfileTemplatesDlg(QWidget* parent)
    : CMyProfilePage(IDD, QStringLiteral("Templates"), parent)
{
    AddControl<QGroupBox>(IDC_STATIC, 6, 2, 288, 98)->setTitle(QStringLiteral("Print Templates"));
    AddControl<QGroupBox>(IDC_STATIC, 6, 102, 288, 92)->setTitle(QStringLiteral("Email Templates"));
    for (int kind = 1; kind <= kKinds; ++kind) {
        const bool mail = kind >= kFirstEmailKind;
        // Each half counts from its own first row in steps of 13: print rows run from 12 to 77,
        // mail rows from 114 to 166.
        const int y = mail ? 114 + 13 * (kind - kFirstEmailKind) : 12 + 13 * (kind - 1);
        AddStatic(QString::fromLatin1(RowOf(kind).caption), 12, y + 2, 120, 8);
        AddControl<QComboBox>(IDC_LIST + kind - 1, 134, y, 110, 120);
        AddButton(IDC_EDIT + kind - 1, QStringLiteral("Edit"), 248, y, 40, 12);
        connect(Item<QPushButton>(IDC_EDIT + kind - 1), &QPushButton::clicked, this,
                [this, kind] { EditTemplate(kind, Item<QComboBox>(IDC_LIST + kind - 1)); });
    }
    AddButton(IDC_CREATE_PRINT, QStringLiteral("Create New Print Template"), 12, 86, 110, 12);
    AddButton(IDC_CREATE_EMAIL, QStringLiteral("Create New Email Template"), 12, 180, 110, 12);
    connect(Item<QPushButton>(IDC_CREATE_PRINT), &QPushButton::clicked, this,
            [this] { OnCreatePrintTemplate(); });
    connect(Item<QPushButton>(IDC_CREATE_EMAIL), &QPushButton::clicked, this,
            [this] { OnCreateEmailTemplate(); });
}

bool CMyProfileTemplatesDlg::OnInitDialog()
{
    // The lists are filled before any right is looked at, so a row that stays disabled still shows
    // its choice.
    Load();
    // Everything starts disabled, and the code below opens what the rights allow, so the early
    // return leaves a page that can be read but not changed.
    for (int kind = 1; kind <= kKinds; ++kind) {
        EnableItem(IDC_LIST + kind - 1, false);
        EnableItem(IDC_EDIT + kind - 1, false);
    }
    EnableItem(IDC_CREATE_PRINT, false);
    EnableItem(IDC_CREATE_EMAIL, false);
    const int rights = TemplateRights();
    if (rights == 0)
        return true;
    // One bit opens all six print rows together with their create button.
    if (rights & 1) {
        for (int kind = 1; kind < kFirstEmailKind; ++kind) {
            EnableItem(IDC_LIST + kind - 1, true);
            EnableItem(IDC_EDIT + kind - 1, true);
        }
        EnableItem(IDC_CREATE_PRINT, true);
    }
    // Mail rows need e-mail to be switched on for the system as well as their own bit.
    if (g_SystemSettings.bUseEmail == 1) {
        int all = 1;
        for (int kind = kFirstEmailKind; kind <= kKinds; ++kind) {
            const bool allowed = (rights & RowOf(kind).right) != 0;
            EnableItem(IDC_LIST + kind - 1, allowed);
            EnableItem(IDC_EDIT + kind - 1, allowed);
            if (!allowed)
                all = 0;
        }
        // Creating a mail template takes all five mail bits, 2 + 4 + 8 + 16 + 32 = 62. Rights of 6
        // open the rows for adding and closing a ticket but not this button.
        EnableItem(IDC_CREATE_EMAIL, all == 1);
    }
    return true;
}

void CMyProfileTemplatesDlg::Load()
{
    for (int kind = 1; kind <= kKinds; ++kind)
        FillList(kind, Item<QComboBox>(IDC_LIST + kind - 1));
}

void CMyProfileTemplatesDlg::FillList(int kind, QComboBox* list)
{
    if (!list || kind < 1 || kind > kKinds)
        return;
    EnsureTechProfile();
    // Cleared first so that a repeated Load does not double the entries.
    list->clear();
    list->addItem(QString::fromLatin1(kUseDefault));
    std::string pattern = std::string("REPORTS\\*.") + RowOf(kind).extension;
    PrefixDataFolder(pattern);
    // Listed as the Windows server lists them: by name, ignoring case.
    for (const auto& file : qv::os::ListMatching(pattern))
        list->addItem(FromCp1252(file.filename().string()));
    // The length is bounded by the field size, so a field filled to its last byte is not read past
    // its end.
    const char* field = RowOf(kind).field(*g_pTechProfile);
    const QString chosen = FromCp1252(std::string_view(field, strnlen(field, kFieldSize)));
    // Row 0, "Use Default", stays selected when the field is empty or its file is no longer
    // listed. In the second case Store then empties the field, since it saves what the list shows.
    // The search starts at 1 to pass over that first entry.
    int selected = 0;
    if (!chosen.isEmpty())
        for (int i = 1; i < list->count(); ++i)
            if (list->itemText(i).compare(chosen, Qt::CaseInsensitive) == 0) {
                selected = i;
                break;
            }
    list->setCurrentIndex(selected);
}

// Visits disabled rows too; they write back the choice that Load showed.
void CMyProfileTemplatesDlg::Store()
{
    EnsureTechProfile();
    for (int kind = 1; kind <= kKinds; ++kind) {
        QString text = Item<QComboBox>(IDC_LIST + kind - 1)->currentText().left(kNameLimit);
        if (IsUseDefault(text))
            text.clear();
        char* field = RowOf(kind).field(*g_pTechProfile);
        const std::string bytes = ToCp1252(text);
        // The whole field is zeroed before the copy, and at most 24 bytes are copied, so the 25th
        // byte stays zero and ends the text. For "Use Default" nothing is copied and the field
        // stays empty.
        std::memset(field, 0, kFieldSize);
        std::memcpy(field, bytes.data(), std::min(bytes.size(), kFieldSize - 1));
    }
}

void CMyProfileTemplatesDlg::EditTemplate(int kind, QComboBox* list)
{
    if (!list || kind < 1 || kind > kKinds)
        return;
    const QString name = list->currentText();
    // The default entry stands for no particular file, so there is nothing to open.
    if (IsUseDefault(name)) {
        AfxMessageBox(QStringLiteral("Please select a template."), MB_OK);
        return;
    }
    const std::string stored = ToCp1252(name);
    // A listed name is a file of REPORTS; nothing else is put behind the folder.
    if (!IsPlainFileName(stored))
        return;
    const auto found = qv::os::FindExisting(HostDataPath("REPORTS\\" + stored));
    // The file may have gone since the list was filled; the click then does nothing.
    if (!found)
        return;
    const std::string path = found->string();
    const QString folder = QString::fromStdString(HostDataPath("REPORTS"));
    // Print templates open in the text editor, mail templates in the separate template editor
    // program.
    if (kind < kFirstEmailKind)
        OpenInTextEditor(path, QString::fromStdString(path), folder);
    else
        LaunchProgram(kProgramTemplateEditor, path);
}

void CMyProfileTemplatesDlg::OnCreatePrintTemplate()
{
    CTemplateTypeDlg dialog(this);
    // Any way out of the dialog other than OK creates nothing to open.
    if (dialog.DoModal() != IDOK)
        return;
    // The new, empty template opens in the text editor.
    OpenInTextEditor(dialog.m_strPath, QString::fromStdString(dialog.m_strPath),
                     QString::fromStdString(HostDataPath("REPORTS")));
}

void CMyProfileTemplatesDlg::OnCreateEmailTemplate()
{
    // The template editor without a file opens a new template.
    LaunchProgram(kProgramTemplateEditor, "");
}
