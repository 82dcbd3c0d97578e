#include "CEquipmentDlg.h"

#include "CBEqHist.h"
#include "CDeskWindowHelpers.h"
#include "CPrintViewDlg.h"
#include "CReferencePages.h"
#include "CSearchDlg.h"
#include "CommandBars.h"
#include "Cp1252.h"
#include "FieldCaptions.h"
#include "SearchCommands.h"
#include "SystemSettings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

using qv::os::FromCp1252;
using qv::os::ToCp1252;

namespace {

std::vector<MenuEntry> EquipmentMenu()
{
    using M = MenuEntry;
    return {
        M(QStringLiteral("&File"),
          {M(CEquipmentDlg::ID_EQ_PRINT, QStringLiteral("&Print\tCtrl+P")),
           M(CEquipmentDlg::ID_EQ_PRINT_PREVIEW, QStringLiteral("Print Pre&view")), MenuSeparator(),
           M(CEquipmentDlg::ID_EQ_LINK, QStringLiteral("&Link")), MenuSeparator(),
           M(CEquipmentDlg::ID_EQ_ADD, QStringLiteral("&Add\tCtrl+A")),
           M(CEquipmentDlg::ID_EQ_DELETE, QStringLiteral("&Delete\tCtrl+D"))}),
        M(QStringLiteral("&Help"),
          {M(CRecordDlg::ID_HELP_CONTENTS, QStringLiteral("&Contents")),
           M(CRecordDlg::ID_HELP_INDEX, QStringLiteral("&Index")),
           M(CRecordDlg::ID_HELP_SEARCH, QStringLiteral("&Search")), MenuSeparator(),
           M(CRecordDlg::ID_HELP_SCREEN, QStringLiteral("&About this screen\tF1"))}),
    };
}

std::vector<ToolEntry> EquipmentToolBar()
{
    return {
        ToolEntry(
            CEquipmentDlg::ID_EQ_PRINT, QStringLiteral("Print"), {},
            {MenuEntry(CEquipmentDlg::ID_EQ_PRINT, QStringLiteral("&Print")),
             MenuEntry(CEquipmentDlg::ID_EQ_PRINT_PREVIEW, QStringLiteral("Print Pre&view"))}),
        ToolEntry(CEquipmentDlg::ID_EQ_LINK, QStringLiteral("Link")),
        ToolEntry(CEquipmentDlg::ID_EQ_ADD, QStringLiteral("Add")),
        ToolEntry(CEquipmentDlg::ID_EQ_DELETE, QStringLiteral("Delete")),
        ToolEntry(CRecordDlg::ID_HELP_SCREEN, QStringLiteral("Help")),
    };
}

std::string Incremented(const std::string& id)
{
    std::string out;
    g_CBEQUP().IncrementID(id, out);
    return out;
}

} // namespace

CEquipmentDlg::CEquipmentDlg(QWidget* parent) : CRecordListDlg(IDD, KindEquipment, parent, 340, 246)
{
    setObjectName(QStringLiteral("CEquipmentDlg"));
    setWindowTitle(QStringLiteral("Equipment"));
    CreateRecordList(IDC_LIST, 5, 4, 330, 64);
    AddControl<QWidget>(CEmbeddedSheet::kPlaceholderId, 5, 72, 330, 148)->hide();
    AddButton(IDOK, QStringLiteral("OK"), 123, 226, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 177, 226, 50, 14);
    AddButton(ID_HELP_SCREEN, QStringLiteral("Help"), 231, 226, 50, 14);
    AddButton(IDC_APPLY, QStringLiteral("Apply"), 285, 226, 50, 14);
    connect(Item<QPushButton>(ID_HELP_SCREEN), &QPushButton::clicked, this,
            [this] { OnCommand(ID_HELP_SCREEN); });
    connect(Item<QPushButton>(IDC_APPLY), &QPushButton::clicked, this, [this] { OnApply(); });
}

CEquipmentDlg::~CEquipmentDlg() = default;

CEquipmentRecord* CEquipmentDlg::AddEquipmentRecord(long recordNumber)
{
    auto item = std::make_unique<EquipmentListItem>();
    item->record.nRecNo = recordNumber < 1 ? -1 : recordNumber;
    m_Records.push_back(std::move(item));
    return &m_Records.back()->record;
}

void CEquipmentDlg::SetAssignment(const std::string& text, int kind)
{
    m_strAssignText = text;
    m_nAssignKind = kind;
}

void CEquipmentDlg::SetNewEquipmentID(const std::string& id)
{
    m_strNewID = id;
}

int CEquipmentDlg::DoModal()
{
    // Every way of opening the dialog comes through here, so the right is checked once.
    if (!CheckAddRight(SearchKind::Equipment))
        return IDCANCEL;
    if (!InitDialog())
        return IDCANCEL;
    return CDialog::DoModal();
}

CEquipmentIdentificationDlg* CEquipmentDlg::IdentificationPage() const
{
    return m_pEquipmentSheet ? m_pEquipmentSheet->m_pIdentification : nullptr;
}
CEquipmentPurchaseDlg* CEquipmentDlg::PurchasePage() const
{
    return m_pEquipmentSheet ? m_pEquipmentSheet->m_pPurchase : nullptr;
}
CEquipmentMaintenanceDlg* CEquipmentDlg::MaintenancePage() const
{
    return m_pEquipmentSheet ? m_pEquipmentSheet->m_pMaintenance : nullptr;
}
CEquipmentComponentsDlg* CEquipmentDlg::ComponentsPage() const
{
    return m_pEquipmentSheet ? m_pEquipmentSheet->m_pComponents : nullptr;
}
CEquipmentReferenceDlg* CEquipmentDlg::ReferencePage() const
{
    return m_pEquipmentSheet ? m_pEquipmentSheet->m_pReference : nullptr;
}
CEquipmentUDFDlg* CEquipmentDlg::UDFPage() const
{
    return m_pEquipmentSheet ? m_pEquipmentSheet->m_pUDF : nullptr;
}

void CEquipmentDlg::InstallCommands()
{
    BuildCommandBars(EquipmentMenu(), EquipmentToolBar());
    m_pBars->OnUpdate(ID_EQ_LINK, [this](CCmdUI& ui) {
        const QString caption = LinkCaption();
        if (!caption.isEmpty())
            ui.SetText(caption);
        ui.Enable(!caption.isEmpty());
    });
    // Ctrl+A and Ctrl+D are bound by the menu entries that show them.
}

void CEquipmentDlg::CreatePages()
{
    auto* sheet = new CEquipmentSheet(this);
    m_pEquipmentSheet = sheet;
    sheet->m_pIdentification = new CEquipmentIdentificationDlg(sheet);
    sheet->m_pPurchase = new CEquipmentPurchaseDlg(sheet);
    sheet->m_pMaintenance = new CEquipmentMaintenanceDlg(sheet);
    sheet->m_pComponents = new CEquipmentComponentsDlg(sheet);
    sheet->m_pReference = new CEquipmentReferenceDlg(sheet);
    if (m_FieldHelper.ShouldShowUDFPage(kUdfKindEquipment))
        sheet->m_pUDF = new CEquipmentUDFDlg(sheet);
    PlaceSheet({{sheet->m_pIdentification, QStringLiteral("Identification"), 21},
                {sheet->m_pPurchase, QStringLiteral("Purchase"), 22},
                {sheet->m_pMaintenance, QStringLiteral("Maintenance"), 23},
                {sheet->m_pComponents, QStringLiteral("Components"), 24},
                {sheet->m_pReference, QStringLiteral("Reference"), 25},
                {sheet->m_pUDF, QStringLiteral("Other"), 26}},
               sheet);
    for (int i = 0; i < sheet->count(); ++i)
        if (auto* page = qobject_cast<CRecordPage*>(sheet->widget(i)))
            page->InitPage();

    // The pages' notices, all in one place.
    for (CEquipmentPage* page : std::initializer_list<CEquipmentPage*> {
             sheet->m_pIdentification, sheet->m_pPurchase, sheet->m_pMaintenance})
        page->m_pickVendor = [this](VendorService service) { return RunVendorPicker(service); };
    for (CEquipmentPage* page :
         std::initializer_list<CEquipmentPage*> {sheet->m_pIdentification, sheet->m_pPurchase,
                                                 sheet->m_pMaintenance, sheet->m_pReference})
        connect(page, &CEquipmentPage::FieldChanged, this, [this] { OnEquipmentFieldChanged(); });
    CEquipmentIdentificationDlg* identification = sheet->m_pIdentification;
    connect(identification, &CEquipmentPage::KeyChanged, this, [this] { OnEquipmentKeyChanged(); });
    connect(identification, &CEquipmentPage::TypePicked, this, [this] { OnEquipmentTypePicked(); });
    connect(identification, &CEquipmentPage::GenerateID, this, [this] { OnEquipmentGenerateID(); });
    identification->m_pickAssignee = [this](int kind) { return RunAssigneePicker(kind); };
    if (sheet->m_pUDF)
        connect(sheet->m_pUDF, &CEquipmentUDFDlg::FieldChanged, this,
                [this] { OnEquipmentFieldChanged(); });
}

bool CEquipmentDlg::OnInitDialog()
{
    CRecordDlg::OnInitDialog();
    InstallCommands();
    CreatePages();

    InitRecords(
        m_Records, [](EquipmentListItem& item) -> CEquipmentRecord& { return item.record; },
        [this](EquipmentListItem& item) { InitRecord(item); },
        QStringLiteral("The equipment record %1 cannot be read."));
    SetApplyEnabled(std::any_of(m_Records.begin(), m_Records.end(),
                                [](const auto& item) { return item->record.bNew != 0; }));

    ApplyCaptionsAndFonts();
    EnterFieldNameMode({});
    FillList();
    m_pBars->UpdateCommands();
    OpenRememberedTab();
    return true;
}

void CEquipmentDlg::InitRecord(EquipmentListItem& item)
{
    CEquipmentRecord& r = item.record;
    if (r.nRecNo >= 1) {
        const long number = r.nRecNo;
        if (!g_CBEQUP().LoadRecord(number, r)) {
            r.nRecNo = -1;
            return;
        }
        r.nRecNo = number;
        r.bNew = r.bChanged = r.bDeleted = 0;
        item.strStoredID = r.strEquipID;
        item.storedAssign = r.assign;
        return;
    }
    if (!m_strNewID.empty()) {
        r.strEquipID = m_strNewID;
    } else if (g_SystemSettings.bAutoEquipmentNumbers && !g_SystemSettings.bAssignByType
               && !g_SystemSettings.bAssignByModel) {
        std::string proposal;
        g_CBEQUP().SelectTag("EQUIPNR");
        g_CBEQUP().NextEquipmentID(proposal, {}, {});
        while (!proposal.empty() && IsIDInList(proposal, false, false))
            proposal = Incremented(proposal);
        r.strEquipID = proposal;
    } else {
        r.strEquipID.clear();
    }
    if (r.assign.strAssignee.empty()) {
        r.assign = CEquipmentAssignment();
        if (m_nAssignKind == AssignUser || m_nAssignKind == AssignLocation) {
            r.assign.bUnassigned = 0;
            r.assign.bUser = m_nAssignKind == AssignUser;
            r.assign.bLocation = m_nAssignKind == AssignLocation;
            r.assign.strAssignee = m_strAssignText;
        }
    }
    // A new item starts without dates, also one copied from a stored item.
    for (COleDateTime* date :
         {&r.dtPurchDate, &r.dtWrntExpire, &r.dtLeaseExpir, &r.dtRenewDate, &r.dtLastMaint,
          &r.dtNextMaint, &r.dtRepairDate, &r.udf.UDFD[0], &r.udf.UDFD[1], &r.udf.UDFD[2]})
        *date = COleDateTime();
    r.bNew = 1;
    r.bChanged = 1;
    r.bDeleted = 0;
    r.nRecNo = -1;
}

void CEquipmentDlg::FillList()
{
    m_strUserCaption = FieldCaptionText(2007);
    m_strLocationCaption = FieldCaptionText(2008);
    BuildColumns({QStringLiteral("Asset Number"), QStringLiteral("Type"), QStringLiteral("Model"),
                  QStringLiteral("Assignment")},
                 {150, 150, 150, 215});
    {
        UpdatingScope updating(*this);
        List()->clear();
    }
    for (const auto& item : m_Records)
        InsertRow(item.get());
    CEquipmentSheet* sheet = m_pEquipmentSheet;
    for (CEquipmentPage* page : std::initializer_list<CEquipmentPage*> {
             sheet->m_pIdentification, sheet->m_pPurchase, sheet->m_pMaintenance,
             sheet->m_pComponents, sheet->m_pReference})
        page->m_pRecord = &m_Current;
    if (sheet->m_pUDF)
        sheet->m_pUDF->m_pValues = &m_Current.udf;
    sheet->m_pIdentification->m_strUserCaption = m_strUserCaption;
    sheet->m_pIdentification->m_strLocationCaption = m_strLocationCaption;
    m_bListLoaded = true;
    if (RowCount() > 0)
        SelectRow(0);
    else
        EnablePages(false);
}

EquipmentListItem* CEquipmentDlg::ItemAt(int row) const
{
    return static_cast<EquipmentListItem*>(RowRecord(row));
}

QString CEquipmentDlg::AssignmentText(const CEquipmentAssignment& assign) const
{
    return CEquipmentIdentificationDlg::AssignmentText(assign, m_strUserCaption,
                                                       m_strLocationCaption);
}

bool CEquipmentDlg::CopyItemToCurrentRecord(int row)
{
    EquipmentListItem* item = ItemAt(row);
    if (!item)
        return false;
    m_Current = item->record;
    return true;
}

void CEquipmentDlg::CopyCurrentRecordToItem(int row)
{
    if (EquipmentListItem* item = ItemAt(row))
        item->record = m_Current;
}

bool CEquipmentDlg::DisplayListItemData(int row)
{
    EquipmentListItem* item = ItemAt(row);
    if (!item)
        return false;
    const CEquipmentRecord& r = item->record;
    SetRowText(row, 0, FromCp1252(r.strEquipID));
    SetRowText(row, 1, FromCp1252(r.strType));
    SetRowText(row, 2, FromCp1252(r.strModel));
    SetRowText(row, 3, AssignmentText(r.assign));
    return true;
}

bool CEquipmentDlg::DisplayCurrentData()
{
    UpdatingScope updating(*this);
    CEquipmentSheet* sheet = m_pEquipmentSheet;
    sheet->m_pIdentification->LoadPage();
    sheet->m_pPurchase->LoadPage();
    sheet->m_pMaintenance->LoadPage();
    sheet->m_pReference->LoadPage();
    sheet->m_pComponents->ResetComponentList();
    sheet->m_pReference->ResetHistoryList();
    if (sheet->m_pUDF)
        sheet->m_pUDF->LoadFields();
    return true;
}

void CEquipmentDlg::ReadCurrentData()
{
    CEquipmentSheet* sheet = m_pEquipmentSheet;
    sheet->m_pIdentification->StorePage();
    sheet->m_pPurchase->StorePage();
    sheet->m_pMaintenance->StorePage();
    sheet->m_pReference->StorePage();
    if (sheet->m_pUDF)
        sheet->m_pUDF->StoreFields();
    if (m_bRowModified)
        m_Current.bChanged = 1;
}

void CEquipmentDlg::EnableEveryPage(bool clear, bool enable)
{
    UpdatingScope updating(*this);
    CEquipmentSheet* sheet = m_pEquipmentSheet;
    for (CEquipmentPage* page : std::initializer_list<CEquipmentPage*> {
             sheet->m_pIdentification, sheet->m_pPurchase, sheet->m_pMaintenance,
             sheet->m_pComponents, sheet->m_pReference})
        page->EnablePage(clear, !enable);
    if (sheet->m_pUDF)
        sheet->m_pUDF->EnablePage(clear, !enable);
}

// --- the page notifications ------------------------------------------------------------------

void CEquipmentDlg::OnEquipmentFieldChanged()
{
    OnFieldChanged();
}

void CEquipmentDlg::OnEquipmentKeyChanged()
{
    if (!OnFieldChanged())
        return;
    CEquipmentIdentificationDlg* page = IdentificationPage();
    SetRowText(m_nCurrentRow, 0, page->GetDlgItemText(CEquipmentIdentificationDlg::IDC_EQUIPID));
    SetRowText(m_nCurrentRow, 1,
               page->Item<QComboBox>(CEquipmentIdentificationDlg::IDC_TYPE)->currentText());
    SetRowText(m_nCurrentRow, 2,
               page->Item<QComboBox>(CEquipmentIdentificationDlg::IDC_MODEL)->currentText());
}

void CEquipmentDlg::OnEquipmentTypePicked()
{
    if (!OnFieldChanged())
        return;
    CEquipmentIdentificationDlg* page = IdentificationPage();
    QTreeWidgetItem* row = List()->topLevelItem(m_nCurrentRow);
    SetRowText(m_nCurrentRow, 0, page->GetDlgItemText(CEquipmentIdentificationDlg::IDC_EQUIPID));
    const QString type = page->PickedType();
    const bool typeChanged = row->text(1) != type;
    SetRowText(m_nCurrentRow, 1, type);
    const QString model = page->PickedModel();
    const bool modelChanged = row->text(2) != model;
    SetRowText(m_nCurrentRow, 2, model);
    // A stored item's id never changes; a new one follows its type and model.
    if (m_Current.bNew && g_SystemSettings.bAutoEquipmentNumbers
        && ((g_SystemSettings.bAssignByType && typeChanged)
            || (g_SystemSettings.bAssignByModel && modelChanged)))
        ShowProposedID(ProposeEquipmentID(ToCp1252(type), ToCp1252(model), false));
    SetRowText(m_nCurrentRow, 3, page->GetDlgItemText(CEquipmentIdentificationDlg::IDC_ASSIGNED));
}

void CEquipmentDlg::OnEquipmentGenerateID()
{
    if (m_nCurrentRow < 0)
        return;
    CEquipmentIdentificationDlg* page = IdentificationPage();
    const std::string type = ToCp1252(page->PickedType());
    const std::string model = ToCp1252(page->PickedModel());
    if (g_SystemSettings.bAssignByType && type.empty()) {
        AfxMessageBox(QStringLiteral("'Assign By Type' option is on.  Please select a type from "
                                     "the list or enter one and click generate again."));
        return;
    }
    if (g_SystemSettings.bAssignByModel && model.empty()) {
        AfxMessageBox(QStringLiteral("'Assign By Model' option is on.  Please select a model "
                                     "from the list or enter one and click generate again."));
        return;
    }
    ShowProposedID(ProposeEquipmentID(g_SystemSettings.bAssignByType ? type : std::string(),
                                      g_SystemSettings.bAssignByModel ? model : std::string(),
                                      true));
}

void CEquipmentDlg::ShowProposedID(const std::string& id)
{
    IdentificationPage()->SetDlgItemText(CEquipmentIdentificationDlg::IDC_EQUIPID, FromCp1252(id));
    SetRowText(m_nCurrentRow, 0, FromCp1252(id));
}

// --- id proposals ----------------------------------------------------------------------------

std::string CEquipmentDlg::ProposeEquipmentID(const std::string& type, const std::string& model,
                                              bool forced)
{
    if (!g_SystemSettings.bAutoEquipmentNumbers)
        return {};
    CBEQUP& table = g_CBEQUP();
    table.SelectTag("EQUIPNR");
    std::string candidate;
    // One step: runs only while nothing is proposed yet; the first step of each rule falls
    // back on the rows of the dialog when the table has no match.
    const auto step = [&](const std::string& t, const std::string& m, bool fallback) {
        if (!candidate.empty())
            return;
        std::string out;
        const int found = table.NextEquipmentID(out, t, m);
        candidate = out;
        if (!found && fallback) {
            std::string proposal;
            if (ProposeIDFromList(t, m, proposal))
                candidate = proposal;
        }
    };
    const bool byType = g_SystemSettings.bAssignByType != 0;
    const bool byModel = g_SystemSettings.bAssignByModel != 0;
    if (byType && byModel && !type.empty() && !model.empty()) {
        step(type, model, true);
        step(type, {}, false);
        step({}, model, false);
        step({}, {}, false);
    } else if (byType && !byModel && !type.empty()) {
        step(type, {}, true);
        step({}, {}, false);
    } else if (byModel && !byType && !model.empty()) {
        step({}, model, true);
        step({}, {}, false);
    } else if (forced) {
        step({}, {}, true);
        step({}, {}, false);
    }
    while (!candidate.empty() && IsIDInList(candidate, false, m_nCurrentRow >= 0))
        candidate = Incremented(candidate);
    return candidate;
}

bool CEquipmentDlg::ProposeIDFromList(const std::string& type, const std::string& model,
                                      std::string& proposal)
{
    for (int row = 0; row < RowCount(); ++row) {
        const EquipmentListItem* item = ItemAt(row);
        if (!item || item->record.strEquipID.empty())
            return true; // found, without a proposal
        const CEquipmentRecord& r = item->record;
        // The rows compare with letter case, unlike the table.
        if ((!type.empty() && r.strType != type) || (!model.empty() && r.strModel != model))
            continue;
        const std::string next = Incremented(r.strEquipID);
        if (next.empty() || IsIDInList(next, false, false))
            continue;
        proposal = next;
        return true;
    }
    return false;
}

bool CEquipmentDlg::IsIDInList(const std::string& id, bool tolerateOne, bool skipCurrent) const
{
    const EquipmentListItem* current = skipCurrent ? ItemAt(m_nCurrentRow) : nullptr;
    int count = 0;
    // Deleted items count too: their ids are still in the table until the next save.
    for (const auto& item : m_Records) {
        if (item.get() == current || item->record.strEquipID != id)
            continue;
        if (++count > (tolerateOne ? 1 : 0))
            return true;
    }
    return false;
}

// --- commands --------------------------------------------------------------------------------

bool CEquipmentDlg::OnCommand(int id)
{
    switch (id) {
    case ID_EQ_PRINT:
        OnPrint(0);
        return true;
    case ID_EQ_PRINT_PREVIEW:
        OnPrint(1);
        return true;
    case ID_EQ_LINK:
        OnLink();
        return true;
    case ID_EQ_ADD:
        OnAdd();
        return true;
    case ID_EQ_DELETE:
        OnDelete();
        return true;
    default:
        return CRecordDlg::OnCommand(id);
    }
}

void CEquipmentDlg::OnAdd()
{
    if (m_nCurrentRow >= 0 && m_bRowModified) {
        MarkCurrentChanged();
        StoreCurrentRow();
    }
    auto item = std::make_unique<EquipmentListItem>();
    EquipmentListItem* added = item.get();
    m_Records.push_back(std::move(item));
    InitRecord(*added);
    const int row = InsertRow(added);
    SelectRow(row);
    m_bRowModified = true;
    SetApplyEnabled(true);
}

void CEquipmentDlg::OnDelete()
{
    const int row = SelectedRow();
    if (row < 0) {
        AfxMessageBox(QStringLiteral("Please select an item to delete."));
        return;
    }
    if (!CheckDeleteRight(SearchKind::Equipment))
        return;
    EquipmentListItem* item = ItemAt(row);
    if (!item) {
        AfxMessageBox(QStringLiteral("lpEquipmentRecord is NULL"));
        return;
    }
    if (!CDeskWindowHelpers::ConfirmDelete(item->record.strEquipID, 0, 0))
        return;
    RemoveRow(row);
    item->record.bDeleted = 1;
}

bool CEquipmentDlg::StoreRecord(bool bSave)
{
    if (RowCount() > 0) {
        StoreCurrentRow();
        if (!ValidateRecords(true, true))
            return false;
    }
    if (!bSave)
        return true;
    const bool saved = SaveRecords();
    if (EquipmentListItem* item = ItemAt(m_nCurrentRow)) {
        TakeSavedMarks(m_Current, item->record);
        // A stored item's id may no longer be typed over.
        if (!m_Current.bNew)
            IdentificationPage()->ShowIdEditable(false);
    }
    if (!saved)
        SetApplyEnabled(true); // the items not written wait for the next Apply or OK
    return saved;
}

void CEquipmentDlg::OnApply()
{
    if (!StoreRecord(true))
        return; // the dialog stays open, Apply stays enabled
    // The row's modified mark stays: leaving it later marks the item changed again.
    SetApplyEnabled(false);
}

void CEquipmentDlg::OnOK()
{
    if (!StoreRecord(true))
        return;
    CloseRecordDialog(IDOK);
}

bool CEquipmentDlg::ValidateRecords(bool showMessages, bool selectOffender)
{
    for (int row = 0; row < RowCount(); ++row) {
        const EquipmentListItem* item = ItemAt(row);
        if (!item)
            continue;
        const CEquipmentRecord& r = item->record;
        QString failure;
        if (r.strEquipID.empty())
            failure = QStringLiteral("Equipment ID can not be blank. Please enter one.");
        else if (r.bNew
                 && (g_CBEQUP().FindID(r.strEquipID) || IsIDInList(r.strEquipID, true, false)))
            failure = QStringLiteral("Equipment ID already used. Please enter a different one.");
        if (failure.isEmpty())
            continue;
        if (showMessages)
            AfxMessageBox(failure, MB_OK | MB_ICONINFORMATION);
        if (selectOffender) {
            SelectRow(row);
            CEquipmentIdentificationDlg* page = IdentificationPage();
            page->ShowIdEditable(true);
            m_pSheet->setCurrentIndex(0);
            page->FocusItem(CEquipmentIdentificationDlg::IDC_EQUIPID);
        }
        return false;
    }
    return true;
}

bool CEquipmentDlg::SaveRecords()
{
    return SaveMarkedRecords(
        m_Records, [](EquipmentListItem& item) -> CEquipmentRecord& { return item.record; },
        [this](EquipmentListItem& item) {
            CEquipmentRecord& r = item.record;
            if (!g_CBEQUP().SaveRecord(r.nRecNo, r)) {
                // Nothing of this item was written: it gets no event.
                AfxMessageBox(QStringLiteral("The equipment item %1 could not be saved.")
                                  .arg(FromCp1252(r.strEquipID)),
                              MB_OK | MB_ICONERROR);
                return false;
            }
            WriteHistoryEvents(item);
            item.strStoredID = r.strEquipID;
            item.storedAssign = r.assign;
            return true;
        });
}

void CEquipmentDlg::WriteHistoryEvents(EquipmentListItem& item)
{
    const CEquipmentRecord& r = item.record;
    const std::string text = ToCp1252(AssignmentText(r.assign));
    const auto add = [&](int kind, const std::string& desc) {
        g_CBEqHist().AddEvent(r.strEquipID, kind, desc, {}, {}, {}, {}, {}, {}, {});
    };
    if (r.bNew)
        add(CBEqHist::Added, text);
    else if (item.storedAssign.bUnassigned && !r.assign.bUnassigned)
        add(CBEqHist::Assigned, text);
    else if (r.assign.strAssignee != item.storedAssign.strAssignee)
        add(CBEqHist::Transfered, text);
    if (r.bDeleted)
        add(CBEqHist::Deleted, {});
}

// --- pickers, print and link -----------------------------------------------------------------

std::string CEquipmentDlg::RunAssigneePicker(int kind)
{
    CSearchDlg search(kind == AssignUser ? kSearchUsers : kSearchLocations, 0, 0, this);
    if (search.DoModal() != IDOK)
        return {};
    return kind == AssignUser ? search.m_strUserName : search.m_strLocationID;
}

std::string CEquipmentDlg::RunVendorPicker(VendorService service)
{
    CSearchDlg search(kSearchVendors, 0, 0, this);
    search.m_bVendorMaker = service == VendorService::Maker;
    search.m_bVendorSales = service == VendorService::Sales;
    search.m_bVendorLeasing = service == VendorService::Leasing;
    search.m_bVendorMaintenance = service == VendorService::Maintenance;
    search.m_bVendorRepair = service == VendorService::Repair;
    if (search.DoModal() != IDOK)
        return {};
    return search.m_strVendorName;
}

void CEquipmentDlg::RunPrintView(const std::string& templateName, int preview)
{
    CPrintViewDlg print(templateName, nullptr, nullptr, nullptr, &m_Current, nullptr, nullptr,
                        preview, nullptr);
    print.DoModal();
}

void CEquipmentDlg::RunLink(const std::string& program, const std::string& parameters)
{
    LaunchLinkage(program, parameters, nullptr, nullptr, nullptr, &m_Current);
}
