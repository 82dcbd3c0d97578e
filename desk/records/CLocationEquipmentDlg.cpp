#include "CLocationEquipmentDlg.h"

#include "AnsiUpper.h"
#include "CDeskWindowHelpers.h"
#include "Cp1252.h"
#include "EquipmentDialogOpener.h"
#include "MessageBox.h"
#include "SystemSettings.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

using qv::os::FromCp1252;
using qv::os::ToCp1252;

namespace {

constexpr int kColumnWidth = 110;
const char* const kColumns[]
    = {"Asset Number", "Type", "Model", "Serial Number", "Maker", "Capacity"};
const char kNoEditRight[] = "Your security level does not allow adding or editing Equipment.";

std::string Upper(std::string text)
{
    AnsiUpper(text);
    return text;
}

} // namespace

CLocationEquipmentDlg::SortState& CLocationEquipmentDlg::Sort()
{
    static SortState state; // the run's
    return state;
}

CLocationEquipmentDlg::CLocationEquipmentDlg(QWidget* parent) : CLocationPage(IDD, parent)
{
    setObjectName(QStringLiteral("CLocationEquipmentDlg"));
    auto* list = AddControl<QTreeWidget>(IDC_LIST, 4, 4, 452, 150);
    list->setRootIsDecorated(false);
    list->setColumnCount(0);
    AddButton(IDC_LOAD, QStringLiteral("Load"), 4, 160, 50, 14);
    AddButton(IDC_ADD, QStringLiteral("Add"), 294, 160, 50, 14);
    AddButton(IDC_EDIT, QStringLiteral("Edit"), 350, 160, 50, 14);
    AddButton(IDC_DELETE, QStringLiteral("Delete"), 406, 160, 50, 14);
    connect(Item<QPushButton>(IDC_LOAD), &QPushButton::clicked, this, [this] { OnLoad(); });
    connect(Item<QPushButton>(IDC_ADD), &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(Item<QPushButton>(IDC_EDIT), &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(Item<QPushButton>(IDC_DELETE), &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this] { OnEdit(); });
    connect(list->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { OnColumnClick(column); });
}

QTreeWidget* CLocationEquipmentDlg::List() const
{
    return Item<QTreeWidget>(IDC_LIST);
}

void CLocationEquipmentDlg::InitPage()
{
    // The page keeps the standard captions and colours; only the first states.
    EnableItem(IDC_EDIT, false);
    EnableItem(IDC_DELETE, false);
    EnableItem(IDC_LIST, false);
    // Add waits for the equipment dialog.
    EnableItem(IDC_ADD, HasEquipmentDialogOpener());
    EnableItem(IDC_LOAD, true);
}

void CLocationEquipmentDlg::EnableButtons()
{
    const bool rows = List()->topLevelItemCount() > 0;
    EnableItem(IDC_EDIT, rows && HasEquipmentDialogOpener());
    EnableItem(IDC_DELETE, rows);
}

void CLocationEquipmentDlg::OnLoad()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (!m_bLoaded) {
        SetDlgItemText(IDC_LOAD, QStringLiteral("Refresh"));
        EnableItem(IDC_LIST, true);
    }
    FillList();
    m_bLoaded = true;
    EnableButtons();
    QGuiApplication::restoreOverrideCursor();
}

void CLocationEquipmentDlg::FillList()
{
    QTreeWidget* list = List();
    if (!m_bColumnsBuilt) {
        m_bColumnsBuilt = true;
        QStringList headers;
        for (const char* caption : kColumns)
            headers << QString::fromLatin1(caption);
        list->setHeaderLabels(headers);
        for (int i = 0; i < list->columnCount(); ++i)
            list->setColumnWidth(i, kColumnWidth);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->header()->setSectionsMovable(true);
        list->header()->setSectionsClickable(true);
        list->setMouseTracking(true);
    }
    list->clear();
    if (!m_pLocation || m_pLocation->bNew)
        return; // a location never saved has no equipment yet
    m_Records.clear();
    // The whole id after "@", in any case: "@HQ2" is not an item of "HQ".
    const std::string wanted = Upper("@" + m_pLocation->strLocationID);
    CBEQUP& table = g_CBEQUP();
    std::vector<long> numbers;
    for (int rc = table.ReadNext(0); rc == 0; rc = table.ReadNext(1))
        if (Upper(table.Buffer(CBEQUP::USER)) == wanted)
            numbers.push_back(table.nRecNo);
    for (long n : numbers) {
        CEquipmentRecord record;
        if (table.LoadRecord(n, record))
            m_Records.push_back(record);
    }
    for (const CEquipmentRecord& r : m_Records) {
        auto* row = new QTreeWidgetItem(list);
        const std::string* texts[]
            = {&r.strEquipID, &r.strType, &r.strModel, &r.strSerNr, &r.strMaker, &r.strCapacity};
        for (int c = 0; c < 6; ++c)
            row->setText(c, FromCp1252(*texts[c]));
        row->setData(0, Qt::UserRole, static_cast<qlonglong>(r.nRecNo));
    }
}

void CLocationEquipmentDlg::OnColumnClick(int column)
{
    SortState& sort = Sort();
    sort.column = column;
    const bool again = sort.state == 1 && column == sort.previous;
    sort.state = again ? 2 : 1;
    sort.previous = column;
    QTreeWidget* list = List();
    if (column < 0 || column >= list->columnCount())
        return;
    std::vector<QTreeWidgetItem*> rows;
    while (list->topLevelItemCount() > 0)
        rows.push_back(list->takeTopLevelItem(0));
    // Byte by byte, capitals before small letters.
    std::stable_sort(rows.begin(), rows.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const std::string x = ToCp1252(a->text(column));
        const std::string y = ToCp1252(b->text(column));
        return again ? y < x : x < y;
    });
    for (QTreeWidgetItem* row : rows)
        list->addTopLevelItem(row);
}

std::vector<long> CLocationEquipmentDlg::SelectedRecordNumbers() const
{
    std::vector<long> numbers;
    QTreeWidget* list = List();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* row = list->topLevelItem(i); row->isSelected())
            numbers.push_back(static_cast<long>(row->data(0, Qt::UserRole).toLongLong()));
    return numbers;
}

void CLocationEquipmentDlg::OnAdd()
{
    if (!HasRight(kRightEditEquipment)) {
        AfxMessageBox(QString::fromLatin1(kNoEditRight), MB_OK | MB_ICONERROR);
        return;
    }
    if (!m_pLocation || m_pLocation->bNew) {
        AfxMessageBox(QStringLiteral("Record must be saved first."));
        return;
    }
    EquipmentDialogRequest request;
    request.bAddNew = true;
    request.strAssignLocation = m_pLocation->strLocationID;
    OpenEquipmentDialog(this, request);
}

void CLocationEquipmentDlg::OnEdit()
{
    if (!HasRight(kRightEditEquipment)) {
        AfxMessageBox(QString::fromLatin1(kNoEditRight), MB_OK | MB_ICONERROR);
        return;
    }
    EquipmentDialogRequest request;
    request.recordNumbers = SelectedRecordNumbers();
    if (request.recordNumbers.empty()) {
        AfxMessageBox(QStringLiteral("Please select one or more pieces of equipment"));
        return;
    }
    OpenEquipmentDialog(this, request);
}

void CLocationEquipmentDlg::OnDelete()
{
    if (!HasRight(kRightDeleteEquipment)) {
        AfxMessageBox(QStringLiteral("Your security level does not allow Equipment to be deleted."),
                      MB_OK | MB_ICONERROR);
        return;
    }
    const std::vector<long> numbers = SelectedRecordNumbers();
    if (numbers.empty()) {
        AfxMessageBox(QStringLiteral("Please select a record to delete."),
                      MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!CDeskWindowHelpers::ConfirmDelete({}, numbers.size() == 1, numbers.size() > 1))
        return;
    QTreeWidget* list = List();
    bool failed = false;
    for (int i = list->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        if (!row->isSelected())
            continue;
        const long n = static_cast<long>(row->data(0, Qt::UserRole).toLongLong());
        // The table mark comes first: a row stays while its record could not be deleted.
        if (g_CBEQUP().DeleteRecord(n) != 1) {
            failed = true;
            continue;
        }
        delete list->takeTopLevelItem(i);
        std::erase_if(m_Records, [n](const CEquipmentRecord& r) { return r.nRecNo == n; });
    }
    if (failed)
        AfxMessageBox(QStringLiteral("The equipment still selected could not be deleted."),
                      MB_OK | MB_ICONERROR);
    EnableButtons();
}
