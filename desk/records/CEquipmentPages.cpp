#include "CEquipmentPages.h"

#include "AnsiUpper.h"
#include "CBCMPNT.h"
#include "CDatePicker.h"
#include "CDeskWindowHelpers.h"
#include "CFlatListCombo.h"
#include "Cp1252.h"
#include "FieldCaptions.h"
#include "MessageBox.h"
#include "SearchCommands.h"
#include "SearchOpeners.h"
#include "SystemSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using qv::os::FromCp1252;
using qv::os::ToCp1252;

namespace {

constexpr int kPageWidth = 330;
constexpr int kPageHeight = 124;

} // namespace

QString FieldCaptionText(int id, const char* fallback)
{
    std::string caption = GetFieldCaption(id, 0);
    if (caption.empty())
        caption = DefaultFieldCaption(id);
    if (caption.empty() && fallback)
        return QString::fromLatin1(fallback);
    return FromCp1252(caption);
}

void ConnectValueChanges(QObject* receiver, QWidget* control, const std::function<void()>& notify)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        QObject::connect(edit, &QLineEdit::textChanged, receiver, notify);
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(control)) {
        QObject::connect(text, &QPlainTextEdit::textChanged, receiver, notify);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        QObject::connect(combo, &QComboBox::currentTextChanged, receiver, notify);
    } else if (auto* picker = qobject_cast<CDatePicker*>(control)) {
        QObject::connect(picker->Edit(), &QDateTimeEdit::dateTimeChanged, receiver, notify);
        QObject::connect(picker->CheckBox(), &QCheckBox::toggled, receiver, notify);
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
        QObject::connect(check, &QCheckBox::toggled, receiver, notify);
    }
}

// --- the page base ---------------------------------------------------------------------------

CEquipmentPage::CEquipmentPage(int templateId, QWidget* parent)
    : CRecordPage(templateId, parent, kPageWidth, kPageHeight)
{ }

void CEquipmentPage::AddEditField(int captionId, const QString& caption, int editId, int x, int y,
                                  int cx, int limit, int labelWidth)
{
    AddStatic(caption, x, y + 2, labelWidth, 10, captionId);
    AddControl<QLineEdit>(editId, x + labelWidth + 2, y, cx, 12)->setMaxLength(limit);
    m_inputIds.push_back(editId);
}

CDatePicker* CEquipmentPage::AddDateField(int captionId, const QString& caption, int pickerId,
                                          int x, int y, int cx, int labelWidth)
{
    AddStatic(caption, x, y + 2, labelWidth, 10, captionId);
    auto* picker = AddControl<CDatePicker>(pickerId, x + labelWidth + 2, y, cx, 12);
    picker->SetBlank();
    m_inputIds.push_back(pickerId);
    return picker;
}

void CEquipmentPage::AddVendorRow(const VendorRow& row, const QString& caption, int x, int y,
                                  int editWidth, int buttonWidth)
{
    // The caption buttons open the vendor dialog, which comes later; until then they only
    // label the row.
    AddButton(row.captionButton, caption, x, y, buttonWidth, 12)->setEnabled(false);
    const int editX = x + buttonWidth + 2;
    AddControl<QLineEdit>(row.edit, editX, y, editWidth, 12)->setReadOnly(true);
    AddButton(row.pick, QStringLiteral("..."), editX + editWidth + 2, y, 14, 12);
    AddButton(row.clear, QStringLiteral("X"), editX + editWidth + 18, y, 12, 12);
    connect(Item<QPushButton>(row.pick), &QPushButton::clicked, this,
            [this, row] { PickVendor(row); });
    connect(Item<QPushButton>(row.clear), &QPushButton::clicked, this,
            [this, row] { SetDlgItemText(row.edit, QString()); });
    connect(Item<QLineEdit>(row.edit), &QLineEdit::textChanged, this, [this] { NotifyField(); });
    m_vendorRows.push_back(row);
    m_inputIds.insert(m_inputIds.end(), {row.edit, row.pick, row.clear});
}

void CEquipmentPage::PickVendor(const VendorRow& row)
{
    if (!m_pickVendor)
        return;
    const std::string name = m_pickVendor(row.service);
    if (!name.empty())
        SetText(row.edit, name);
}

void CEquipmentPage::ShowDate(int id, const COleDateTime& value)
{
    Item<CDatePicker>(id)->ShowDate(value);
}

COleDateTime CEquipmentPage::Date(int id) const
{
    return Item<CDatePicker>(id)->Date();
}

void CEquipmentPage::NotifyField()
{
    if (!m_bLoading)
        Q_EMIT FieldChanged();
}

void CEquipmentPage::NotifyFieldChanges(const std::vector<int>& ids)
{
    for (int id : ids)
        ConnectValueChanges(this, GetDlgItem(id), [this] { NotifyField(); });
}

void CEquipmentPage::EnablePage(bool clear, bool disable)
{
    const bool loading = m_bLoading;
    m_bLoading = true; // clearing is no change of the record
    for (int id : m_inputIds) {
        QWidget* control = GetDlgItem(id);
        if (clear) {
            if (auto* edit = qobject_cast<QLineEdit*>(control))
                edit->clear();
            else if (auto* combo = qobject_cast<QComboBox*>(control)) {
                combo->setCurrentIndex(-1);
                combo->setEditText(QString());
            } else if (auto* picker = qobject_cast<CDatePicker*>(control))
                picker->SetBlank();
        }
        if (control)
            control->setEnabled(!disable);
    }
    m_bLoading = loading;
}

// --- Identification --------------------------------------------------------------------------

CEquipmentIdentificationDlg::CEquipmentIdentificationDlg(QWidget* parent)
    : CEquipmentPage(IDD, parent)
{
    setObjectName(QStringLiteral("CEquipmentIdentificationDlg"));
    AddEditField(2300, QStringLiteral("Asset Number"), IDC_EQUIPID, 6, 6, 100, 30);
    AddButton(IDC_GENERATE, QStringLiteral("Generate"), 174, 6, 50, 12);
    AddStatic(QStringLiteral("Type"), 6, 24, 62, 10, 2303);
    auto* type = AddControl<CFlatListCombo>(IDC_TYPE, 70, 22, 100, 12);
    AddStatic(QStringLiteral("Model"), 6, 40, 62, 10, 2304);
    auto* model = AddControl<CFlatListCombo>(IDC_MODEL, 70, 38, 100, 12);
    for (QComboBox* combo : {static_cast<QComboBox*>(type), static_cast<QComboBox*>(model)}) {
        combo->setEditable(true);
        combo->lineEdit()->setMaxLength(30);
    }
    AddStatic(QStringLiteral("Assigned To"), 6, 56, 62, 10, 1206);
    AddControl<QLineEdit>(IDC_ASSIGNED, 70, 54, 84, 12)->setReadOnly(true);
    AddButton(IDC_ASSIGN_MENU, QStringLiteral("..."), 156, 54, 14, 12);
    AddEditField(2310, QStringLiteral("Description"), IDC_DESC, 6, 70, 250, 50);
    AddVendorRow(
        {IDC_MAKER_CAPTION, IDC_MAKER, IDC_PICK_MAKER, IDC_CLEAR_MAKER, VendorService::Maker},
        QStringLiteral("Maker"), 6, 86, 70);
    AddEditField(2305, QStringLiteral("Serial Number"), IDC_SERNR, 184, 22, 76, 30, 62);
    AddEditField(2307, QStringLiteral("Capacity"), IDC_CAPACITY, 184, 38, 76, 30, 62);
    AddStatic(QStringLiteral("Status"), 184, 56, 62, 10, 2308);
    auto* status = AddControl<CFlatListCombo>(IDC_STATUS, 248, 54, 76, 12);
    status->setEditable(true);
    AddEditField(2309, QStringLiteral("Place"), IDC_PLACE, 184, 86, 76, 30, 62);
    AddEditField(2311, QStringLiteral("License"), IDC_LICENSE, 6, 102, 100, 30);
    m_inputIds.insert(
        m_inputIds.end(),
        {IDC_GENERATE, IDC_TYPE, IDC_MODEL, IDC_ASSIGNED, IDC_ASSIGN_MENU, IDC_STATUS});

    connect(Item<QLineEdit>(IDC_EQUIPID), &QLineEdit::textChanged, this, [this] {
        if (!m_bLoading)
            Q_EMIT KeyChanged();
    });
    connect(Item<QLineEdit>(IDC_ASSIGNED), &QLineEdit::textChanged, this, [this] {
        if (!m_bLoading)
            Q_EMIT KeyChanged();
    });
    for (QComboBox* combo : {static_cast<QComboBox*>(type), static_cast<QComboBox*>(model)}) {
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this] {
            if (!m_bLoading)
                Q_EMIT KeyChanged();
        });
        connect(combo, &QComboBox::activated, this, [this] {
            if (!m_bLoading)
                Q_EMIT TypePicked();
        });
    }
    // Generate is heard also while loading; the dialog's own state decides.
    connect(Item<QPushButton>(IDC_GENERATE), &QPushButton::clicked, this,
            [this] { Q_EMIT GenerateID(); });
    connect(Item<QPushButton>(IDC_ASSIGN_MENU), &QPushButton::clicked, this,
            [this] { OnAssignMenu(); });
    NotifyFieldChanges({IDC_DESC, IDC_SERNR, IDC_CAPACITY, IDC_STATUS, IDC_PLACE, IDC_LICENSE});
}

void CEquipmentIdentificationDlg::InitPage()
{
    CEquipmentPage::InitPage();
    CDeskWindowHelpers::FillEquipmentTypeCombo(Item<QComboBox>(IDC_TYPE), "", 0);
    CDeskWindowHelpers::FillEquipmentModelCombo(Item<QComboBox>(IDC_MODEL), "", 0);
    CDeskWindowHelpers::FillEquipmentStatusCombo(Item<QComboBox>(IDC_STATUS), "", 0);
    for (int id : {int(IDC_TYPE), int(IDC_MODEL), int(IDC_STATUS)}) {
        auto* combo = Item<QComboBox>(id);
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
    }
}

QString CEquipmentIdentificationDlg::AssignmentText(const CEquipmentAssignment& assign,
                                                    const QString& userCaption,
                                                    const QString& locationCaption)
{
    if (assign.bLocation)
        return QStringLiteral("%1: %2").arg(locationCaption, FromCp1252(assign.strAssignee));
    if (assign.bUser)
        return QStringLiteral("%1: %2").arg(userCaption, FromCp1252(assign.strAssignee));
    return QStringLiteral("* Unassigned *");
}

void CEquipmentIdentificationDlg::ShowIdEditable(bool editable)
{
    Item<QLineEdit>(IDC_EQUIPID)->setReadOnly(!editable);
    if (g_SystemSettings.bAutoEquipmentNumbers) {
        ShowItem(IDC_GENERATE, true);
        EnableItem(IDC_GENERATE, editable);
    } else {
        ShowItem(IDC_GENERATE, false);
    }
}

void CEquipmentIdentificationDlg::LoadPage()
{
    if (!m_pRecord)
        return;
    const CEquipmentRecord& r = *m_pRecord;
    m_bLoading = true;
    ShowIdEditable(r.bNew != 0);
    SetText(IDC_EQUIPID, r.strEquipID);
    const std::pair<int, const std::string*> lists[]
        = {{IDC_TYPE, &r.strType}, {IDC_MODEL, &r.strModel}, {IDC_STATUS, &r.strStatus}};
    for (const auto& [id, value] : lists) {
        auto* combo = Item<QComboBox>(id);
        combo->setCurrentIndex(-1);
        combo->setEditText(FromCp1252(*value));
    }
    SetDlgItemText(IDC_ASSIGNED, AssignmentText(r.assign, m_strUserCaption, m_strLocationCaption));
    SetText(IDC_DESC, r.strDesc);
    SetText(IDC_MAKER, r.strMaker);
    SetText(IDC_SERNR, r.strSerNr);
    SetText(IDC_CAPACITY, r.strCapacity);
    SetText(IDC_PLACE, r.strLocation);
    SetText(IDC_LICENSE, r.strLicense);
    m_bLoading = false;
}

void CEquipmentIdentificationDlg::StorePage()
{
    if (!m_pRecord)
        return;
    CEquipmentRecord& r = *m_pRecord;
    r.strEquipID = Text(IDC_EQUIPID);
    r.strType = ToCp1252(Item<QComboBox>(IDC_TYPE)->currentText());
    r.strModel = ToCp1252(Item<QComboBox>(IDC_MODEL)->currentText());
    r.strDesc = Text(IDC_DESC);
    r.strMaker = Text(IDC_MAKER);
    r.strSerNr = Text(IDC_SERNR);
    r.strCapacity = Text(IDC_CAPACITY);
    r.strStatus = ToCp1252(Item<QComboBox>(IDC_STATUS)->currentText());
    r.strLocation = Text(IDC_PLACE);
    r.strLicense = Text(IDC_LICENSE);
}

QString CEquipmentIdentificationDlg::PickedType() const
{
    return Item<QComboBox>(IDC_TYPE)->currentText();
}

QString CEquipmentIdentificationDlg::PickedModel() const
{
    return Item<QComboBox>(IDC_MODEL)->currentText();
}

void CEquipmentIdentificationDlg::OnAssignMenu()
{
    QMenu menu(this);
    menu.addAction(m_strUserCaption)->setData(AssignUser);
    menu.addAction(m_strLocationCaption)->setData(AssignLocation);
    menu.addAction(QStringLiteral("* Unassigned *"))->setData(AssignNobody);
    if (QAction* chosen = menu.exec(QCursor::pos()))
        OnAssign(chosen->data().toInt());
}

void CEquipmentIdentificationDlg::OnAssign(int choice)
{
    if (!m_pRecord)
        return;
    CEquipmentAssignment assign;
    if (choice == AssignUser || choice == AssignLocation) {
        const std::string key = m_pickAssignee ? m_pickAssignee(choice) : std::string();
        if (key.empty())
            return; // the search was cancelled
        assign.bUnassigned = 0;
        assign.bUser = choice == AssignUser;
        assign.bLocation = choice == AssignLocation;
        assign.strAssignee = key;
    } else if (choice != AssignNobody) {
        return;
    }
    m_pRecord->assign = assign;
    // The edit's change tells the dialog.
    SetDlgItemText(IDC_ASSIGNED, AssignmentText(assign, m_strUserCaption, m_strLocationCaption));
}

// --- Purchase --------------------------------------------------------------------------------

CEquipmentPurchaseDlg::CEquipmentPurchaseDlg(QWidget* parent) : CEquipmentPage(IDD, parent)
{
    setObjectName(QStringLiteral("CEquipmentPurchaseDlg"));
    AddVendorRow(
        {IDC_SALES_CAPTION, IDC_SALESVENDR, IDC_PICK_SALES, IDC_CLEAR_SALES, VendorService::Sales},
        QStringLiteral("Sales Vendor"), 6, 6, 46, 62);
    AddEditField(2313, QStringLiteral("P. O. Number"), IDC_PO_NUMBER, 6, 22, 76, 30, 62);
    AddEditField(2314, QStringLiteral("Price"), IDC_PRICE, 6, 38, 76, 30, 62);
    AddDateField(2315, QStringLiteral("Purchase Date"), IDC_PURCHDATE, 6, 54, 76, 62);
    AddDateField(2316, QStringLiteral("Warranty Expires"), IDC_WRNTEXPIRE, 6, 70, 76, 62);
    AddVendorRow(
        {IDC_LESSOR_CAPTION, IDC_LESSOR, IDC_PICK_LESSOR, IDC_CLEAR_LESSOR, VendorService::Leasing},
        QStringLiteral("Lessor"), 160, 6, 54, 50);
    AddEditField(2318, QStringLiteral("Lease Terms"), IDC_LEASETERMS, 160, 22, 96, 30, 50);
    AddDateField(2319, QStringLiteral("Lease Expires"), IDC_LEASEEXPIR, 160, 38, 80, 50);
    NotifyFieldChanges(
        {IDC_PO_NUMBER, IDC_PRICE, IDC_LEASETERMS, IDC_PURCHDATE, IDC_WRNTEXPIRE, IDC_LEASEEXPIR});
}

void CEquipmentPurchaseDlg::InitPage()
{
    CEquipmentPage::InitPage();
    for (int id : {int(IDC_PURCHDATE), int(IDC_WRNTEXPIRE), int(IDC_LEASEEXPIR)})
        Item<CDatePicker>(id)->SetDayFirst(g_SystemSettings.bInternationalDates ? 1 : 0);
}

void CEquipmentPurchaseDlg::LoadPage()
{
    if (!m_pRecord)
        return;
    const CEquipmentRecord& r = *m_pRecord;
    m_bLoading = true;
    SetText(IDC_SALESVENDR, r.strSalesVendr);
    SetText(IDC_PO_NUMBER, r.strPONumber);
    SetText(IDC_PRICE, r.strPrice);
    ShowDate(IDC_PURCHDATE, r.dtPurchDate);
    ShowDate(IDC_WRNTEXPIRE, r.dtWrntExpire);
    SetText(IDC_LESSOR, r.strLessor);
    SetText(IDC_LEASETERMS, r.strLeaseTerms);
    ShowDate(IDC_LEASEEXPIR, r.dtLeaseExpir);
    m_bLoading = false;
}

void CEquipmentPurchaseDlg::StorePage()
{
    if (!m_pRecord)
        return;
    CEquipmentRecord& r = *m_pRecord;
    r.strSalesVendr = Text(IDC_SALESVENDR);
    r.strPONumber = Text(IDC_PO_NUMBER);
    r.strPrice = Text(IDC_PRICE);
    r.dtPurchDate = Date(IDC_PURCHDATE);
    r.dtWrntExpire = Date(IDC_WRNTEXPIRE);
    r.strLessor = Text(IDC_LESSOR);
    r.strLeaseTerms = Text(IDC_LEASETERMS);
    r.dtLeaseExpir = Date(IDC_LEASEEXPIR);
}

// --- Maintenance -----------------------------------------------------------------------------

CEquipmentMaintenanceDlg::CEquipmentMaintenanceDlg(QWidget* parent) : CEquipmentPage(IDD, parent)
{
    setObjectName(QStringLiteral("CEquipmentMaintenanceDlg"));
    AddVendorRow({IDC_MAINT_CAPTION, IDC_MAINTVENDR, IDC_PICK_MAINT, IDC_CLEAR_MAINT,
                  VendorService::Maintenance},
                 QStringLiteral("Maintenance Vendor"), 6, 6, 42, 80);
    AddEditField(2321, QStringLiteral("Maintenance Contract"), IDC_MAINTCNTRT, 6, 22, 76, 30, 80);
    AddDateField(2322, QStringLiteral("Renewal Date"), IDC_RENEWDATE, 6, 38, 76, 80);
    AddDateField(2323, QStringLiteral("Last Maintenance"), IDC_LASTMAINT, 6, 54, 76, 80);
    AddDateField(2324, QStringLiteral("Next Maintenance"), IDC_NEXTMAINT, 6, 70, 76, 80);
    AddVendorRow(
        {IDC_SHOP_CAPTION, IDC_LASTSHOP, IDC_PICK_SHOP, IDC_CLEAR_SHOP, VendorService::Repair},
        QStringLiteral("Last Repair Shop"), 170, 6, 40, 64);
    AddDateField(2325, QStringLiteral("Repair Date"), IDC_REPAIRDATE, 170, 22, 80, 64);
    AddEditField(2326, QStringLiteral("Repair Description"), IDC_REPAIRDESC, 6, 90, 228, 50, 80);
    NotifyFieldChanges({IDC_MAINTCNTRT, IDC_REPAIRDESC, IDC_RENEWDATE, IDC_LASTMAINT, IDC_NEXTMAINT,
                        IDC_REPAIRDATE});
}

void CEquipmentMaintenanceDlg::InitPage()
{
    CEquipmentPage::InitPage();
    for (int id : {int(IDC_RENEWDATE), int(IDC_LASTMAINT), int(IDC_NEXTMAINT), int(IDC_REPAIRDATE)})
        Item<CDatePicker>(id)->SetDayFirst(g_SystemSettings.bInternationalDates ? 1 : 0);
}

void CEquipmentMaintenanceDlg::LoadPage()
{
    if (!m_pRecord)
        return;
    const CEquipmentRecord& r = *m_pRecord;
    m_bLoading = true;
    SetText(IDC_MAINTVENDR, r.strMaintVendr);
    SetText(IDC_MAINTCNTRT, r.strMaintCntrt);
    ShowDate(IDC_RENEWDATE, r.dtRenewDate);
    ShowDate(IDC_LASTMAINT, r.dtLastMaint);
    ShowDate(IDC_NEXTMAINT, r.dtNextMaint);
    SetText(IDC_LASTSHOP, r.strLastShop);
    ShowDate(IDC_REPAIRDATE, r.dtRepairDate);
    SetText(IDC_REPAIRDESC, r.strRepairDesc);
    m_bLoading = false;
}

void CEquipmentMaintenanceDlg::StorePage()
{
    if (!m_pRecord)
        return;
    CEquipmentRecord& r = *m_pRecord;
    r.strMaintVendr = Text(IDC_MAINTVENDR);
    r.strMaintCntrt = Text(IDC_MAINTCNTRT);
    r.dtRenewDate = Date(IDC_RENEWDATE);
    r.dtLastMaint = Date(IDC_LASTMAINT);
    r.dtNextMaint = Date(IDC_NEXTMAINT);
    r.strLastShop = Text(IDC_LASTSHOP);
    r.dtRepairDate = Date(IDC_REPAIRDATE);
    r.strRepairDesc = Text(IDC_REPAIRDESC);
}

// --- Components ------------------------------------------------------------------------------

CEquipmentComponentsDlg::CEquipmentComponentsDlg(QWidget* parent) : CEquipmentPage(IDD, parent)
{
    setObjectName(QStringLiteral("CEquipmentComponentsDlg"));
    AddButton(IDC_ADD, QStringLiteral("Add"), 6, 4, 46, 14);
    AddButton(IDC_EDIT, QStringLiteral("Edit"), 56, 4, 46, 14);
    AddButton(IDC_DELETE, QStringLiteral("Delete"), 106, 4, 46, 14);
    AddButton(IDC_LOAD, QStringLiteral("Load"), 156, 4, 46, 14);
    auto* list = AddControl<QTreeWidget>(IDC_LIST, 6, 22, 318, 98);
    list->setRootIsDecorated(false);
    list->setColumnCount(0);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEnabled(false);
    connect(Item<QPushButton>(IDC_LOAD), &QPushButton::clicked, this, [this] { OnLoad(); });
    connect(Item<QPushButton>(IDC_ADD), &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(Item<QPushButton>(IDC_EDIT), &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(Item<QPushButton>(IDC_DELETE), &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this] { OnEdit(); });
}

QTreeWidget* CEquipmentComponentsDlg::List() const
{
    return Item<QTreeWidget>(IDC_LIST);
}

void CEquipmentComponentsDlg::InitPage()
{
    m_FieldHelper.ApplyCaptions(this);
    m_FieldHelper.ApplyFonts(this);
    EnableItem(IDC_EDIT, false);
    EnableItem(IDC_DELETE, false);
    // Add and Edit open the component dialog, which registers itself with the search openers.
    EnableItem(IDC_ADD, HasSearchOpener(SearchKind::Components));
}

void CEquipmentComponentsDlg::ResetComponentList()
{
    List()->clear();
    SetDlgItemText(IDC_LOAD, QStringLiteral("Load"));
    m_bLoaded = false;
    EnableRowButtons();
}

void CEquipmentComponentsDlg::EnablePage(bool /*clear*/, bool disable)
{
    EnableItem(IDC_LIST, !disable && m_bLoaded);
    EnableItem(IDC_LOAD, !disable);
    EnableItem(IDC_ADD, !disable && HasSearchOpener(SearchKind::Components));
    if (disable) {
        EnableItem(IDC_EDIT, false);
        EnableItem(IDC_DELETE, false);
    } else {
        EnableRowButtons();
    }
}

void CEquipmentComponentsDlg::EnableRowButtons()
{
    const bool rows = List()->topLevelItemCount() > 0;
    EnableItem(IDC_EDIT, rows && HasSearchOpener(SearchKind::Components));
    EnableItem(IDC_DELETE, rows);
}

void CEquipmentComponentsDlg::OnLoad()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (!m_bLoaded) {
        SetDlgItemText(IDC_LOAD, QStringLiteral("Refresh"));
        EnableItem(IDC_LIST, true);
    }
    m_bLoaded = true;
    LoadComponentList();
    QGuiApplication::restoreOverrideCursor();
}

void CEquipmentComponentsDlg::LoadComponentList()
{
    QTreeWidget* list = List();
    if (!m_bColumnsBuilt) {
        m_bColumnsBuilt = true;
        // The captions of the component fields, with their usual names where none is set.
        const struct
        {
            int caption;
            const char* fallback;
            int width;
        } columns[] = {{2300, "Asset Number", 90},
                       {2335, "Type", 125},
                       {2336, "Component ID", 125},
                       {2334, "Description", 125},
                       {2337, "Serial Number", 200}};
        QStringList headers;
        for (const auto& column : columns)
            headers << FieldCaptionText(column.caption, column.fallback);
        list->setHeaderLabels(headers);
        for (int i = 0; i < 5; ++i)
            list->setColumnWidth(i, columns[i].width);
    }
    list->clear();
    if (m_pRecord && m_pRecord->nRecNo >= 1) {
        const std::string wanted = AnsiUpperCopy(m_pRecord->strEquipID);
        std::vector<CComponentRecord> found;
        g_CBCMPNT().ListByEquipment(
            [&wanted](std::string_view stored) { return AnsiEqualsUpper(stored, wanted); }, found);
        // Each one found goes to the top, so the rows run in descending component-id order.
        for (auto it = found.rbegin(); it != found.rend(); ++it) {
            auto* row = new QTreeWidgetItem(list);
            const std::string* texts[]
                = {&it->strEquipID, &it->strType, &it->strCID, &it->strDesc, &it->strSerNo};
            for (int c = 0; c < 5; ++c)
                row->setText(c, FromCp1252(*texts[c]));
            row->setData(0, Qt::UserRole, static_cast<qlonglong>(it->nRecNo));
        }
    }
    EnableRowButtons();
}

void CEquipmentComponentsDlg::OnAdd()
{
    if (!CheckAddRight(SearchKind::Components))
        return;
    if (!m_pRecord || m_pRecord->nRecNo < 1) {
        AfxMessageBox(QStringLiteral("Record must be saved first."));
        return;
    }
    // A new component of this item: the copy carries only the equipment id.
    SearchOpenRequest request;
    request.bNew = 1;
    CComponentRecord component;
    component.strEquipID = m_pRecord->strEquipID;
    component.bNew = 1;
    request.componentCopy = component;
    OpenSearchRecord(SearchKind::Components, this, request);
}

void CEquipmentComponentsDlg::OnEdit()
{
    SearchOpenRequest request;
    request.recordNumbers = SelectedRecordNumbers(List());
    if (request.recordNumbers.empty()) {
        AfxMessageBox(QStringLiteral("Please select one or more components"));
        return;
    }
    OpenSearchRecord(SearchKind::Components, this, request);
}

void CEquipmentComponentsDlg::OnDelete()
{
    QTreeWidget* list = List();
    const int selected = int(list->selectedItems().size());
    if (selected == 0) {
        AfxMessageBox(QStringLiteral("Please select a record to delete."),
                      MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!CheckDeleteRight(SearchKind::Components))
        return;
    if (!CDeskWindowHelpers::ConfirmDelete({}, selected == 1, selected > 1))
        return;
    if (!DeleteSelectedRecords(list, g_CBCMPNT()))
        AfxMessageBox(QStringLiteral("The components still selected could not be deleted."),
                      MB_OK | MB_ICONERROR);
    EnableRowButtons();
}

// --- Other -----------------------------------------------------------------------------------

CEquipmentUDFDlg::CEquipmentUDFDlg(QWidget* parent)
    : CRecordUDFPage({IDD, kUdfKindEquipment, "/UDFE",
                      &CDeskWindowHelpers::FillEquipmentUdfList1Combo,
                      &CDeskWindowHelpers::FillEquipmentUdfList2Combo},
                     parent)
{
    setObjectName(QStringLiteral("CEquipmentUDFDlg"));
}

void CEquipmentUDFDlg::InitPage()
{
    CRecordUDFPage::InitPage();
    // Every value control tells the dialog; while the dialog fills them its updating flag
    // covers the notices.
    const auto notify = [this] { Q_EMIT FieldChanged(); };
    for (int id = kDeskUdfPage.base; id < kDeskUdfPage.base + kUdfFieldCount; ++id)
        ConnectValueChanges(this, GetDlgItem(id), notify);
}

void CEquipmentUDFDlg::EnablePage(bool clear, bool disable)
{
    const int base = kDeskUdfPage.base;
    if (clear) {
        for (int id = base; id <= base + 6; ++id)
            if (auto* edit = Item<QLineEdit>(id))
                edit->clear();
        for (int id : {IDC_LIST1, IDC_LIST2})
            if (auto* combo = Item<QComboBox>(id)) {
                combo->setCurrentIndex(-1);
                if (combo->isEditable())
                    combo->setEditText(QString());
            }
    }
    for (int id = base; id < base + kUdfFieldCount; ++id)
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(!disable && control->isVisibleTo(this));
}

CEquipmentSheet::CEquipmentSheet(QWidget* parent) : CEmbeddedSheet(parent)
{
    setObjectName(QStringLiteral("CEquipmentSheet"));
}
