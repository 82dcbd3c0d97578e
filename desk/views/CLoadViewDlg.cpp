/*
 * Lists the view files of the current technician and the global ones, and returns the file name
 * and view name of the row picked. FillList reads each file into a scratch record just to show its
 * name, description and type, so no view is loaded into use here. The file name travels with the
 * row as hidden data, from which OnOK takes the result. The caller reads m_strFileName and
 * m_strViewName after the dialog ends with OK; on Cancel they are left as they were.
 */
#include "CLoadViewDlg.h"

#include "CViewDefFile.h"
#include "SystemSettings.h"
#include "Cp1252.h"
#include "ViewFiles.h"
#include "ViewNaming.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace {

enum Column { kColName, kColDescription, kColType };
// The item data role under which the name column carries the row's file name.
enum Role { kFileNameRole = Qt::UserRole };

} // namespace

CLoadViewDlg::CLoadViewDlg(QWidget* parent) : CDialog(parent, 260, 160)
{
    setObjectName(QStringLiteral("LoadViewDlg"));
    auto* list = AddControl<QTreeWidget>(IDC_VIEW_LIST, 7, 7, 246, 124);
    list->setObjectName(QStringLiteral("ViewList"));
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Description"),
                           QStringLiteral("Type")});
    AddButton(IDOK, QStringLiteral("OK"), 93, 139, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 148, 139, 50, 14);
    AddButton(IDC_HELP_BUTTON, QStringLiteral("&Help"), 203, 139, 50, 14);
    // A double click picks the row and closes the dialog just as the OK button does.
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this] { OnOK(); });
}

QTreeWidget* CLoadViewDlg::List() const
{
    return Item<QTreeWidget>(IDC_VIEW_LIST);
}

bool CLoadViewDlg::OnInitDialog()
{
    // The list grows with the dialog, while the buttons keep their size and follow the bottom
    // right corner.
    SetResize(IDC_VIEW_LIST, ANCHOR_TOPLEFT, ANCHOR_BOTTOMRIGHT);
    for (int id : {IDOK, IDCANCEL, int(IDC_HELP_BUTTON)})
        SetResize(id, ANCHOR_BOTTOMRIGHT, ANCHOR_BOTTOMRIGHT);
    QTreeWidget* list = List();
    // Widths in pixels, as the report list takes them; the last column fills the rest.
    const int widths[] = {100, 150, 50};
    for (int column = 0; column < 3; ++column)
        list->setColumnWidth(column, widths[column]);
    list->header()->setStretchLastSection(true);
    FillList();
    setWindowTitle(m_strTitle);
    return true;
}

void CLoadViewDlg::FillList()
{
    QTreeWidget* list = List();
    list->clear();
    // The technician's own views are listed first, then the global ones.
    const std::string prefixes[] = {g_szCurTechID, kGlobalViewPrefix};
    for (const std::string& prefix : prefixes) {
        const bool globalFolder = prefix == kGlobalViewPrefix;
        for (const std::string& fileName : FindViewFiles(prefix)) {
            // -2: a file that vanished since the listing is skipped, never rebuilt.
            ViewDefPtr scratch = CViewFilter::NewViewDef();
            CViewDefFile store;
            // A file that cannot be read simply gets no row.
            if (!store.LoadViewByName(scratch.get(), fileName, -2))
                continue;
            // The technician's query views are not views to load.
            if (!globalFolder && scratch->nViewNumber >= 904)
                continue;
            auto* row = new QTreeWidgetItem(list);
            row->setText(kColName, qv::os::FromCp1252(scratch->szName));
            row->setText(kColDescription, qv::os::FromCp1252(scratch->szDescription));
            // The type comes from the flag in the record, not from the prefix the file was found
            // under.
            row->setText(kColType, scratch->bGlobal ? QStringLiteral("Global")
                                                    : QStringLiteral("Personal"));
            // View names need not be unique or match their files, so the row keeps the file name
            // itself.
            row->setData(kColName, kFileNameRole, QString::fromStdString(fileName));
        }
    }
}

void CLoadViewDlg::OnOK()
{
    const QList<QTreeWidgetItem*> selected = List()->selectedItems();
    // Without a selection the dialog stays open and the results are untouched.
    if (selected.isEmpty()) {
        AfxMessageBox(QStringLiteral("Please pick a view from the list."));
        return;
    }
    std::string fileName = selected.front()->data(kColName, kFileNameRole).toString().toStdString();
    // Cuts at the first dot, so "name.ext" gives "name". Without a dot find returns npos and the
    // whole name is kept.
    m_strFileName = fileName.substr(0, fileName.find('.'));
    m_strViewName = selected.front()->text(kColName);
    EndDialog(IDOK);
}
