/*
 * Runs the dialogs that choose a model for a new view and that name a view being created or saved.
 * The naming dialogs share a base that lists the views of one scope, proposes a free number and
 * builds the resulting ViewTreeEntry in m_Entry. OnScope has to run before MakeEntry, because it
 * sets the proposed number that MakeEntry uses. The scope lists are made on first need and
 * released when a naming dialog closes with a new name or is cancelled. The results stay in
 * members such as m_pModel, m_Entry and m_nSaveMode.
 */
#include "CNewViewNameDlg.h"

#include "CBPROFIL.h"
#include "Cp1252.h"
#include "SystemSettings.h"
#include "ViewNaming.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>
#include <cstring>

namespace {

// The size includes the closing zero, so longer text is cut to size - 1 bytes. The text goes
// through "%s" so that a percent sign in a name is copied as it stands.
void CopyText(char* target, size_t size, const QString& text)
{
    std::snprintf(target, size, "%s", qv::os::ToCp1252(text).c_str());
}

} // namespace

// New View Model.

CNewViewModelDlg::CNewViewModelDlg(QWidget* parent) : CDialog(parent, 200, 70)
{
    setWindowTitle(QStringLiteral("New View Model"));
    setObjectName(QStringLiteral("NewViewModelDlg"));
    AddStatic(QStringLiteral("Start the new view from:"), 7, 9, 186, 8);
    AddControl<QComboBox>(IDC_MODEL, 7, 20, 186, 100);
    AddButton(IDOK, QStringLiteral("OK"), 33, 49, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 88, 49, 50, 14);
    AddButton(IDC_HELP_BUTTON, QStringLiteral("&Help"), 143, 49, 50, 14);
    connect(Item<QPushButton>(IDC_HELP_BUTTON), &QPushButton::clicked, this,
            [this] { ShowHelpTopic(this, kHelpContext, kHelpId); });
}

bool CNewViewModelDlg::OnInitDialog()
{
    auto* combo = Item<QComboBox>(IDC_MODEL);
    combo->clear();
    EnsureTechProfile();
    TechProfile& profile = *g_pTechProfile;
    // A profile without a start view is given the standard one, number 900. This is written to the
    // profile as the dialog opens, before OK or Cancel.
    if (!profile.szStartView[0]) {
        std::snprintf(profile.szStartView, sizeof profile.szStartView, "All tickets");
        profile.nStartView = 900;
    }
    // Means no entry matches; OnOK handles that case.
    int selected = -1;
    if (g_pViewList)
        for (const auto& entry : *g_pViewList) {
            if (!entry || entry->cKind != 'V')
                continue;
            // The item carries the address of the list's own entry, not a copy, so g_pViewList has
            // to keep its entries while the dialog and its result are in use.
            combo->addItem(qv::os::FromCp1252(entry->szName),
                           QVariant::fromValue(static_cast<void*>(entry.get())));
            // The entry was just added, so its index is count() - 1. Skipped entries make this
            // differ from the position in g_pViewList. If several views share the number, the last
            // one is selected.
            if (entry->nNumber == profile.nStartView)
                selected = combo->count() - 1;
        }
    // Needed even for -1: the first item added to an empty combo box becomes current, and this
    // takes that selection away again.
    combo->setCurrentIndex(selected);
    return true;
}

void CNewViewModelDlg::OnOK()
{
    auto* combo = Item<QComboBox>(IDC_MODEL);
    if (combo->currentIndex() >= 0) {
        // The address comes back as the type it had before OnInitDialog turned it into void*.
        m_pModel = static_cast<const ViewTreeEntry*>(combo->currentData().value<void*>());
    } else {
        // Nothing chosen: the new view starts from the technician's standard view 900.
        m_pModel = nullptr;
        if (g_pViewList)
            for (const auto& entry : *g_pViewList)
                if (entry && entry->cKind == 'V' && entry->cScope == 'P' && entry->nNumber == 900)
                    m_pModel = entry.get();
        // If the list has no personal view 900, one is put together here. It lives in the member
        // m_Standard, so m_pModel stays valid as long as the dialog object does.
        if (!m_pModel) {
            m_Standard = {};
            m_Standard.cKind = 'V';
            m_Standard.cScope = 'P';
            m_Standard.nLevel = 2;
            m_Standard.nNumber = 900;
            std::snprintf(m_Standard.szName, sizeof m_Standard.szName, "All tickets");
            std::snprintf(m_Standard.szFileName, sizeof m_Standard.szFileName, "%s",
                          ViewFileNameFor('P', 900).c_str());
            m_pModel = &m_Standard;
        }
    }
    // The choice becomes the start view and is preselected the next time. The profile pointer is
    // used without another check because OnInitDialog has already called EnsureTechProfile.
    std::snprintf(g_pTechProfile->szStartView, sizeof g_pTechProfile->szStartView, "%s",
                  m_pModel->szName);
    g_pTechProfile->nStartView = m_pModel->nNumber;
    EndDialog(IDOK);
}

// The naming dialogs.

CViewNamingDlg::CViewNamingDlg(QWidget* parent, int widthDu, int heightDu, int top)
    : CDialog(parent, widthDu, heightDu)
{
    // All positions are counted from top, so a derived dialog can keep room above the group: New
    // View Name passes 7, while Save View passes 47 to fit its current name and two mode buttons.
    auto* group = AddControl<QGroupBox>(IDC_LIST_GROUP, 7, top, 266, 150);
    group->setTitle(QStringLiteral("Current View List"));
    AddStatic(QStringLiteral("View Name"), 14, top + 14, 60, 8, IDC_NAME_LABEL);
    AddControl<QLineEdit>(IDC_NAME, 76, top + 12, 120, 12);
    AddStatic(QStringLiteral("View ID"), 204, top + 14, 30, 8, IDC_ID_LABEL);
    AddControl<QLabel>(IDC_VIEW_ID, 236, top + 14, 30, 8);
    AddStatic(QStringLiteral("Description"), 14, top + 30, 60, 8, IDC_DESCRIPTION_LABEL);
    AddControl<QLineEdit>(IDC_DESCRIPTION, 76, top + 28, 190, 12);
    auto* personal = AddControl<QRadioButton>(IDC_PERSONAL, 14, top + 46, 250, 10);
    personal->setText(QStringLiteral("Save as a PERSONAL view"));
    auto* global = AddControl<QRadioButton>(IDC_GLOBAL, 14, top + 58, 250, 10);
    global->setText(QStringLiteral("Save as GLOBAL view so other techs can use it"));
    AddStatic(QStringLiteral("ID\tName\tDescription"), 14, top + 72, 250, 8, IDC_LIST_HEADER);
    AddControl<QListWidget>(IDC_NUMBER_LIST, 14, top + 82, 252, 62);
    Item<QLineEdit>(IDC_NAME)->setMaxLength(30);
    Item<QLineEdit>(IDC_DESCRIPTION)->setMaxLength(70);
    // Each pair of choices is a group of its own among the dialog's radio buttons.
    auto* scopes = new QButtonGroup(this);
    // The int conversions give the braced list a single element type. The loop variable id has
    // ended by the time of a click, so the handler captures just this and reads the chosen scope
    // from the buttons.
    for (int id : {int(IDC_PERSONAL), int(IDC_GLOBAL)}) {
        scopes->addButton(Item<QRadioButton>(id));
        connect(Item<QRadioButton>(id), &QRadioButton::clicked, this, [this] { OnScope(); });
    }
}

QListWidget* CViewNamingDlg::NumberList() const
{
    return Item<QListWidget>(IDC_NUMBER_LIST);
}

int CViewNamingDlg::NextFreeViewNumber(const ViewTreeList& list)
{
    // The leading :: calls the free function; without it the member would call itself without end.
    return ::NextFreeViewNumber(list);
}

void CViewNamingDlg::FillViewNumberList(const ViewTreeList& list)
{
    QListWidget* box = NumberList();
    box->clear();
    for (const auto& entry : list) {
        // Null entries and numbers from 904 up are left out of the display. The caller still
        // passes the full list to NextFreeViewNumber.
        if (!entry || entry->nNumber >= 904)
            continue;
        // A name of 30 and a description of 70 characters, the limits of the edit boxes, make a
        // line of 3 + 1 + 30 + 1 + 70 = 105 characters, which fits. Longer text would be cut by
        // snprintf.
        char line[128];
        std::snprintf(line, sizeof line, "%03d\t%s\t%s", entry->nNumber, entry->szName,
                      entry->szDescription);
        box->addItem(qv::os::FromCp1252(line));
    }
    // Sorts by text, which gives number order because the numbers are padded to three digits:
    // "007" comes before "012", where "12" would come before "7".
    box->sortItems();
}

// Makes a list when it is missing, so switching between the scopes reuses the lists and repeated
// calls cost nothing.
void CViewNamingDlg::MakeLists()
{
    if (!m_pPersonal)
        m_pPersonal = std::make_unique<ViewTreeList>(ListViewsOfScope('P'));
    if (!m_pGlobal)
        m_pGlobal = std::make_unique<ViewTreeList>(ListViewsOfScope('G'));
}

void CViewNamingDlg::FreeLists()
{
    CBPROFIL::FreeViewList(m_pPersonal);
    CBPROFIL::FreeViewList(m_pGlobal);
}

// Numbers are handed out per scope, so a change of scope means a new list and a new proposal.
// Anything other than a checked global button counts as personal.
void CViewNamingDlg::OnScope()
{
    MakeLists();
    const ViewTreeList& list
        = IsDlgButtonChecked(IDC_GLOBAL) == BST_CHECKED ? *m_pGlobal : *m_pPersonal;
    FillViewNumberList(list);
    // MakeEntry takes the number from this member; the label below just displays it.
    m_nProposed = NextFreeViewNumber(list);
    // Stays empty when every number is taken, which clears the label. A free number 7 shows as
    // "007".
    char text[16] = "";
    if (m_nProposed <= kLastFreeViewNumber)
        std::snprintf(text, sizeof text, "%03d", m_nProposed);
    SetDlgItemText(IDC_VIEW_ID, QString::fromLatin1(text));
}

// Builds m_Entry from the controls and the number that OnScope proposed. With no number free it
// tells the user and returns false, and the callers then keep the dialog open.
bool CViewNamingDlg::MakeEntry()
{
    // 900 would be the file of the technician's standard view 900.
    if (m_nProposed > kLastFreeViewNumber) {
        AfxMessageBox(QString::fromLatin1(kAllViewNumbersInUse), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const char scope = IsDlgButtonChecked(IDC_GLOBAL) == BST_CHECKED ? 'G' : 'P';
    // Clears what an earlier attempt may have left, so fields not set below are zero or empty.
    m_Entry = {};
    m_Entry.cKind = 'V';
    m_Entry.cScope = scope;
    m_Entry.nLevel = 2;
    CopyText(m_Entry.szName, sizeof m_Entry.szName, GetDlgItemText(IDC_NAME));
    CopyText(m_Entry.szDescription, sizeof m_Entry.szDescription, GetDlgItemText(IDC_DESCRIPTION));
    m_Entry.nNumber = m_nProposed;
    // The file name follows from scope and number, not from the typed name, so a number must be
    // free within its scope.
    std::snprintf(m_Entry.szFileName, sizeof m_Entry.szFileName, "%s",
                  ViewFileNameFor(scope, m_nProposed).c_str());
    return true;
}

// New View Name.

CNewViewNameDlg::CNewViewNameDlg(QWidget* parent) : CViewNamingDlg(parent, 280, 190, 7)
{
    setWindowTitle(QStringLiteral("New View Name"));
    setObjectName(QStringLiteral("NewViewNameDlg"));
    AddButton(IDOK, QStringLiteral("OK"), 113, 168, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 168, 168, 50, 14);
    AddButton(IDC_HELP_BUTTON, QStringLiteral("&Help"), 223, 168, 50, 14);
    connect(Item<QPushButton>(IDC_HELP_BUTTON), &QPushButton::clicked, this,
            [this] { ShowHelpTopic(this, kHelpContext, kHelpId); });
}

bool CNewViewNameDlg::OnInitDialog()
{
    // The parent's centre minus the dialog's own centre is the top left corner that centres it: a
    // centre at (500, 400) and an own centre at (199, 149) give (301, 251).
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    MakeLists();
    // Setting the button from code does not send clicked, so OnScope is called by hand. The button
    // comes first because OnScope reads it.
    CheckDlgButton(IDC_PERSONAL, BST_CHECKED);
    OnScope();
    return true;
}

void CNewViewNameDlg::OnOK()
{
    if (GetDlgItemText(IDC_NAME).isEmpty()) {
        AfxMessageBox(QStringLiteral("View Name can not be blank."));
        FocusItem(IDC_NAME);
        return;
    }
    // The lists are released after this succeeds. If it fails the dialog stays open, and the user
    // can still switch to the other scope.
    if (!MakeEntry())
        return;
    FreeLists();
    EndDialog(IDOK);
}

void CNewViewNameDlg::OnCancel()
{
    // Released before the base class closes the dialog.
    FreeLists();
    CDialog::OnCancel();
}

// Save View.

CSaveViewDlg::CSaveViewDlg(QWidget* parent) : CViewNamingDlg(parent, 280, 230, 47)
{
    setWindowTitle(QStringLiteral("Save View"));
    setObjectName(QStringLiteral("SaveViewDlg"));
    AddControl<QLabel>(IDC_CURRENT_NAME, 7, 7, 266, 8);
    auto* same = AddControl<QRadioButton>(IDC_SAME_NAME, 7, 20, 120, 10);
    same->setText(QStringLiteral("Same Name"));
    auto* renamed = AddControl<QRadioButton>(IDC_NEW_NAME, 7, 32, 120, 10);
    renamed->setText(QStringLiteral("New Name"));
    auto* modes = new QButtonGroup(this);
    for (int id : {int(IDC_SAME_NAME), int(IDC_NEW_NAME)}) {
        modes->addButton(Item<QRadioButton>(id));
        connect(Item<QRadioButton>(id), &QRadioButton::clicked, this, [this] { OnSaveMode(); });
    }
    AddButton(IDOK, QStringLiteral("OK"), 113, 208, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 168, 208, 50, 14);
    AddButton(IDC_HELP_BUTTON, QStringLiteral("&Help"), 223, 208, 50, 14);
    connect(Item<QPushButton>(IDC_HELP_BUTTON), &QPushButton::clicked, this,
            [this] { ShowHelpTopic(this, kHelpContext, kHelpId); });
}

// Shows or hides everything the base constructor put into the naming group. The list names each
// control one by one, so a control added there has to be added here too, or it would stay visible
// under "Same Name".
void CSaveViewDlg::ShowNewNameGroup(bool show)
{
    for (int id : {int(IDC_LIST_GROUP), int(IDC_NAME_LABEL), int(IDC_NAME), int(IDC_ID_LABEL),
                   int(IDC_VIEW_ID), int(IDC_DESCRIPTION_LABEL), int(IDC_DESCRIPTION),
                   int(IDC_PERSONAL), int(IDC_GLOBAL), int(IDC_LIST_HEADER), int(IDC_NUMBER_LIST)}) {
        ShowItem(id, show);
        EnableItem(id, show);
    }
}

bool CSaveViewDlg::OnInitDialog()
{
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    // Without a view definition the line stays empty.
    if (m_pViewDef)
        SetDlgItemText(IDC_CURRENT_NAME, qv::os::FromCp1252(m_pViewDef->szName) + QStringLiteral("  ")
                                             + qv::os::FromCp1252(m_pViewDef->szDescription));
    // The dialog opens with "Same Name", so the scope lists are not built until the user asks for
    // a new name.
    CheckDlgButton(IDC_SAME_NAME, BST_CHECKED);
    ShowNewNameGroup(false);
    return true;
}

void CSaveViewDlg::OnSaveMode()
{
    if (IsDlgButtonChecked(IDC_NEW_NAME) != BST_CHECKED) {
        ShowNewNameGroup(false);
        return;
    }
    ShowNewNameGroup(true);
    MakeLists();
    // Each click on "New Name" starts again with the personal scope; a name already typed stays in
    // its box. OnScope then sets the number that MakeEntry needs.
    CheckDlgButton(IDC_PERSONAL, BST_CHECKED);
    OnScope();
}

void CSaveViewDlg::OnOK()
{
    if (IsDlgButtonChecked(IDC_NEW_NAME) != BST_CHECKED) {
        // 1 tells the caller to save under the present name. Nothing is built, so m_Entry is not
        // meaningful in this mode.
        m_nSaveMode = 1;
        EndDialog(IDOK);
        return;
    }
    // 0 stands for a new name. It is set before the checks, and a failed check leaves the dialog
    // open for another try.
    m_nSaveMode = 0;
    const QString name = GetDlgItemText(IDC_NAME);
    if (name.isEmpty()) {
        FocusItem(IDC_NAME);
        return;
    }
    // Converted first, because the list holds its names in code page 1252 and they are compared
    // byte by byte.
    if (ViewNameExists(qv::os::ToCp1252(name).c_str())) {
        AfxMessageBox(QStringLiteral("View name already exists"));
        FocusItem(IDC_NAME);
        return;
    }
    if (!MakeEntry())
        return;
    FreeLists();
    EndDialog(IDOK);
}

void CSaveViewDlg::OnCancel()
{
    FreeLists();
    CDialog::OnCancel();
}

// Looks through views of both scopes, since it does not test the scope. Upper and lower case count
// as different: "Open" does not match "open". Without a view list no name exists.
bool ViewNameExists(const char* name)
{
    if (!g_pViewList)
        return false;
    for (const auto& entry : *g_pViewList)
        if (entry && entry->cKind == 'V' && std::strcmp(entry->szName, name) == 0)
            return true;
    return false;
}
