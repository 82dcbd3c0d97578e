/*
 * Lets a user work on a batch of equipment history events in one modal run. AddEventRecord puts
 * each event into m_Events, which owns them all, and OnInitDialog then loads or presets them and
 * gives each a row holding a plain pointer. Selecting a row copies its event into m_Current and
 * shows that in the editor; leaving or storing the row reads the controls back through EditorEvent
 * and copies m_Current over the event. A deleted event loses its row but stays in m_Events with
 * its mark, so the next save can still act on it. Nothing reaches the table before StoreRecords
 * runs.
 */
#include "CHistoryEventDlg.h"

#include "CDatePicker.h"
#include "CEquipmentPages.h"
#include "CSearchDlg.h"
#include "CSpellEdit.h"
#include "CommandBars.h"
#include "Cp1252.h"
#include "HistoryColumns.h"
#include "MessageBox.h"
#include "SearchOpeners.h"
#include "SystemSettings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using qv::os::FromCp1252;
using qv::os::ToCp1252;

namespace {

// Must match the position of the date in the list HistoryRowTexts returns, because OnEditorChanged
// skips this column by number.
constexpr int kDateColumn = 1;
constexpr int kComboLimit = 30;

// The ten edit fields and their limits; the technician's shows "* Unassigned *", so the
// table's four characters apply only when stored.
struct EditField
{
    int id;
    int limit;
};
// A limit of 0 means CreateControls sets no maximum. The description is a CSpellEdit, so its limit
// is set separately with SetLimitText; change both 200s together.
constexpr EditField kEditFields[] = {
    {CHistoryEventDlg::IDC_EQUIPID, 30}, {CHistoryEventDlg::IDC_TECHID, 0},
    {CHistoryEventDlg::IDC_TICKETNR, 6}, {CHistoryEventDlg::IDC_DESC, 200},
    {CHistoryEventDlg::IDC_VENDOR, 30},  {CHistoryEventDlg::IDC_AMOUNT, 30},
    {CHistoryEventDlg::IDC_CID, 10},     {CHistoryEventDlg::IDC_CSERNO, 20},
    {CHistoryEventDlg::IDC_CTYPE, 30},   {CHistoryEventDlg::IDC_CMPNTDESC, 30},
};
// Kept apart from the edit fields because clearing a combo takes two steps, its index and its
// text.
constexpr int kCombos[] = {CHistoryEventDlg::IDC_EVENTTYPE, CHistoryEventDlg::IDC_EVALUATION};
// Enabled and disabled with the editor.
constexpr int kEditorButtons[] = {
    CHistoryEventDlg::IDC_PICK_EQUIPID,  CHistoryEventDlg::IDC_PICK_TECHID,
    CHistoryEventDlg::IDC_VENDOR_BUTTON, CHistoryEventDlg::IDC_PICK_VENDOR,
    CHistoryEventDlg::IDC_CLEAR_VENDOR,  CHistoryEventDlg::IDC_PICK_CID,
    CHistoryEventDlg::IDC_CLEAR_CID,
};

std::vector<MenuEntry> HistoryMenu()
{
    using M = MenuEntry;
    return {
        M(QStringLiteral("&File"),
          {M(CHistoryEventDlg::ID_HISTORY_ADD, QStringLiteral("&Add\tCtrl+A")),
           M(CHistoryEventDlg::ID_HISTORY_DELETE, QStringLiteral("&Delete\tCtrl+D"))}),
        M(QStringLiteral("&Help"),
          {M(CHistoryEventDlg::ID_HELP_CONTENTS, QStringLiteral("&Contents")),
           M(CHistoryEventDlg::ID_HELP_INDEX, QStringLiteral("&Index")),
           M(CHistoryEventDlg::ID_HELP_SEARCH, QStringLiteral("&Search")), MenuSeparator(),
           M(CHistoryEventDlg::ID_HELP_SCREEN, QStringLiteral("&About this screen\tF1"))}),
    };
}

std::vector<ToolEntry> HistoryToolBar()
{
    return {
        ToolEntry(CHistoryEventDlg::ID_HISTORY_ADD, QStringLiteral("Add")),
        ToolEntry(CHistoryEventDlg::ID_HISTORY_DELETE, QStringLiteral("Delete")),
        ToolEntry(CHistoryEventDlg::ID_HELP_SCREEN, QStringLiteral("Help")),
    };
}

// The list entry equal to the text is selected; other text stands in the edit field alone.
void ShowComboText(QComboBox* combo, const QString& text)
{
    // findText gives -1 when nothing matches, which deselects. Case counts: with "Repair" in the
    // list, a stored "repair" gives -1 and stays "repair" in the edit field, so showing an event
    // does not alter its spelling. The text is set second because changing the index replaces the
    // edit text.
    combo->setCurrentIndex(combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    combo->setEditText(text);
}

} // namespace

bool CHistoryEventDlg::CheckEditRight()
{
    if (HasRight(kRightEditHistory))
        return true;
    AfxMessageBox(QString::fromLatin1(kNoEditRightText), MB_OK | MB_ICONERROR);
    return false;
}

// CDialog is the first base and so is already built when CRecordList receives the reference to it.
// The controls exist from here on, but the combos stay without entries until OnInitDialog.
CHistoryEventDlg::CHistoryEventDlg(QWidget* parent)
    : CDialog(parent, 400, 244), CRecordList(static_cast<CDialog&>(*this))
{
    setObjectName(QStringLiteral("CHistoryEventDlg"));
    setWindowTitle(QStringLiteral("History Event"));
    CreateControls();
}

CHistoryEventDlg::~CHistoryEventDlg() = default;

// Places all controls within the 400 by 244 area given to the base and connects their change
// signals at once. Since the signals are live before any data is shown, code that fills the editor
// from a record does so under an UpdatingScope.
void CHistoryEventDlg::CreateControls()
{
    CreateRecordList(IDC_LIST, 5, 4, 390, 80);

    // Left column: label at 5, field at 69; right column: label at 202, field at 270.
    const auto label = [this](const QString& text, int x, int y, int captionId = IDC_STATIC) {
        // The widths leave a gap of 2 before the field: 5 + 62 ends at 67 with the field at 69,
        // and 202 + 66 ends at 268 with the field at 270. The text sits 2 lower than the field's
        // top.
        AddStatic(text, x, y + 2, x < 200 ? 62 : 66, 10, captionId);
    };
    const auto edit = [this](int id, int x, int y, int cx, bool readOnly = false) {
        AddControl<QLineEdit>(id, x, y, cx, 12)->setReadOnly(readOnly);
    };
    const auto combo = [this](int id, int x, int y, int cx) {
        auto* box = AddControl<QComboBox>(id, x, y, cx, 100);
        box->setEditable(true);
        // Without NoInsert, pressing Enter would add the typed text to the drop-down list. Free
        // text is allowed as a value but must not become a choice.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->lineEdit()->setMaxLength(kComboLimit);
    };
    const auto button = [this](int id, const QString& text, int x, int y, int cx) {
        AddButton(id, text, x, y, cx, 12);
    };

    label(QStringLiteral("Equipment ID"), 5, 90, 2300);
    edit(IDC_EQUIPID, 69, 90, 100, true);
    button(IDC_PICK_EQUIPID, QStringLiteral("..."), 171, 90, 14);
    label(QStringLiteral("Event Date && Time"), 202, 90);
    auto* picker = AddControl<CDatePicker>(IDC_DATETIME, 270, 90, 125, 12);
    picker->SetShowTime(1);

    label(QStringLiteral("Tech ID"), 5, 106, 2200);
    edit(IDC_TECHID, 69, 106, 100, true);
    button(IDC_PICK_TECHID, QStringLiteral("..."), 171, 106, 14);
    label(QStringLiteral("Ticket Number"), 202, 106, 2001);
    edit(IDC_TICKETNR, 270, 106, 60);

    label(QStringLiteral("Event Type"), 5, 122);
    combo(IDC_EVENTTYPE, 69, 122, 116);
    label(QStringLiteral("Evaluation"), 202, 122);
    combo(IDC_EVALUATION, 270, 122, 125);

    label(QStringLiteral("Event Description"), 5, 138);
    auto* desc = AddControl<CSpellEdit>(IDC_DESC, 69, 138, 326, 28);
    desc->setTabChangesFocus(true);

    button(IDC_VENDOR_BUTTON, QStringLiteral("Vendor"), 5, 172, 62);
    edit(IDC_VENDOR, 69, 172, 100, true);
    button(IDC_PICK_VENDOR, QStringLiteral("..."), 171, 172, 14);
    button(IDC_CLEAR_VENDOR, QStringLiteral("X"), 187, 172, 12);
    label(QStringLiteral("Amount"), 202, 172);
    edit(IDC_AMOUNT, 270, 172, 60);

    label(QStringLiteral("Component ID"), 5, 188, 2336);
    edit(IDC_CID, 69, 188, 84, true);
    button(IDC_PICK_CID, QStringLiteral("..."), 155, 188, 14);
    button(IDC_CLEAR_CID, QStringLiteral("X"), 171, 188, 12);
    label(QStringLiteral("Serial Number"), 202, 188, 2337);
    edit(IDC_CSERNO, 270, 188, 125);

    label(QStringLiteral("Component Type"), 5, 204, 2335);
    edit(IDC_CTYPE, 69, 204, 116);
    label(QStringLiteral("Description"), 202, 204, 2334);
    edit(IDC_CMPNTDESC, 270, 204, 125);

    AddButton(IDOK, QStringLiteral("OK"), 183, 224, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 237, 224, 50, 14);
    AddButton(ID_HELP_SCREEN, QStringLiteral("Help"), 291, 224, 50, 14);
    AddButton(IDC_APPLY, QStringLiteral("Apply"), 345, 224, 50, 14);

    // Only line edits with a limit above 0 get a maximum length, but every field in the table is
    // connected, so a new entry there is enough to make its edits count.
    for (const EditField& field : kEditFields) {
        if (auto* line = Item<QLineEdit>(field.id); line && field.limit > 0)
            line->setMaxLength(field.limit);
        ConnectValueChanges(this, GetDlgItem(field.id), [this] { OnEditorChanged(); });
    }
    desc->SetLimitText(200);
    for (int id : kCombos)
        ConnectValueChanges(this, GetDlgItem(id), [this] { OnEditorChanged(); });
    ConnectValueChanges(this, picker, [this] { OnEditorChanged(); });

    const auto onClick = [this](int id, void (CHistoryEventDlg::*handler)()) {
        connect(Item<QPushButton>(id), &QPushButton::clicked, this,
                [this, handler] { (this->*handler)(); });
    };
    onClick(IDC_PICK_EQUIPID, &CHistoryEventDlg::OnPickEquipment);
    onClick(IDC_PICK_TECHID, &CHistoryEventDlg::OnPickTechnician);
    onClick(IDC_VENDOR_BUTTON, &CHistoryEventDlg::OnVendorButton);
    onClick(IDC_PICK_VENDOR, &CHistoryEventDlg::OnPickVendor);
    onClick(IDC_PICK_CID, &CHistoryEventDlg::OnPickComponent);
    onClick(IDC_APPLY, &CHistoryEventDlg::OnApply);
    connect(Item<QPushButton>(IDC_CLEAR_VENDOR), &QPushButton::clicked, this,
            [this] { SetDlgItemText(IDC_VENDOR, QString()); });
    // Only the id is emptied; serial number, type and description keep what they hold.
    connect(Item<QPushButton>(IDC_CLEAR_CID), &QPushButton::clicked, this,
            [this] { SetDlgItemText(IDC_CID, QString()); });
    // Goes through OnCommand so that the button, the menu item and the tool button share one case.
    connect(Item<QPushButton>(ID_HELP_SCREEN), &QPushButton::clicked, this,
            [this] { OnCommand(ID_HELP_SCREEN); });
}

void CHistoryEventDlg::InstallCommands()
{
    const std::vector<MenuEntry> menus = HistoryMenu();
    const std::vector<ToolEntry> buttons = HistoryToolBar();
    // The menu bar comes first because it yields m_pBars, which the steps after it work on.
    m_pBars = m_FieldHelper.AddMenuBar(*this, menus);
    m_FieldHelper.AddToolBar(*m_pBars, QStringLiteral("History Event"), buttons, *this);
    CFieldHelper::RouteCommands(*m_pBars, *this, menus, buttons);
    // The dialog has no accelerator table: the menus show their keys, the keys stay the edits'.
    CFieldHelper::LeaveKeysUnbound(*m_pBars);
    connect(m_pBars, &CommandBars::CommandIssued, this, [this] { m_pBars->UpdateCommands(); });
}

// Counts only for new events that InitRecord prepares after this call, and only where their vendor
// is still empty.
void CHistoryEventDlg::SetVendor(const std::string& name)
{
    m_strVendor = name;
}

void CHistoryEventDlg::SetEquipmentID(const std::string& id)
{
    m_strEquipID = id;
}

// Numbers below 1 all become -1, so 0 also means a new event. The returned pointer stays valid
// while m_Events grows, because each event has its own allocation; the rows rely on this too. A
// caller may fill in technician, vendor or equipment id of a new event, and InitRecord keeps them.
CEquipHistoryRecord* CHistoryEventDlg::AddEventRecord(long recordNumber)
{
    auto event = std::make_unique<CEquipHistoryRecord>();
    event->nRecNo = recordNumber < 1 ? -1 : recordNumber;
    m_Events.push_back(std::move(event));
    return m_Events.back().get();
}

// A refusal returns IDCANCEL, so a caller treats it like a cancelled dialog.
int CHistoryEventDlg::DoModal()
{
    // Checked here too, whoever opens the dialog.
    if (!CheckEditRight())
        return IDCANCEL;
    return CDialog::DoModal();
}

// The order matters: the events are read before FillList shows them, and the combos get their
// entries before the first row is selected, so that ShowComboText has a list to search.
bool CHistoryEventDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    InstallCommands();

    InitRecords(
        m_Events, [this](CEquipHistoryRecord& e) { InitRecord(e); },
        QStringLiteral("The history event %1 cannot be read."));

    m_FieldHelper.ApplyCaptions(this);
    for (int id : ItemIds())
        m_FieldHelper.OnCtlColor(this, id);
    Item<CDatePicker>(IDC_DATETIME)->SetDayFirst(g_SystemSettings.bInternationalDates ? 1 : 0);
    {
        UpdatingScope updating(*this);
        FillListCombo(kPickEventTypes, Combo(IDC_EVENTTYPE), {}, 0, 0);
        FillListCombo(kPickEvaluations, Combo(IDC_EVALUATION), {}, 0, 0);
    }
    FillList();
    // Comes after FillList, so the dialog opens with Apply disabled even when it was handed new
    // events. OK would still save those.
    SetApplyEnabled(false);
    m_pBars->UpdateCommands();
    return true;
}

// A number of 1 or more is read from the table, and -1 afterwards reports a failed read. Any other
// event is set up as new: the date is always replaced by the current time, while technician,
// vendor and equipment id are filled only when empty. With the preset "A1", an event that already
// names "B2" keeps "B2".
void CHistoryEventDlg::InitRecord(CEquipHistoryRecord& event)
{
    if (event.nRecNo >= 1) {
        const long number = event.nRecNo;
        if (!g_CBEqHist().LoadRecord(number, event))
            event.nRecNo = -1;
        return;
    }
    event.dtDateTime = CCBase::CurrentDateTime();
    if (event.strTechID.empty())
        event.strTechID = g_szCurTechID;
    if (event.strVendor.empty() && !m_strVendor.empty())
        event.strVendor = m_strVendor;
    if (event.strEquipID.empty() && !m_strEquipID.empty())
        event.strEquipID = m_strEquipID;
    // Marked as new and changed from the start, so an added event is saved even if the user edits
    // nothing in it.
    event.bNew = event.bChanged = 1;
    event.bDeleted = 0;
    event.nRecNo = -1;
}

// Builds columns and rows from m_Events. The list is emptied under an UpdatingScope because
// clearing a tree can change its current item, which is not a move by the user.
void CHistoryEventDlg::FillList()
{
    std::vector<int> widths;
    for (int column = 0; column < kHistoryColumnCount; ++column)
        widths.push_back(HistoryColumnWidth(column));
    BuildColumns(HistoryColumnHeaders(), widths);
    {
        UpdatingScope updating(*this);
        List()->clear();
    }
    for (const auto& event : m_Events)
        InsertRow(event.get());
    // Set before the selection, so that the first row is selected with the list already counted as
    // loaded.
    m_bListLoaded = true;
    SelectRow(0);
}

// The cast relies on FillList and OnAdd inserting nothing but CEquipHistoryRecord pointers. The
// result can be null, and each caller tests for it.
CEquipHistoryRecord* CHistoryEventDlg::EventAt(int row) const
{
    return static_cast<CEquipHistoryRecord*>(RowRecord(row));
}

// --- the rows and the working copy -----------------------------------------------------------

bool CHistoryEventDlg::CopyItemToCurrentRecord(int row)
{
    const CEquipHistoryRecord* event = EventAt(row);
    if (!event)
        return false;
    // A full copy, so edits stay out of the event until CopyCurrentRecordToItem runs. A row
    // without an event leaves m_Current as it was.
    m_Current = *event;
    return true;
}

// Overwrites the whole event, its flags and record number included. m_Current must therefore carry
// the right ones, which ReadCurrentData and StoreRecords see to.
void CHistoryEventDlg::CopyCurrentRecordToItem(int row)
{
    if (CEquipHistoryRecord* event = EventAt(row))
        *event = m_Current;
}

// Shows the event itself, not the working copy, so edits must have been copied back first. The
// date cell is refreshed here as well.
bool CHistoryEventDlg::DisplayListItemData(int row)
{
    const CEquipHistoryRecord* event = EventAt(row);
    if (!event)
        return false;
    UpdatingScope updating(*this);
    const QStringList texts = HistoryRowTexts(*event, UnassignedTechText());
    for (int column = 0; column < texts.size(); ++column)
        SetRowText(row, column, texts[column]);
    return true;
}

// The UpdatingScope covers all the assignments, so that filling the controls is not taken for
// editing the row.
bool CHistoryEventDlg::DisplayCurrentData()
{
    UpdatingScope updating(*this);
    const CEquipHistoryRecord& e = m_Current;
    SetText(IDC_EQUIPID, e.strEquipID);
    Item<CDatePicker>(IDC_DATETIME)->ShowDate(e.dtDateTime);
    // An empty technician appears as the unassigned text, and EditorEvent turns that same text
    // back into an empty string. Both must use UnassignedTechText, or the caption would end up in
    // the record.
    if (e.strTechID.empty())
        SetDlgItemText(IDC_TECHID, UnassignedTechText());
    else
        SetText(IDC_TECHID, e.strTechID);
    SetText(IDC_TICKETNR, e.strTicketNr);
    ShowComboText(Combo(IDC_EVENTTYPE), FromCp1252(e.strEventType));
    SetText(IDC_DESC, e.strDesc);
    SetText(IDC_VENDOR, e.strVendor);
    ShowComboText(Combo(IDC_EVALUATION), FromCp1252(e.strEvaluation));
    SetText(IDC_AMOUNT, e.strAmount);
    SetText(IDC_CID, e.strCID);
    SetText(IDC_CSERNO, e.strCSerNo);
    SetText(IDC_CTYPE, e.strCType);
    SetText(IDC_CMPNTDESC, e.strCmpntDesc);
    return true;
}

// Builds a separate event from the controls without touching m_Current. Its flags and record
// number are just the defaults, so it must not replace a record until ReadCurrentData has put
// those in.
CEquipHistoryRecord CHistoryEventDlg::EditorEvent() const
{
    CEquipHistoryRecord e;
    e.strEquipID = Text(IDC_EQUIPID);
    e.dtDateTime = Item<CDatePicker>(IDC_DATETIME)->Date();
    const QString tech = GetDlgItemText(IDC_TECHID);
    e.strTechID = tech == UnassignedTechText() ? std::string() : ToCp1252(tech);
    e.strTicketNr = Text(IDC_TICKETNR);
    e.strEventType = GetComboText(Combo(IDC_EVENTTYPE), kComboLimit);
    e.strDesc = Text(IDC_DESC);
    e.strVendor = Text(IDC_VENDOR);
    e.strEvaluation = GetComboText(Combo(IDC_EVALUATION), kComboLimit);
    e.strAmount = Text(IDC_AMOUNT);
    e.strCID = Text(IDC_CID);
    e.strCSerNo = Text(IDC_CSERNO);
    e.strCType = Text(IDC_CTYPE);
    e.strCmpntDesc = Text(IDC_CMPNTDESC);
    return e;
}

void CHistoryEventDlg::ReadCurrentData()
{
    // The fields come from the controls; the flags and the record number stay the copy's.
    CEquipHistoryRecord e = EditorEvent();
    e.bNew = m_Current.bNew;
    // The condition groups as (bChanged || m_bRowModified) ? 1 : 0. A row changed earlier and
    // reselected has bChanged 1 and m_bRowModified false, and still gives 1, so the earlier change
    // is not lost.
    e.bChanged = m_Current.bChanged || m_bRowModified ? 1 : 0;
    e.bDeleted = m_Current.bDeleted;
    e.nRecNo = m_Current.nRecNo;
    m_Current = e;
}

// Clearing and enabling are independent, so the editor can be blanked and disabled in one call.
// The blanking runs under an UpdatingScope so that it does not count as an edit.
void CHistoryEventDlg::EnableEveryPage(bool clear, bool enable)
{
    UpdatingScope updating(*this);
    if (clear) {
        for (int id : kCombos) {
            Combo(id)->setCurrentIndex(-1);
            Combo(id)->setEditText(QString());
        }
        Item<CDatePicker>(IDC_DATETIME)->SetBlank();
        for (const EditField& field : kEditFields)
            SetDlgItemText(field.id, QString());
    }
    for (int id : kCombos)
        EnableItem(id, enable);
    EnableItem(IDC_DATETIME, enable);
    for (int id : kEditorButtons)
        EnableItem(id, enable);
    for (const EditField& field : kEditFields)
        EnableItem(field.id, enable);
}

// Stops when OnFieldChanged returns false. Otherwise only the cells of the current row are
// rewritten; the event behind them keeps its old values until the row is stored. The texts come
// from the same function as in DisplayListItemData, so cells look alike before and after storing.
void CHistoryEventDlg::OnEditorChanged()
{
    if (!OnFieldChanged())
        return;
    // The cells follow the controls; the date's waits until the row is shown again.
    const QStringList texts = HistoryRowTexts(EditorEvent(), UnassignedTechText());
    for (int column = 0; column < texts.size(); ++column)
        if (column != kDateColumn)
            SetRowText(m_nCurrentRow, column, texts[column]);
}

// --- commands --------------------------------------------------------------------------------

bool CHistoryEventDlg::OnCommand(int id)
{
    switch (id) {
    case ID_HISTORY_ADD:
        OnAdd();
        return true;
    case ID_HISTORY_DELETE:
        OnDelete();
        return true;
    case ID_HELP_SCREEN:
        ShowHelpTopic(this, kHelpContext, kHelpContextId);
        return true;
    default:
        // The base class sees the id only if the help menu did not take it.
        return RunHelpMenuCommand(this, id) || CDialog::OnCommand(id);
    }
}

void CHistoryEventDlg::OnAdd()
{
    CEquipHistoryRecord* added = AddEventRecord(-1);
    if (!added) {
        AfxMessageBox(QStringLiteral("Unable to add history event."));
        return;
    }
    // InitRecords ran when the dialog opened, so a later event is prepared here, before its row is
    // inserted, and the row has its date, technician and presets to show.
    InitRecord(*added);
    // Selecting the row leaves the current one, with its edits, and shows the new event.
    SelectRow(InsertRow(added));
    SetApplyEnabled(true);
}

void CHistoryEventDlg::OnDelete()
{
    const int row = SelectedRow();
    if (row < 0) {
        AfxMessageBox(QStringLiteral("Please select an item to delete."));
        return;
    }
    if (!ConfirmDelete("this history event", 0, 0))
        return;
    // Fetched before the row goes, since afterwards the same number would mean the next event.
    CEquipHistoryRecord* event = EventAt(row);
    RemoveRow(row);
    // Set after RemoveRow, because a copy back from m_Current would overwrite the flag. The event
    // stays in m_Events for the next save.
    if (event)
        event->bDeleted = 1;
}

// Checks the events behind the rows, so the editor must be stored first, and deleted events, which
// have no row, are not checked. It stops at the first gap and returns false even if the user then
// picks an id: with ids missing in rows 1 and 2, the first OK offers a picker for row 1 and the
// next one for row 2.
bool CHistoryEventDlg::ValidateRecords()
{
    for (int row = 0; row < RowCount(); ++row) {
        const CEquipHistoryRecord* event = EventAt(row);
        if (!event || !event->strEquipID.empty())
            continue;
        AfxMessageBox(QStringLiteral("Please selected an asset number."));
        // The row is selected before the picker opens, because the picked id goes into the editor
        // and so to whichever row is current.
        SelectRow(row);
        OnPickEquipment();
        return false;
    }
    return true;
}

// Walks m_Events and not the rows, so events whose rows OnDelete removed are included.
bool CHistoryEventDlg::SaveRecords()
{
    return SaveMarkedRecords(m_Events, [](CEquipHistoryRecord& e) {
        if (g_CBEqHist().SaveRecord(e.nRecNo, e))
            return true;
        AfxMessageBox(QStringLiteral("The history event of %1 could not be saved.")
                          .arg(FromCp1252(e.strEquipID)),
                      MB_OK | MB_ICONERROR);
        return false;
    });
}

bool CHistoryEventDlg::StoreRecords()
{
    // With no rows left there is nothing to store or check, but deleted events may still wait to
    // be saved.
    if (RowCount() > 0) {
        StoreCurrentRow();
        if (!ValidateRecords())
            return false;
    }
    const bool saved = SaveRecords();
    // Saving changes the marks on the event, while m_Current is a separate copy. Without this step
    // the next copy back would restore the old marks, and an event already saved as new would
    // count as new again. It also runs after a failed save, since events ahead of the failing one
    // are stored by then.
    if (const CEquipHistoryRecord* event = EventAt(m_nCurrentRow))
        TakeSavedMarks(m_Current, *event);
    // Leaves Apply available for another try.
    if (!saved)
        SetApplyEnabled(true);
    return saved;
}

void CHistoryEventDlg::OnApply()
{
    if (StoreRecords())
        SetApplyEnabled(false);
}

// The dialog stays open, with its edits, when a check or a write fails.
void CHistoryEventDlg::OnOK()
{
    if (StoreRecords())
        EndDialog(IDOK);
}

// --- pickers ---------------------------------------------------------------------------------

void CHistoryEventDlg::OnPickEquipment()
{
    // No value means the search was cancelled, and the field stays as it is.
    if (const std::optional<std::string> id = RunEquipmentPicker())
        SetText(IDC_EQUIPID, *id);
}

// Two kinds of nothing are told apart: no value means cancelled and changes nothing, while an
// empty string is a choice and shows the unassigned text.
void CHistoryEventDlg::OnPickTechnician()
{
    if (const std::optional<std::string> id = RunTechnicianPicker()) {
        if (id->empty())
            SetDlgItemText(IDC_TECHID, UnassignedTechText());
        else
            SetText(IDC_TECHID, *id);
    }
}

void CHistoryEventDlg::OnPickVendor()
{
    if (const std::optional<std::string> name = RunVendorPicker())
        SetText(IDC_VENDOR, *name);
}

void CHistoryEventDlg::OnVendorButton()
{
    OpenStoredVendor(this, Text(IDC_VENDOR));
}

void CHistoryEventDlg::OnPickComponent()
{
    // The component's own equipment id stays out: the event keeps the item it is about.
    if (const std::optional<CComponentRecord> component = RunComponentPicker()) {
        SetText(IDC_CID, component->strCID);
        SetText(IDC_CSERNO, component->strSerNo);
        SetText(IDC_CTYPE, component->strType);
        SetText(IDC_CMPNTDESC, component->strDesc);
    }
}

std::optional<std::string> CHistoryEventDlg::RunEquipmentPicker()
{
    CSearchDlg search(kSearchEquipment, 0, 0, nullptr);
    if (search.DoModal() != IDOK)
        return std::nullopt;
    return search.m_strEquipmentID;
}

std::optional<std::string> CHistoryEventDlg::RunTechnicianPicker()
{
    CSearchDlg search(kSearchTechnicians, 0, 0, nullptr);
    search.m_bIncludeDepartments = 0;
    if (search.DoModal() != IDOK)
        return std::nullopt;
    // The unassigned choice wins over whatever id the search holds.
    return search.m_bIsUnassigned ? std::string() : search.m_strTechID;
}

std::optional<std::string> CHistoryEventDlg::RunVendorPicker()
{
    CSearchDlg search(kSearchVendors, 0, 0, nullptr);
    if (search.DoModal() != IDOK)
        return std::nullopt;
    return search.m_strVendorName;
}

// Fills only the four fields that OnPickComponent uses; the others keep their defaults, so the
// result is no full component record.
std::optional<CComponentRecord> CHistoryEventDlg::RunComponentPicker()
{
    CSearchDlg search(kSearchComponents, 0, 0, nullptr);
    if (search.DoModal() != IDOK)
        return std::nullopt;
    CComponentRecord component;
    component.strCID = search.m_strComponentID;
    component.strSerNo = search.m_strComponentSerial;
    component.strType = search.m_strComponentType;
    component.strDesc = search.m_strComponentDesc;
    return component;
}

// --- small helpers ---------------------------------------------------------------------------

void CHistoryEventDlg::SetText(int id, const std::string& value)
{
    // Records hold Windows-1252 bytes and the controls Unicode, so values are converted here on
    // the way in and in Text on the way out. With one byte per character, a field limit counts the
    // same in both.
    SetDlgItemText(id, FromCp1252(value));
}

std::string CHistoryEventDlg::Text(int id) const
{
    return ToCp1252(GetDlgItemText(id));
}

QComboBox* CHistoryEventDlg::Combo(int id) const
{
    return Item<QComboBox>(id);
}
