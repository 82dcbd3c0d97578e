/*
 * Offers the settings-block lists as radio buttons and passes the choice to a modal preview. The
 * buttons have consecutive ids from IDC_FIRST_LIST, so an id offset is also the list number the
 * preview expects.
 */
#include "CPrintTablesDlg.h"

#include "CPrintPreviewDlg.h"

#include <QPushButton>
#include <QRadioButton>

namespace qv::overseer {

namespace {

// Captions by PrintList value; a different order would label a button with another list's name.
const char* const kButtons[kPrintListCount] = {
    "Categories",        "Products",         "Symptoms",        "Resolutions",
    "Priorities",        "User Status",      "Ticket Status",   "Location Status",
    "Technician Status", "Equipment Status", "Equipment Types", "Equipment Models",
};

} // namespace

CPrintTablesDlg::CPrintTablesDlg(QWidget* parent) : CDialog(parent, 186, 120)
{
    setWindowTitle(QStringLiteral("Print Tables"));
    // Two columns of six buttons: list 7 falls in column 1, row 1, at x 90 and y 22.
    for (int list = 0; list < kPrintListCount; ++list)
        AddControl<QRadioButton>(IDC_FIRST_LIST + list, 10 + (list / 6) * 80, 8 + (list % 6) * 14,
                                 76, 10)
            ->setText(QString::fromLatin1(kButtons[list]));
    AddButton(IDC_PRINT, QStringLiteral("Print"), 40, 98, 50, 14, true);
    AddButton(IDC_EXIT, QStringLiteral("Exit"), 96, 98, 50, 14);
    connect(Item<QPushButton>(IDC_PRINT), &QPushButton::clicked, this, &CPrintTablesDlg::OnPrint);
}

bool CPrintTablesDlg::OnInitDialog()
{
    CheckDlgButton(IDC_FIRST_LIST + kPrintCategories, BST_CHECKED);
    return true;
}

void CPrintTablesDlg::OnPrint()
{
    CPrintPreviewDlg preview(0, this);
    // All choices are passed before DoModal, because the preview lays out its pages while it
    // initialises.
    for (int list = 0; list < kPrintListCount; ++list)
        preview.SetChoice(list, IsDlgButtonChecked(IDC_FIRST_LIST + list) == BST_CHECKED);
    preview.DoModal();
    EndDialog(IDOK);
}

} // namespace qv::overseer
