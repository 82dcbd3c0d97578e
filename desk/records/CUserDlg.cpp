/*
 * Runs the dialog for one user from opening to saving, with m_User as the working copy of the
 * record. Opening builds the bars and pages, loads or prepares m_User, gives the pages pointers
 * into it and then fills the controls, so no page may load or store before its pointer is set. OK
 * goes the other way: the input is checked, header and pages are copied into m_User, a new user
 * gets a number, and the record goes to the user table. Picking, adding or clearing a location
 * changes m_User.strLocation directly; the read-only box just displays it.
 */
#include "CUserDlg.h"

#include "AuditLaunch.h"
#include "CBSync.h"
#include "CDeskWindowHelpers.h"
#include "CEmbeddedSheet.h"
#include "CPrintViewDlg.h"
#include "CRecordUDFPage.h"
#include "CSearchDlg.h"
#include "CUserEquipmentDlg.h"
#include "CUserPages.h"
#include "CommandBars.h"
#include "Cp1252.h"
#include "MemoFiles.h"
#include "RecordDialogOpener.h"
#include "SearchCommands.h"
#include "SystemSettings.h"
#include "TechProfile.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <cstdio>

using qv::os::FromCp1252;
using qv::os::ToCp1252;

namespace {

// Display text for a user without a location. It is not stored: StoreRecord does not read the
// location box, and m_User.strLocation stays empty.
const QString kUnassigned = QStringLiteral("* Unassigned *");

// OnCommand answers View Audit and the two location commands itself and leaves the other ids to
// CRecordDlg.
std::vector<MenuEntry> UserMenu()
{
    using M = MenuEntry;
    return {
        M(QStringLiteral("&File"),
          {M(CRecordDlg::ID_PRINT, QStringLiteral("&Print")),
           M(CRecordDlg::ID_PRINT_PREVIEW, QStringLiteral("Print Pre&view")), MenuSeparator(),
           M(CRecordDlg::ID_EMAIL, QStringLiteral("&Email User")),
           M(CRecordDlg::ID_LINK, QStringLiteral("&Link")), MenuSeparator(),
           M(CRecordDlg::ID_MEMO, QStringLiteral("Add/Edit &Memo")),
           M(CRecordDlg::ID_DELETE_MEMO, QStringLiteral("Delete Memo")), MenuSeparator(),
           M(CRecordDlg::ID_VIEW_AUDIT, QStringLiteral("View &Audit")), MenuSeparator(),
           M(CRecordDlg::ID_DELETE, QStringLiteral("&Delete"))}),
        M(QStringLiteral("&Location"),
          {M(CUserDlg::ID_LOCATION_ADD, QStringLiteral("&Add")),
           M(CUserDlg::ID_LOCATION_EDIT, QStringLiteral("&Edit"))}),
        M(QStringLiteral("&Help"),
          {M(CRecordDlg::ID_HELP_CONTENTS, QStringLiteral("&Contents")),
           M(CRecordDlg::ID_HELP_INDEX, QStringLiteral("&Index")),
           M(CRecordDlg::ID_HELP_SEARCH, QStringLiteral("&Search")), MenuSeparator(),
           M(CRecordDlg::ID_HELP_SCREEN, QStringLiteral("&About this screen\tF1"))}),
    };
}

// The buttons reuse the menu's command ids, so a new button with an existing id needs no handler
// of its own.
std::vector<ToolEntry> UserToolBar()
{
    return {
        ToolEntry(CRecordDlg::ID_PRINT, QStringLiteral("Print"), {},
                  {MenuEntry(CRecordDlg::ID_PRINT, QStringLiteral("&Print")),
                   MenuEntry(CRecordDlg::ID_PRINT_PREVIEW, QStringLiteral("Print Pre&view"))}),
        ToolEntry(CRecordDlg::ID_EMAIL, QStringLiteral("Email User")),
        ToolEntry(CRecordDlg::ID_LINK, QStringLiteral("Link")),
        ToolEntry(CRecordDlg::ID_MEMO, QStringLiteral("Add/Edit Memo")),
        ToolEntry(CUserDlg::ID_LOCATION_EDIT, QStringLiteral("Location Edit")),
        ToolEntry(CUserDlg::ID_LOCATION_ADD, QStringLiteral("Location Add")),
        ToolEntry(CRecordDlg::ID_HELP_SCREEN, QStringLiteral("Help")),
    };
}

} // namespace

// Builds the controls without reading a record. For an existing user the caller has to set
// m_nRecordNumber, which starts at -1, before DoModal; a new or copied user is prepared from the
// values kept in m_opening.
CUserDlg::CUserDlg(int bNew, const QString& strKey, int bCopy, int nSourceRecord, QWidget* pParent)
    : CRecordDlg(IDD, KindUser, pParent, 330, 250), m_opening(bNew, strKey, bCopy, nSourceRecord)
{
    setObjectName(QStringLiteral("CUserDlg"));
    setWindowTitle(QStringLiteral("User"));
    AddStatic(QStringLiteral("User Name"), 8, 9, 48, 10, 2150);
    AddControl<QLineEdit>(IDC_NAME, 58, 7, 130, 12)->setMaxLength(31);
    AddStatic(QStringLiteral("User Title"), 8, 25, 48, 10, 2152);
    AddControl<QLineEdit>(IDC_TITLE, 58, 23, 130, 12)->setMaxLength(51);
    AddStatic(QStringLiteral("User Key"), 8, 41, 48, 10, 2189);
    AddControl<QLineEdit>(IDC_KEY, 58, 39, 130, 12)->setMaxLength(30);
    AddStatic(QStringLiteral("Location"), 8, 57, 48, 10);
    auto* location = AddControl<QLineEdit>(IDC_LOCATION, 58, 55, 100, 12);
    location->setReadOnly(true);
    location->setMaxLength(31);
    AddButton(IDC_PICK_LOCATION, QStringLiteral("..."), 160, 55, 14, 12);
    AddButton(IDC_CLEAR_LOCATION, QStringLiteral("X"), 176, 55, 12, 12);
    AddButton(IDC_EDIT_LOCATION, QStringLiteral("Edit Location"), 58, 70, 60, 13);
    // The frame stays hidden because it only marks the area in which paintEvent draws the picture.
    auto* frame = AddControl<QWidget>(IDC_PICTURE_FRAME, 250, 5, 72, 78);
    frame->hide();
    auto* memo = AddControl<QLabel>(IDC_MEMO_MARKER, 196, 7, 40, 10);
    memo->setText(QStringLiteral("Memo"));
    memo->hide();
    AddControl<QWidget>(CEmbeddedSheet::kPlaceholderId, 5, 88, 320, 136)->hide();
    AddButton(IDOK, QStringLiteral("OK"), 220, 230, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 274, 230, 50, 14);

    connect(Item<QPushButton>(IDC_PICK_LOCATION), &QPushButton::clicked, this,
            [this] { OnPickLocation(); });
    connect(Item<QPushButton>(IDC_CLEAR_LOCATION), &QPushButton::clicked, this,
            [this] { OnClearLocation(); });
    connect(Item<QPushButton>(IDC_EDIT_LOCATION), &QPushButton::clicked, this,
            [this] { OnEditLocation(); });
}

int CUserDlg::DoModal()
{
    return DoModalWithRight(SearchKind::Users);
}

// Prepares m_User in one of three ways: an existing user is read by m_nRecordNumber, a copy starts
// from the source record, and a blank one starts from defaults with priority "3". False means that
// a record could not be read, and OnInitDialog then refuses to open.
bool CUserDlg::LoadRecordForDialog()
{
    if (!m_opening.bNew)
        return ReadRecord(g_CBUser(), m_nRecordNumber, m_User);
    if (m_opening.bCopy) {
        CUserRecord source;
        if (!ReadRecord(g_CBUser(), m_opening.nSourceRecord, source))
            return false;
        m_User = source;
    } else {
        m_User = CUserRecord();
        m_User.strPriority = "3";
    }
    MarkNew(m_User);
    // The name given at opening replaces the source's name in a copy, since names must be unique;
    // title, key, location and page fields remain as copied.
    m_User.strName = ToCp1252(m_opening.strKey);
    if (m_opening.bCopy)
        m_User.strUserNumber.clear(); // the copy draws a number of its own
    return true;
}

// Identification and Reference are created unconditionally. The other four pages depend on
// settings and stay null when switched off, so code that touches them has to test the pointer
// first.
void CUserDlg::CreatePages()
{
    m_pIdentification = new CUserIdentificationDlg(this);
    if (g_SystemSettings.bUserAddress)
        m_pAddress = new CUserAddressDlg(this);
    if (g_SystemSettings.bUseEquipment)
        m_pEquipment = new CUserEquipmentDlg(this);
    if (g_SystemSettings.bUserProductList)
        m_pProducts = new CUserProductsDlg(this);
    m_pReference = new CUserReferenceDlg(this);
    if (m_FieldHelper.ShouldShowUDFPage(kUdfKindUser))
        m_pUDF = new CUserUDFDlg(this);
    // The number after each title belongs to the page and not to its position: Reference keeps 10
    // even when Address, Equipment and Products are absent.
    PlaceSheet({{m_pIdentification, QStringLiteral("Identification"), 6},
                {m_pAddress, QStringLiteral("Address"), 7},
                {m_pEquipment, QStringLiteral("Equipment"), 8},
                {m_pProducts, QStringLiteral("Products"), 9},
                {m_pReference, QStringLiteral("Reference"), 10},
                {m_pUDF, QStringLiteral("Other"), 11}});
    m_pSheet->setObjectName(QStringLiteral("CUserSheet"));
    for (CRecordPage* page : SheetPages())
        page->InitPage();
}

// ShowRecord and StoreRecord both walk this list, so a page added here is loaded and stored alike.
// A page that is loaded but not stored would lose its edits.
std::vector<CRecordPage*> CUserDlg::FieldPages() const
{
    // Every page present but Equipment, which works on its own table.
    std::vector<CRecordPage*> pages;
    for (CRecordPage* page : std::initializer_list<CRecordPage*> {
             m_pIdentification, m_pAddress, m_pProducts, m_pReference, m_pUDF})
        if (page)
            pages.push_back(page);
    return pages;
}

void CUserDlg::InstallCommands()
{
    BuildCommandBars(UserMenu(), UserToolBar());
    // The command copies the state of the Edit Location button, which ShowLocation sets, so the
    // rule for enabling it is kept in one place.
    m_pBars->OnUpdate(ID_LOCATION_EDIT, [this](CCmdUI& ui) {
        ui.Enable(GetDlgItem(IDC_EDIT_LOCATION)->isEnabled());
    });
    // A new location comes from the location dialog, through its opener.
    m_pBars->OnUpdate(ID_LOCATION_ADD,
                      [](CCmdUI& ui) { ui.Enable(HasSearchOpener(SearchKind::Locations)); });
}

// The order matters: the pages must exist before they can be given pointers, and the record must
// be loaded before ShowRecord reads it.
bool CUserDlg::OnInitDialog()
{
    CRecordDlg::OnInitDialog();
    InstallCommands();
    CreatePages();

    // On a failed read the pages have no record yet, so the dialog leaves before ShowRecord would
    // call their LoadFields.
    if (!LoadRecordForDialog()) {
        m_bRefused = true;
        return false;
    }
    // The static_cast is unchecked, so only pages derived from CUserPage may stand in this list;
    // an absent page stays null and is skipped. The Other page has a different base and gets its
    // pointer to the user-defined values separately.
    for (CRecordPage* page : std::initializer_list<CRecordPage*> {
             m_pIdentification, m_pAddress, m_pEquipment, m_pProducts, m_pReference})
        if (auto* userPage = static_cast<CUserPage*>(page))
            userPage->m_pUser = &m_User;
    if (m_pUDF)
        m_pUDF->m_pValues = &m_User.udf;
    // The page points at the member itself. TakeLocation assigns into that same object, so a
    // location picked later supplies its phone number without setting the pointer again.
    m_pIdentification->m_pLocation = &m_Location;

    // For an existing user the flag stays 0 when the stored id has no matching location. The id is
    // still shown, but the room fields stay hidden and Edit Location asks for a choice.
    m_bLocationFound = 0;
    if (!m_User.strLocation.empty() && !m_opening.bNew)
        m_bLocationFound = g_CBLoc().FindAndLoad(m_User.strLocation, m_Location) == 1;

    ShowRecord();
    FinishInitDialog({2150, 2152, 2189}, IDC_NAME, m_opening.bNew);
    return true;
}

void CUserDlg::ShowRecord()
{
    // Equipment items are tied to a user by name, as the Equipment page shows, so the name can be
    // typed only while the user is new.
    Item<QLineEdit>(IDC_NAME)->setReadOnly(!m_opening.bNew);
    SetDlgItemText(IDC_NAME, FromCp1252(m_User.strName));
    SetDlgItemText(IDC_TITLE, FromCp1252(m_User.strTitle));
    SetDlgItemText(IDC_KEY, FromCp1252(m_User.strUserKey));
    ShowLocation();
    m_Picture.Load(this, FromCp1252(m_User.strPhoto), GetDlgItem(IDC_PICTURE_FRAME), nullptr,
                   nullptr, 0);
    for (CRecordPage* page : FieldPages())
        page->LoadFields();
    // A room number is offered only when the location was found and its record says that rooms are
    // used.
    const bool rooms = m_bLocationFound && m_Location.bRmNrUsed;
    m_pIdentification->ShowItem(CUserIdentificationDlg::IDC_ROOM, rooms);
    m_pIdentification->ShowItem(CUserIdentificationDlg::IDC_ROOM_CAPTION, rooms);
}

// Call this after each change of m_User.strLocation, since the text and both buttons are derived
// from it. With no location the box shows the unassigned text and both buttons are off.
void CUserDlg::ShowLocation()
{
    const bool has = !m_User.strLocation.empty();
    SetDlgItemText(IDC_LOCATION, has ? FromCp1252(m_User.strLocation) : kUnassigned);
    // Without a location dialog to open, Edit Location would do nothing.
    EnableItem(IDC_EDIT_LOCATION, has && HasSearchOpener(SearchKind::Locations));
    // Where a location is required, clearing it would only leave a record that Validate rejects.
    EnableItem(IDC_CLEAR_LOCATION, has && g_SystemSettings.bLocationNotRequired);
}

// Checks in the order name, location, page lists, and stops at the first failure so that one
// problem is reported at a time. Returns 1 when the user may be stored.
int CUserDlg::Validate()
{
    if (!CheckKey(
            IDC_NAME, HeaderText(IDC_NAME), m_User.bNew,
            [](const std::string& name) { return g_CBUser().FindName(name) == 1; },
            QStringLiteral("User name already used. Please enter a different one.")))
        return 0;
    if (m_User.strLocation.empty() && !g_SystemSettings.bLocationNotRequired) {
        MessageBeep(MB_ICONWARNING);
        AfxMessageBox(QStringLiteral("Please pick a location for this user."),
                      MB_OK | MB_ICONINFORMATION);
        // The picker opens at once, but the result is still 0 even when a location is chosen, so
        // OK has to be pressed again.
        OnPickLocation();
        return 0;
    }
    if (!m_pIdentification->CheckFields()) {
        // CheckFields has chosen the list to focus; bringing its page to the front lets the user
        // see it.
        m_pSheet->setCurrentWidget(m_pIdentification);
        return 0;
    }
    return 1;
}

// Validation comes before copying, so rejected input leaves the header and page fields of m_User
// as they were. With bSave false the controls are gathered into m_User but nothing is written.
bool CUserDlg::StoreRecord(bool bSave)
{
    if (!Validate())
        return false;
    m_User.strName = HeaderText(IDC_NAME);
    m_User.strTitle = HeaderText(IDC_TITLE);
    m_User.strUserKey = HeaderText(IDC_KEY);
    for (CRecordPage* page : FieldPages())
        page->StoreFields();
    // The marks follow from how the dialog was opened: a new user gets bNew 1 and bChanged 0, an
    // existing one 0 and 1. A new user marked deleted gets 1 for both.
    m_User.bNew = m_opening.bNew;
    // A delete keeps its mark; otherwise an existing record counts as changed.
    m_User.bChanged = m_User.bDeleted || !m_opening.bNew ? 1 : 0;
    return bSave ? SaveRecord() : true;
}

bool CUserDlg::SaveRecord()
{
    // The number is drawn as late as possible, so a cancelled dialog uses none. It stays in
    // m_User, so another OK after a failed write finds it filled and does not draw a second one.
    if (m_User.bNew && m_User.strUserNumber.empty()) {
        const int next = g_CBSync().NextUserNumber(1);
        if (next < 0) {
            AfxMessageBox(QStringLiteral("The next user number cannot be read."),
                          MB_OK | MB_ICONERROR);
            return false;
        }
        char number[16];
        // Pads with zeros to at least six digits: 42 becomes "000042", while 1234567 keeps all
        // seven. Sixteen bytes hold any 32-bit int.
        std::snprintf(number, sizeof number, "%06i", next);
        m_User.strUserNumber = number;
    }
    // SaveRecord can be called without StoreRecord, so it validates for itself.
    if (!Validate())
        return false; // the number drawn stays used
    if (m_User.bNew && m_User.bDeleted)
        return true; // never stored: nothing to delete
    if (!g_CBUser().SaveRecord(m_User.nRecNo, m_User)) {
        AfxMessageBox(QStringLiteral("The user could not be saved."), MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

// A failed check or write leaves the dialog open with the input intact.
void CUserDlg::OnOK()
{
    if (!StoreRecord(true))
        return;
    CloseRecordDialog(IDOK);
}

bool CUserDlg::OnCommand(int id)
{
    switch (id) {
    case ID_VIEW_AUDIT:
        OnViewAudit();
        return true;
    case ID_LOCATION_ADD:
        OnAddLocation();
        return true;
    case ID_LOCATION_EDIT:
        OnEditLocation();
        return true;
    default:
        return CRecordDlg::OnCommand(id);
    }
}

int CUserDlg::MemoKind() const
{
    return kMemoUser;
}

QString CUserDlg::MemoSaveFirstText() const
{
    return QStringLiteral("Please save the user first, then add the memo.");
}

// Reads the control and not m_User, so an address just typed is used before it is stored.
std::string CUserDlg::EmailAddress() const
{
    return ToCp1252(m_pIdentification->GetDlgItemText(CUserIdentificationDlg::IDC_EMAIL));
}

// The print view is given m_User, so edits in the controls appear there only once StoreRecord has
// copied them.
void CUserDlg::RunPrintView(const std::string& templateName, int preview)
{
    CPrintViewDlg print(templateName, nullptr, &m_User, &m_Location, nullptr, nullptr, nullptr,
                        preview, nullptr);
    print.DoModal();
}

void CUserDlg::RunLink(const std::string& program, const std::string& parameters)
{
    LaunchLinkage(program, parameters, nullptr, &m_User, &m_Location);
}

void CUserDlg::OnViewAudit()
{
    ViewUserAudit(m_User.strUserNumber);
}

// Deletion works through marks in m_User, which StoreRecord preserves. SaveRecord hands a marked
// existing user to the table and returns early for a new one.
void CUserDlg::OnDelete()
{
    if (HasRight(kRightDeleteUser))
        DeleteThroughOK(m_User.bDeleted, m_User.bChanged);
}

std::string CUserDlg::RunLocationPicker()
{
    CSearchDlg search(2, 0, 0, this);
    if (search.DoModal() != IDOK)
        return {};
    return search.m_strLocationID;
}

void CUserDlg::OnPickLocation()
{
    const std::string id = RunLocationPicker();
    if (!id.empty())
        TakeLocation(id);
}

// Loads into a local record first, so an id that is not found leaves the present location, its
// flag and the display untouched.
void CUserDlg::TakeLocation(const std::string& id)
{
    CLocationRecord found;
    if (g_CBLoc().FindAndLoad(id, found) != 1)
        return;
    m_Location = found;
    m_bLocationFound = 1;
    // Takes the id as the location table holds it, and falls back on the requested id when that
    // field is blank.
    m_User.strLocation = found.strLocationID.empty() ? id : found.strLocationID;
    ShowLocation();
}

void CUserDlg::OnClearLocation()
{
    if (!g_SystemSettings.bLocationNotRequired)
        return;
    m_User.strLocation.clear();
    ShowLocation();
}

void CUserDlg::OnEditLocation()
{
    if (!CheckAddRight(SearchKind::Locations))
        return;
    // The location is opened by record number, which m_Location has only after a successful
    // lookup.
    if (!m_bLocationFound) {
        AfxMessageBox(QStringLiteral("Please choose a location first"));
        return;
    }
    SearchOpenRequest request;
    request.recordNumbers = {m_Location.nRecNo};
    OpenSearchRecord(SearchKind::Locations, this, request);
}

void CUserDlg::OnAddLocation()
{
    if (!CheckAddRight(SearchKind::Locations))
        return;
    SearchOpenRequest request;
    request.bNew = 1;
    // The opened dialog writes the new key through this pointer, so the string has to outlive the
    // OpenSearchRecord call.
    std::string stored;
    request.pStoredKey = &stored;
    // The new location becomes the user's, as one picked with "..." does.
    if (OpenSearchRecord(SearchKind::Locations, this, request) == IDOK && !stored.empty())
        TakeLocation(stored);
}

void CUserDlg::paintEvent(QPaintEvent* event)
{
    // The Identification page sets this flag when another picture is chosen. Resetting it after
    // the reload keeps later repaints from loading the file again; the null test covers a paint
    // that comes before the pages exist.
    if (m_pIdentification && m_pIdentification->m_bPictureChanged) {
        m_Picture.Free();
        m_Picture.Load(this, FromCp1252(m_User.strPhoto), GetDlgItem(IDC_PICTURE_FRAME), nullptr,
                       nullptr, 0);
        m_pIdentification->m_bPictureChanged = 0;
    }
    // The block ends the painter before the base class paints, since a widget can have only one
    // active painter at a time.
    if (m_Picture.IsLoaded()) {
        QPainter painter(this);
        m_Picture.Paint(this, &painter, GetDlgItem(IDC_PICTURE_FRAME));
    }
    CRecordDlg::paintEvent(event);
}

void RegisterUserOpener()
{
    RegisterRecordDialogOpener<CUserDlg>(SearchKind::Users);
}
