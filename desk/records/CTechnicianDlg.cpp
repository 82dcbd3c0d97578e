/*
 * Runs the technician dialog on a working copy of one record, which is read, copied or started
 * empty when the dialog opens. The sheet's pages are created first and then pointed at that copy,
 * so it must live as long as they do. The editing rights follow from the record's security level
 * and the current technician. OK validates the header and the Identification page, gathers all
 * fields into the copy and writes it; a failure at any step keeps the dialog open.
 */
#include "CTechnicianDlg.h"

#include "CBSync.h"
#include "CDeskWindowHelpers.h"
#include "CPrintViewDlg.h"
#include "CTechnicianPages.h"
#include "CommandBars.h"
#include "Cp1252.h"
#include "MemoFiles.h"
#include "RecordDialogOpener.h"
#include "SystemSettings.h"
#include "UpperCaseValidator.h"

#include <QLineEdit>

using qv::os::FromCp1252;
using qv::os::ToCp1252;

namespace {

// Shared by AddHeader, ShowHeader and FinishInitDialog, so layout and filling agree. The limits
// allow 4 characters for the ID and 30 for the name.
constexpr CRecordDlg::RecordHeader kTechnicianHeader {
    .keyId = CTechnicianDlg::IDC_TECH_ID,
    .keyCaptionId = CTechnicianDlg::IDC_TECH_ID_CAPTION,
    .keyCaption = "Technician ID",
    .keyWidth = 40,
    .keyLimit = 4,
    .secondId = CTechnicianDlg::IDC_TECH_NAME,
    .secondCaptionId = CTechnicianDlg::IDC_TECH_NAME_CAPTION,
    .secondCaption = "Technician Name",
    .secondWidth = 150,
    .secondLimit = 30,
    .captionWidth = 62,
    .sheetHeight = 232,
    .memoMarker = true,
};

} // namespace

CTechnicianDlg::CTechnicianDlg(int bNew, const QString& strID, int bCopy, int nSourceRecord,
                               QWidget* pParent)
    : CRecordDlg(IDD, KindTechnician, pParent, 470, 300),
      m_opening(bNew, strID, bCopy, nSourceRecord)
{
    setObjectName(QStringLiteral("CTechnicianDlg"));
    HideHowDoI(); // a plain dialog
    setWindowTitle(QStringLiteral("Technician"));
    QLineEdit* id = AddHeader(kTechnicianHeader);
    id->setValidator(new UpperCaseValidator(id));
}

int CTechnicianDlg::DoModal()
{
    return DoModalWithRight(SearchKind::Technicians);
}

CTechnicianIdentificationDlg* CTechnicianDlg::IdentificationPage() const
{
    // Null until CreatePages has made the sheet.
    return m_pTechnicianSheet ? m_pTechnicianSheet->m_pIdentification : nullptr;
}
CTechnicianSkillDlg* CTechnicianDlg::SkillPage() const
{
    return m_pTechnicianSheet ? m_pTechnicianSheet->m_pSkills : nullptr;
}
CTechnicianUDFDlg* CTechnicianDlg::UDFPage() const
{
    // Can be null even with a sheet, as the page is made only when the technician kind shows
    // user-defined fields; callers must check.
    return m_pTechnicianSheet ? m_pTechnicianSheet->m_pUDF : nullptr;
}

bool CTechnicianDlg::LoadRecord()
{
    if (!m_opening.bNew) {
        if (!ReadRecord(g_CBTech(), m_nRecordNumber, m_Technician))
            return false;
        m_Technician.bChanged = 1; // an opened technician is always written back on OK
        m_Technician.bNew = 0;
        return true;
    }
    if (!InitNewRecord())
        return false;
    // Comes after InitNewRecord, which replaces the whole record and leaves the ID empty.
    m_Technician.strHelpDeskID = ToCp1252(m_opening.strKey);
    return true;
}

bool CTechnicianDlg::InitNewRecord()
{
    if (m_opening.bCopy) {
        // The source is read into a local record, so a failed read leaves m_Technician untouched.
        CTechnicianRecord source;
        if (!ReadRecord(g_CBTech(), m_opening.nSourceRecord, source))
            return false;
        // The copy takes the source's level but never its password.
        m_nNewLevel = CDeskHelpers::DecodeSecurityLevel(source.strPW);
        m_Technician = source;
        m_Technician.strHelpDeskID.clear();
        // The level is part of this code, so it had to be decoded before the code is emptied.
        m_Technician.strPW.clear();
    } else {
        CTechnicianRecord fresh;
        fresh.strPagerType.push_back('0'); // no pager
        m_Technician = std::move(fresh);
        m_nNewLevel = 1;
    }
    // Marked last, because both branches assign the whole record and would overwrite the marks; a
    // copy would otherwise keep those of its source.
    MarkNew(m_Technician);
    return true;
}

void CTechnicianDlg::CreatePages()
{
    m_pTechnicianSheet = new CTechnicianSheet(this);
    // AddPages reads this flag, so it must be set before the call.
    m_pTechnicianSheet->m_bOther = m_FieldHelper.ShouldShowUDFPage(kUdfKindTechnician);
    PlaceSheet(m_pTechnicianSheet->AddPages(), m_pTechnicianSheet);
    for (CRecordPage* page : SheetPages())
        page->InitPage();
}

void CTechnicianDlg::DecideRights()
{
    // Starts from no rights, so each case below grants only what it names. A new technician cannot
    // be deleted, and one's own record allows only the password to change.
    m_bPasswordEditable = m_bLevelEditable = m_bDeleteAllowed = false;
    if (m_Technician.bNew) {
        m_bPasswordEditable = m_bLevelEditable = true;
    } else if (m_Technician.strHelpDeskID == g_szCurTechID) {
        m_bPasswordEditable = true;
    } else {
        // Only a technician of the same or a less privileged level (a higher number) is
        // changed; a code without a level counts as more privileged than anyone.
        const int level = CDeskHelpers::DecodeSecurityLevel(m_Technician.strPW);
        // With a current level of 2, a technician of level 2 or 3 can be changed and one of level
        // 1 cannot. A negative level, meaning none could be decoded, fails the first test.
        // Deleting needs its own right on top.
        if (level >= 0 && g_nCurSecurityLevel <= level) {
            m_bPasswordEditable = m_bLevelEditable = true;
            m_bDeleteAllowed = HasRight(kRightDeleteTechnician);
        }
    }
    // Must run before the page's LoadFields, which picks the filling of the level list by this
    // right.
    IdentificationPage()->EnableRights(m_bPasswordEditable, m_bLevelEditable);
}

bool CTechnicianDlg::OnInitDialog()
{
    CRecordDlg::OnInitDialog();
    // The menus show Ctrl+P and F1, but the dialog has no accelerators.
    BuildCommandBars(PrintMemoMenu(), PrintMemoToolBar(), false);
    // The handler reads the member each time it runs, so it can be set up before DecideRights has
    // decided.
    m_pBars->OnUpdate(ID_DELETE, [this](CCmdUI& ui) { ui.Enable(m_bDeleteAllowed); });
    CreatePages();

    // The pages exist by now but have no record yet; on failure the dialog ends as refused before
    // any page is pointed at one.
    if (!LoadRecord()) {
        m_bRefused = true;
        return false;
    }
    for (CRecordPage* page : SheetPages())
        if (auto* technicianPage = qobject_cast<CTechnicianPage*>(page))
            technicianPage->m_pTechnician = &m_Technician;
    // The user-defined-fields page does not derive from CTechnicianPage, so the loop above passes
    // it by and it gets its values here.
    if (CTechnicianUDFDlg* udf = UDFPage())
        udf->m_pValues = &m_Technician.udf;
    // LoadFields decodes the level only of a stored technician; a new one has no code to decode,
    // so the starting level is handed over.
    if (m_Technician.bNew)
        IdentificationPage()->m_nLoadedLevel = m_nNewLevel;
    DecideRights();

    ShowHeader(kTechnicianHeader, m_Technician.bNew, m_Technician.strHelpDeskID,
               m_Technician.strName);
    FinishInitDialog(kTechnicianHeader, m_Technician.bNew);
    return true;
}

int CTechnicianDlg::Validate()
{
    // The checks run from the header down and stop at the first failure, so the user meets one
    // problem at a time.
    if (!CheckKey(
            IDC_TECH_ID, HeaderText(IDC_TECH_ID), m_Technician.bNew,
            [](const std::string& id) { return g_CBTech().FindID(id) == 1; },
            QStringLiteral("Technician ID already used. Please enter a different one.")))
        return 0;
    if (!RequireHeaderText(IDC_TECH_NAME))
        return 0;
    if (!IdentificationPage()->CheckFields()) {
        // The failing field may be on a page that is not in front, so its page is brought up.
        m_pTechnicianSheet->setCurrentWidget(IdentificationPage());
        return 0;
    }
    return 1;
}

bool CTechnicianDlg::StoreRecord(bool bSave)
{
    if (!Validate())
        return false;
    // The ID goes in before the pages store, because the Identification page passes it on when it
    // builds the password code.
    m_Technician.strHelpDeskID = HeaderText(IDC_TECH_ID);
    m_Technician.strName = HeaderText(IDC_TECH_NAME);
    for (CRecordPage* page : SheetPages())
        page->StoreFields();
    return bSave ? SaveRecord() : true;
}

bool CTechnicianDlg::SaveRecord()
{
    // Validation has still run by this point, since StoreRecord calls this last.
    if (m_Technician.bNew && m_Technician.bDeleted)
        return true; // never stored: nothing to delete
    if (!g_CBTech().SaveRecord(m_Technician.nRecNo, m_Technician)) {
        AfxMessageBox(QStringLiteral("The technician could not be saved."), MB_OK | MB_ICONERROR);
        return false;
    }
    // A stored technician has his counter record already: the counter table refuses the second.
    g_CBSync().AddTechRecord(m_Technician.strHelpDeskID);
    return true;
}

void CTechnicianDlg::OnOK()
{
    if (!StoreRecord(true))
        return;
    // Set only after a successful save and before closing, so whoever opened the dialog can read
    // the ID once it returns.
    m_strStoredID = m_Technician.strHelpDeskID;
    CloseRecordDialog(IDOK);
}

int CTechnicianDlg::MemoKind() const
{
    return kMemoTechnician;
}

QString CTechnicianDlg::MemoSaveFirstText() const
{
    return QStringLiteral("Please save the technician first, then add the memo.");
}

void CTechnicianDlg::RunPrintView(const std::string& templateName, int preview)
{
    CPrintViewDlg print(templateName, nullptr, nullptr, nullptr, nullptr, &m_Technician, nullptr,
                        preview, nullptr);
    print.DoModal();
}

void CTechnicianDlg::RunLink(const std::string& program, const std::string& parameters)
{
    LaunchLinkage(program, parameters, nullptr, nullptr, nullptr, nullptr, &m_Technician);
}

void CTechnicianDlg::OnDelete()
{
    // The right is tested here as well as in the menu update, so the command does nothing without
    // it, however it is called.
    if (m_bDeleteAllowed)
        DeleteThroughOK(m_Technician.bDeleted, m_Technician.bChanged);
}

void RegisterTechnicianOpener()
{
    // Passes the member that holds the stored ID, so the opener can fetch the result from the
    // closed dialog.
    RegisterRecordDialogOpener<CTechnicianDlg>(SearchKind::Technicians,
                                               &CTechnicianDlg::m_strStoredID);
}
