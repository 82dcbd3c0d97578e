/*
 * Shows the current technician's preferences as a set of tab pages inside a dialog, and registers
 * the frame commands that open it. The dialog sets which pages are present, then the sheet adds
 * them as tabs, and only those pages are initialised and later stored. OK calls Store on each of
 * them, while Cancel leaves that out. The tab in front is remembered in g_pTechProfile on either
 * way out, so the next run can open on it.
 */
#include "CMyPreferencesDlg.h"

#include "CBTech.h"
#include "Cp1252.h"
#include "FrameCommands.h"
#include "MainWindowLink.h"
#include "SystemSettings.h"
#include "TechProfile.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kPreferencesPageSlot = 3; // of the profile's remembered pages
constexpr int ID_PREFERENCES = 10132;
constexpr int ID_EMAIL_SETTINGS = 10181;

} // namespace

// Makes the five pages as children of the sheet, whether or not they will be used, and holds them
// by reference.
CMyProfileSheet::CMyProfileSheet(QWidget* parent)
    : CEmbeddedSheet(parent), m_OperationPage(*new CMyProfileOperationDlg(this)),
      m_AppearancePage(*new CMyProfileAppearanceDlg(this)),
      m_CommunicationPage(*new CMyProfileCommunicationDlg(this)),
      m_LinkagePage(*new CMyProfileLinkageDlg(this)),
      m_TemplatesPage(*new CMyProfileTemplatesDlg(this))
{
    setObjectName(QStringLiteral("MyProfileSheet"));
    // A page that never becomes a tab is still a child of the sheet and would otherwise be shown
    // on top of it.
    for (CMyProfilePage* page : std::initializer_list<CMyProfilePage*> {
             &m_OperationPage, &m_AppearancePage, &m_CommunicationPage, &m_LinkagePage,
             &m_TemplatesPage})
        page->hide();
}

// Adds the pages whose flag is 1, in table order, and keeps m_pages in step with the tabs. The
// flags must be set before the call. A missing page shifts the later ones: with just Communication
// absent, Templates is tab 3 instead of 4.
void CMyProfileSheet::AddPages()
{
    const std::pair<int, CMyProfilePage*> pages[] = {
        {m_bHasOperation, &m_OperationPage},         {m_bHasAppearance, &m_AppearancePage},
        {m_bHasCommunication, &m_CommunicationPage}, {m_bHasLinkage, &m_LinkagePage},
        {m_bHasTemplates, &m_TemplatesPage},
    };
    m_pages.clear();
    for (const auto& [present, page] : pages)
        if (present == 1) {
            addTab(page, page->Caption());
            m_pages.push_back(page);
        }
}

CMyPreferencesDlg::CMyPreferencesDlg(QWidget* parent) : CMyPreferencesDlg(kStartNone, parent) { }

CMyPreferencesDlg::CMyPreferencesDlg(int startPage, QWidget* parent)
    : CDialog(parent, 316, 262), m_pSheet(new CMyProfileSheet), m_nStartPage(startPage)
{
    setWindowTitle(QStringLiteral("My Preferences"));
    setObjectName(QStringLiteral("MyPreferencesDlg"));
    AddStatic(QStringLiteral("Settings for"), 7, 9, 44, 8);
    AddControl<QLineEdit>(IDC_TECH_ID, 52, 7, 50, 12)->setReadOnly(true);
    AddControl<QLineEdit>(IDC_TECH_NAME, 106, 7, 110, 12)->setReadOnly(true);
    AddControl<QLineEdit>(IDC_TECH_DEPARTMENT, 220, 7, 89, 12)->setReadOnly(true);
    auto* frame = AddControl<QFrame>(IDC_SHEET_FRAME, 4, 24, 308, 214);
    frame->setFrameShape(QFrame::NoFrame);
    AddButton(IDOK, QStringLiteral("OK"), 152, 242, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 206, 242, 50, 14);
    AddButton(IDC_HELP_BUTTON, QStringLiteral("Help"), 260, 242, 50, 14);
    connect(Item<QPushButton>(IDOK), &QPushButton::clicked, this, [this] { OnOK(); });
    connect(Item<QPushButton>(IDCANCEL), &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(Item<QPushButton>(IDC_HELP_BUTTON), &QPushButton::clicked, this, [this] { OnHelp(); });
}

// Covers ways of closing that pass neither OnOK nor OnCancel. The body runs before Qt deletes the
// child widgets, so the sheet can still be asked for its tab; after a button it merely stores the
// same tab again.
CMyPreferencesDlg::~CMyPreferencesDlg()
{
    OnDestroy();
}

bool CMyPreferencesDlg::OnInitDialog()
{
    // Comes first because the remembered page is read from the profile below without a null test.
    EnsureTechProfile();
    CMyProfileSheet& sheet = *m_pSheet;
    // The Communication page exists only while the system settings have e-mail switched on.
    sheet.m_bHasCommunication = g_SystemSettings.bUseEmail == 1 ? 1 : 0;
    sheet.AddPages();
    sheet.CreateInDialog(this);
    for (CMyProfilePage* page : sheet.Pages())
        page->InitDialog();
    sheet.PlaceOverControl(this, IDC_SHEET_FRAME);

    // The length is bounded by the array, so an id that fills it needs no terminating zero.
    const std::string id(g_szCurTechID, strnlen(g_szCurTechID, sizeof g_szCurTechID));
    SetDlgItemText(IDC_TECH_ID, qv::os::FromCp1252(id));
    CTechnicianSummary summary;
    const long recNo = g_CBTech().GetRecNo(id);
    // If the technician's record is not found or not loaded, the name and department stay blank.
    if (recNo > 0 && g_CBTech().LoadSummary(recNo, summary)) {
        SetDlgItemText(IDC_TECH_NAME, qv::os::FromCp1252(summary.strName));
        SetDlgItemText(IDC_TECH_DEPARTMENT, qv::os::FromCp1252(summary.strDepartment));
    }

    // Starts from the remembered tab; a start page given by the caller takes precedence.
    int active = g_pTechProfile->abLastPage[kPreferencesPageSlot];
    if (m_nStartPage == kStartCommunications && sheet.m_bHasCommunication == 1)
        active = sheet.indexOf(&sheet.m_CommunicationPage);
    else if (m_nStartPage == kStartTemplates)
        active = sheet.indexOf(&sheet.m_TemplatesPage);
    // The remembered number may exceed the tabs present now, and indexOf gives -1 for a page that
    // was not added. In both cases the sheet stays on the tab it has.
    if (active >= 0 && active < sheet.count())
        sheet.setCurrentIndex(active);
    return true;
}

void CMyPreferencesDlg::OnOK()
{
    for (CMyProfilePage* page : m_pSheet->Pages())
        page->Store();
    OnDestroy();
    EndDialog(IDOK);
}

void CMyPreferencesDlg::OnCancel()
{
    OnDestroy();
    EndDialog(IDCANCEL);
}

// Remembers the tab in front. Without tabs the current index is -1, which would be stored as 255,
// so a dialog that ends before its pages were added leaves the remembered value alone.
void CMyPreferencesDlg::OnDestroy()
{
    if (g_pTechProfile && m_pSheet->count() > 0)
        g_pTechProfile->abLastPage[kPreferencesPageSlot]
            = static_cast<uint8_t>(m_pSheet->currentIndex());
}

void CMyPreferencesDlg::OnHelp()
{
    ShowHelpTopic(this, kHelpContext, kHelpId);
}

// Registers the two commands; each run builds a new dialog on the stack and discards it when it
// closes.
void InstallPreferencesCommands()
{
    RegisterFrameCommand(ID_PREFERENCES, [](QWidget* frame) {
        CMyPreferencesDlg dialog(frame);
        dialog.DoModal();
        // Themes 0 to 4 are frame themes of their own; the others were applied by the page.
        const int theme = g_pTechProfile ? g_pTechProfile->nTheme : -1;
        // The dialog's result is not consulted, so the theme in the profile is set again after
        // Cancel too. Without a profile the value is -1 and nothing is set.
        if (CMainWindowLink* main = MainWindowLink(); main && theme >= 0 && theme <= 4)
            main->SetTheme(theme);
    });
    RegisterFrameCommand(ID_EMAIL_SETTINGS, [](QWidget* frame) {
        // Without e-mail the Communication page this command opens on would not be there, so the
        // command does nothing.
        if (g_SystemSettings.bUseEmail != 1)
            return;
        CMyPreferencesDlg dialog(CMyPreferencesDlg::kStartCommunications, frame);
        dialog.DoModal();
    });
}
