/*
 * Edits a set of component records through one group of fields. m_Records owns the records, the
 * list rows point at them, and m_Current is the working copy of the selected row: the row is
 * copied in, shown, read back from the fields and copied out again. Records are added before
 * DoModal, then OnInitDialog loads them and fills the list. Apply and OK share StoreRecords, which
 * stores the current row, checks the rows and writes the marked records. Code that fills the
 * fields holds an UpdatingScope, so that OnFieldEdited does not take it for typing.
 */
#include "CComponentDlg.h"

#include "CEquipmentPages.h"
#include "CFlatListCombo.h"
#include "CSearchDlg.h"
#include "CommandBars.h"
#include "Cp1252.h"
#include "SearchCommands.h"
#include "SystemSettings.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using qv::os::FromCp1252;
using qv::os::ToCp1252;

namespace {

// The ids here are the ones OnCommand handles or passes on to the help menu, so a new entry needs
// a case there as well.
std::vector<MenuEntry> ComponentMenu()
{
    using M = MenuEntry;
    return {
        M(QStringLiteral("&File"),
          {M(CComponentDlg::ID_ADD, QStringLiteral("&Add\tCtrl+A")),
           M(CComponentDlg::ID_DELETE, QStringLiteral("&Delete\tCtrl+D"))}),
        M(QStringLiteral("&Help"),
          {M(CComponentDlg::ID_HELP_CONTENTS, QStringLiteral("&Contents")),
           M(CComponentDlg::ID_HELP_INDEX, QStringLiteral("&Index")),
           M(CComponentDlg::ID_HELP_SEARCH, QStringLiteral("&Search")), MenuSeparator(),
           M(CComponentDlg::ID_HELP_SCREEN, QStringLiteral("&About this screen\tF1"))}),
    };
}

std::vector<ToolEntry> ComponentToolBar()
{
    return {
        ToolEntry(CComponentDlg::ID_ADD, QStringLiteral("Add")),
        ToolEntry(CComponentDlg::ID_DELETE, QStringLiteral("Delete")),
        ToolEntry(CComponentDlg::ID_HELP_SCREEN, QStringLiteral("Help")),
    };
}

// The five fields in their order: caption id, its usual name, control id, width and text
// limit.
struct ComponentField
{
    int captionId;
    const char* name;
    int controlId;
    int width;
    int limit;
};
// The order sets the layout from top to bottom, as CreateControls walks this table; the list's
// columns have an order of their own in FillList.
const ComponentField kFields[] = {
    {2300, "Equipment ID", CComponentDlg::IDC_EQUIPID, 120, 30},
    {2336, "Component ID", CComponentDlg::IDC_CID, 80, 10},
    {2335, "Type", CComponentDlg::IDC_TYPE, 120, 21},
    {2337, "Serial Number", CComponentDlg::IDC_SERIAL, 120, 20},
    {2334, "Description", CComponentDlg::IDC_DESC, 170, 30},
};
// The field of a control, and its caption as the labels and the list's columns show it.
const ComponentField& Field(int controlId)
{
    for (const ComponentField& field : kFields)
        if (field.controlId == controlId)
            return field;
    // An id without a field falls back to the first entry, so the caption is then that of the
    // equipment id.
    return kFields[0];
}
QString Caption(int controlId)
{
    return FieldCaptionText(Field(controlId).captionId, Field(controlId).name);
}
// The type is left out because it is a combo box, which is cleared and enabled separately.
const int kEditIds[] = {CComponentDlg::IDC_EQUIPID, CComponentDlg::IDC_CID,
                        CComponentDlg::IDC_SERIAL, CComponentDlg::IDC_DESC};

} // namespace

// CRecordList is handed the dialog as its host, which relies on CDialog being the first base and
// so already constructed.
CComponentDlg::CComponentDlg(QWidget* parent)
    : CDialog(parent, 340, 180), CRecordList(static_cast<CDialog&>(*this))
{
    setObjectName(QStringLiteral("CComponentDlg"));
    setWindowTitle(QStringLiteral("Component"));
    CreateControls();
}

CComponentDlg::~CComponentDlg() = default;

void CComponentDlg::CreateControls()
{
    CreateRecordList(IDC_LIST, 5, 4, 330, 70);
    // The fields stand 15 units apart, at 80, 95, 110, 125 and 140; the picker button below is
    // placed at 80 to line up with the equipment id.
    int y = 80;
    for (const ComponentField& field : kFields) {
        AddStatic(Caption(field.controlId), 5, y + 2, 60, 8, field.captionId);
        if (field.controlId == IDC_TYPE) {
            auto* type = AddControl<CFlatListCombo>(IDC_TYPE, 68, y, field.width, 80);
            type->lineEdit()->setMaxLength(field.limit);
            connect(type, &QComboBox::editTextChanged, this, [this] { OnFieldEdited(); });
            connect(type, &QComboBox::activated, this, [this] { OnFieldEdited(); });
        } else {
            auto* edit = AddControl<QLineEdit>(field.controlId, 68, y, field.width, 12);
            edit->setMaxLength(field.limit);
            connect(edit, &QLineEdit::textChanged, this, [this] { OnFieldEdited(); });
        }
        y += 15;
    }
    // The equipment id comes from the picker rather than from typing. Setting it from code still
    // emits textChanged, so a pick passes through OnFieldEdited like any other edit.
    Item<QLineEdit>(IDC_EQUIPID)->setReadOnly(true);
    AddButton(IDC_PICK_EQUIPMENT, QStringLiteral("..."), 190, 80, 16, 12);
    AddButton(IDOK, QStringLiteral("OK"), 123, 160, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 177, 160, 50, 14);
    AddButton(ID_HELP_SCREEN, QStringLiteral("Help"), 231, 160, 50, 14);
    AddButton(IDC_APPLY, QStringLiteral("Apply"), 285, 160, 50, 14);
    connect(Item<QPushButton>(IDC_PICK_EQUIPMENT), &QPushButton::clicked, this,
            [this] { OnPickEquipment(); });
    connect(Item<QPushButton>(ID_HELP_SCREEN), &QPushButton::clicked, this,
            [this] { OnCommand(ID_HELP_SCREEN); });
    connect(Item<QPushButton>(IDC_APPLY), &QPushButton::clicked, this, [this] { OnApply(); });
}

// The record is held by pointer because the list rows keep its address, which has to stay valid
// when the vector grows. The caller may fill in the returned record but does not own it.
CComponentRecord* CComponentDlg::AddComponentRecord(long recordNumber)
{
    m_Records.push_back(std::make_unique<CComponentRecord>());
    m_Records.back()->nRecNo = recordNumber;
    return m_Records.back().get();
}

// The preset is read by InitRecord, not here, so it has to be set before the dialog opens to reach
// the records handed in.
void CComponentDlg::SetEquipmentID(const std::string& id)
{
    m_strEquipIDPreset = id;
}

void CComponentDlg::SetNewComponentID(const std::string& id)
{
    m_strComponentIDPreset = id;
}

int CComponentDlg::DoModal()
{
    // Every way of opening the dialog comes through here, so the right is checked once.
    if (!CheckAddRight(SearchKind::Components))
        return IDCANCEL;
    return CDialog::DoModal();
}

void CComponentDlg::InstallCommands()
{
    const std::vector<MenuEntry> menus = ComponentMenu();
    const std::vector<ToolEntry> buttons = ComponentToolBar();
    m_pBars = m_FieldHelper.AddMenuBar(*this, menus);
    m_FieldHelper.AddToolBar(*m_pBars, QStringLiteral("Component"), buttons, *this);
    CFieldHelper::RouteCommands(*m_pBars, *this, menus, buttons);
    CFieldHelper::LeaveKeysUnbound(*m_pBars);
}

bool CComponentDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    InstallCommands();
    // Without the right to free type lists the type box is switched to list-only mode.
    Item<CFlatListCombo>(IDC_TYPE)->SetListOnly(HasRight(kRightFreeTypeLists) ? 0 : 1, {});

    // The records are loaded before FillList, which shows their contents and looks at their new
    // marks.
    InitRecords(
        m_Records, [this](CComponentRecord& r) { InitRecord(r); },
        QStringLiteral("The component record %1 cannot be read."));
    m_FieldHelper.ApplyCaptions(this);
    m_FieldHelper.ApplyFonts(this);
    FillList();
    {
        // This follows FillList, which ends by selecting the first row, so that the combo is
        // filled with the current component's type at hand. The scope keeps the filling from
        // counting as an edit.
        UpdatingScope updating(*this);
        FillComponentTypeCombo(Item<QComboBox>(IDC_TYPE), m_Current.strType);
    }
    return true;
}

// Prepares a record for editing. A number of 1 or more is loaded from the table, and becomes -1
// when the load fails or the stored component is deleted. Anything lower, such as 0 or -1, is a
// new component: it gets the presets where its ids are empty, is marked new and changed, and ends
// with the number -1.
void CComponentDlg::InitRecord(CComponentRecord& r)
{
    if (r.nRecNo >= 1) {
        const long number = r.nRecNo;
        if (!g_CBCMPNT().LoadRecord(number, r) || r.bDeleted)
            r.nRecNo = -1;
        return;
    }
    if (r.strEquipID.empty())
        r.strEquipID = m_strEquipIDPreset;
    if (r.strCID.empty())
        r.strCID = m_strComponentIDPreset;
    r.bNew = 1;
    r.bChanged = 1;
    r.bDeleted = 0;
    r.nRecNo = -1;
}

void CComponentDlg::FillList()
{
    // DisplayListItemData and OnFieldEdited write to these columns by index, so a change of order
    // has to be made in all three places.
    BuildColumns({Caption(IDC_EQUIPID), Caption(IDC_TYPE), Caption(IDC_CID), Caption(IDC_SERIAL)},
                 {150, 150, 150, 215});
    {
        UpdatingScope updating(*this);
        List()->clear();
    }
    // A new component is unsaved from the start, so Apply is available before anything has been
    // typed.
    bool anyNew = false;
    for (const auto& record : m_Records) {
        InsertRow(record.get());
        anyNew = anyNew || record->bNew;
    }
    SetApplyEnabled(anyNew);
    m_bListLoaded = true;
    SelectRow(0);
}

// The cast holds because the rows are inserted with CComponentRecord pointers. A row without a
// record gives null, which the callers test for.
CComponentRecord* CComponentDlg::RecordAt(int row) const
{
    return static_cast<CComponentRecord*>(RowRecord(row));
}

// --- the working copy ------------------------------------------------------------------------

bool CComponentDlg::CopyItemToCurrentRecord(int row)
{
    const CComponentRecord* record = RecordAt(row);
    if (!record)
        return false;
    // The whole record is copied, its number and its new, changed and deleted marks included, and
    // CopyCurrentRecordToItem copies them all back.
    m_Current = *record;
    return true;
}

void CComponentDlg::CopyCurrentRecordToItem(int row)
{
    if (CComponentRecord* record = RecordAt(row))
        *record = m_Current;
}

bool CComponentDlg::DisplayListItemData(int row)
{
    const CComponentRecord* r = RecordAt(row);
    if (!r)
        return false;
    SetRowText(row, 0, FromCp1252(r->strEquipID));
    SetRowText(row, 1, FromCp1252(r->strType));
    SetRowText(row, 2, FromCp1252(r->strCID));
    SetRowText(row, 3, FromCp1252(r->strSerNo));
    return true;
}

bool CComponentDlg::DisplayCurrentData()
{
    UpdatingScope updating(*this);
    SetDlgItemText(IDC_EQUIPID, FromCp1252(m_Current.strEquipID));
    SetDlgItemText(IDC_CID, FromCp1252(m_Current.strCID));
    auto* type = Item<QComboBox>(IDC_TYPE);
    const QString typeText = FromCp1252(m_Current.strType);
    // A type that is not in the list gives index -1, which blanks the box, so the text is set
    // afterwards to show the stored type all the same.
    type->setCurrentIndex(type->findText(typeText, Qt::MatchExactly));
    type->setEditText(typeText);
    SetDlgItemText(IDC_SERIAL, FromCp1252(m_Current.strSerNo));
    SetDlgItemText(IDC_DESC, FromCp1252(m_Current.strDesc));
    return true;
}

void CComponentDlg::ReadCurrentData()
{
    // With no current row the fields belong to no component, and reading them would overwrite the
    // working copy.
    if (m_nCurrentRow < 0)
        return;
    m_Current.strEquipID = ToCp1252(GetDlgItemText(IDC_EQUIPID));
    m_Current.strCID = ToCp1252(GetDlgItemText(IDC_CID));
    m_Current.strType = ToCp1252(Item<QComboBox>(IDC_TYPE)->currentText());
    m_Current.strSerNo = ToCp1252(GetDlgItemText(IDC_SERIAL));
    m_Current.strDesc = ToCp1252(GetDlgItemText(IDC_DESC));
    // The mark is only ever set here, so a component changed earlier keeps it when the row was not
    // modified this time.
    if (m_bRowModified)
        m_Current.bChanged = 1;
}

void CComponentDlg::EnableEveryPage(bool clear, bool enable)
{
    // Clearing the fields would otherwise reach OnFieldEdited and blank the current row's texts in
    // the list.
    UpdatingScope updating(*this);
    auto* type = Item<QComboBox>(IDC_TYPE);
    if (clear) {
        type->setCurrentIndex(-1);
        type->setEditText({});
        for (int id : kEditIds)
            SetDlgItemText(id, {});
    }
    type->setEnabled(enable);
    EnableItem(IDC_PICK_EQUIPMENT, enable);
    for (int id : kEditIds)
        EnableItem(id, enable);
}

void CComponentDlg::OnFieldEdited()
{
    if (m_bUpdating)
        return;
    // Set for any real edit and not reset by Apply, so OnClose still asks after one.
    m_bEdited = true;
    if (!OnFieldChanged())
        return;
    // The row is updated straight from the controls, so the list follows the typing before the
    // working copy is read back. The description has no column and is not shown.
    SetRowText(m_nCurrentRow, 0, GetDlgItemText(IDC_EQUIPID));
    SetRowText(m_nCurrentRow, 1, Item<QComboBox>(IDC_TYPE)->currentText());
    SetRowText(m_nCurrentRow, 2, GetDlgItemText(IDC_CID));
    SetRowText(m_nCurrentRow, 3, GetDlgItemText(IDC_SERIAL));
}

// --- commands --------------------------------------------------------------------------------

bool CComponentDlg::OnCommand(int id)
{
    switch (id) {
    case ID_ADD:
        OnAdd();
        return true;
    case ID_DELETE:
        OnDelete();
        return true;
    case ID_HELP_SCREEN:
        ShowHelpTopic(this, kHelpContext, kHelpId);
        return true;
    default:
        // Other ids are offered to the help menu first and then to the base class.
        return RunHelpMenuCommand(this, id) || CDialog::OnCommand(id);
    }
}

void CComponentDlg::OnAdd()
{
    CComponentRecord* added = AddComponentRecord(-1);
    // The presets have to be in the record before InsertRow puts it in the list.
    InitRecord(*added);
    SelectRow(InsertRow(added));
    SetApplyEnabled(true);
}

void CComponentDlg::OnDelete()
{
    const int row = SelectedRow();
    if (row < 0) {
        AfxMessageBox(QStringLiteral("Please select an item to delete."));
        return;
    }
    if (!CheckDeleteRight(SearchKind::Components))
        return;
    CComponentRecord* record = RecordAt(row);
    if (!record) {
        AfxMessageBox(QStringLiteral("lpComponentRecord is NULL"));
        return;
    }
    if (!ConfirmDelete("this component", 0, 0))
        return;
    // The row goes but the record stays in m_Records, where SaveRecords finds it by its deleted
    // mark. The mark is set after the row is removed, since copying the working copy back into the
    // record would overwrite it.
    RemoveRow(row);
    record->bDeleted = 1;
}

void CComponentDlg::OnPickEquipment()
{
    // An empty id means that nothing was chosen, and the field keeps what it had.
    const std::string id = RunEquipmentPicker();
    if (!id.empty())
        SetDlgItemText(IDC_EQUIPID, FromCp1252(id));
}

std::string CComponentDlg::RunEquipmentPicker()
{
    CSearchDlg search(kSearchEquipment, 0, 0, this);
    if (search.DoModal() != IDOK)
        return {};
    return search.m_strEquipmentID;
}

// The equipment id is the one required field. The check stops at the first row without it: with
// rows 0 and 2 filled and row 1 empty, row 1 is selected and the picker opened for it. The result
// is false even when the picker supplies an id, so the save has to be started again. Deleted
// components have no row and are not checked.
bool CComponentDlg::ValidateRecords(bool showMessages, bool selectOffender)
{
    for (int row = 0; row < RowCount(); ++row) {
        const CComponentRecord* r = RecordAt(row);
        if (!r || !r->strEquipID.empty())
            continue;
        if (showMessages)
            AfxMessageBox(QStringLiteral("Please selected an asset number."));
        if (selectOffender) {
            // The row is selected first because the picker writes into the fields of the current
            // row.
            SelectRow(row);
            OnPickEquipment();
        }
        return false;
    }
    return true;
}

bool CComponentDlg::SaveRecords()
{
    return SaveMarkedRecords(m_Records, [](CComponentRecord& r) {
        if (g_CBCMPNT().SaveRecord(r.nRecNo, r))
            return true;
        // The message names the component by its own id, or by its equipment id when that is
        // blank.
        AfxMessageBox(QStringLiteral("The component %1 could not be saved.")
                          .arg(FromCp1252(r.strCID.empty() ? r.strEquipID : r.strCID)),
                      MB_OK | MB_ICONERROR);
        return false;
    });
}

bool CComponentDlg::StoreRecords()
{
    // With no rows left there is nothing to check, but components deleted from the list still have
    // to be written, so the save below runs either way.
    if (RowCount() > 0) {
        // The check reads the records, not the fields, so what was typed in the current row has to
        // be stored first.
        StoreCurrentRow();
        if (!ValidateRecords(true, true))
            return false;
    }
    const bool saved = SaveRecords();
    // The working copy still carries the marks from before the save. Left alone, they would return
    // to the record the next time the row is stored, and a component just added would count as new
    // again. This is done after a failed save too, as some components may have been written by
    // then.
    if (const CComponentRecord* record = RecordAt(m_nCurrentRow))
        TakeSavedMarks(m_Current, *record);
    if (!saved)
        SetApplyEnabled(true); // the components not written wait for the next Apply or OK
    return saved;
}

void CComponentDlg::OnApply()
{
    if (!StoreRecords())
        return;
    // The row's modified mark stays: leaving it later marks the component changed again.
    SetApplyEnabled(false);
}

void CComponentDlg::OnOK()
{
    if (StoreRecords())
        EndDialog(IDOK);
}

void CComponentDlg::OnCancel()
{
    // Tells OnClose that the decision to leave was already made, so it does not ask.
    m_bCancelPressed = true;
    EndDialog(IDCANCEL);
}

void CComponentDlg::OnClose()
{
    // Without edits there is nothing to ask about. A new component that was added but not typed
    // into does not count as an edit here.
    if (m_bCancelPressed || !m_bEdited) {
        EndDialog(IDCANCEL);
        return;
    }
    const int answer = AfxMessageBox(
        QStringLiteral("Would you like to save your information?\nNote: To avoid the message in "
                       "the future click the OK button to save your information."),
        MB_YESNOCANCEL | MB_ICONQUESTION);
    // Yes closes only once everything is saved: a refused check or a failed write keeps the
    // dialog, and what was typed, open.
    if (answer == IDYES)
        OnOK();
    else if (answer == IDNO)
        EndDialog(IDCANCEL);
}

void CComponentDlg::closeEvent(QCloseEvent* event)
{
    // The dialog ends itself through EndDialog; the close box only asks.
    event->ignore();
    OnClose();
}
