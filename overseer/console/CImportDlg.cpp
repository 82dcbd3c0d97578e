/*
 * Runs an import as a chain of steps: options, file, target table, then the grid, where lines are
 * corrected, validated and written. OnInitDialog drives the first steps, and a cancel or a failed
 * read in any of them ends the whole dialog. The helper dialogs return their answers through
 * globals: the delimiter and separator must be set before the file is read, and g_nExchangeSet
 * before the header is mapped. From then on the grid's ValidationChanged signal decides whether
 * Validate or Import is shown.
 */
#include "CImportDlg.h"

#include "CBalloonPopup.h"
#include "CImportGrid.h"
#include "Cp1252.h"
#include "ExchangeDialogs.h"
#include "ImportFieldTable.h"
#include "UiHost.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// Both are put back to these values at the start of an import, so a choice made in the options
// dialog lasts for one run.
char g_chImportDelimiter = '"';
char g_chImportSeparator = ',';

namespace qv::overseer {

namespace {

struct TargetButton
{
    int id;
    const char* text;
    int set;
};

constexpr TargetButton kTargets[] = {
    {CImportTargetDlg::IDC_LOCATIONS, "Locations", kSetLocations},
    {CImportTargetDlg::IDC_USERS, "Users", kSetUsers},
    {CImportTargetDlg::IDC_TICKETS, "Tickets", kSetTickets},
    {CImportTargetDlg::IDC_TECHNICIANS, "Technicians", kSetTechnicians},
    {CImportTargetDlg::IDC_EQUIPMENT, "Equipment", kSetEquipment},
    {CImportTargetDlg::IDC_VENDORS, "Vendors", kSetVendors},
    {CImportTargetDlg::IDC_COMPONENTS, "Components", kSetComponents},
};

const char kInstructions[]
    = "Right-click on top header to select column contents.\n\nDouble-click on a field to "
      "edit.\n\nRight-click on side header to skip a record.\n\nLeft-click on top header to "
      "sort.\n\nRight-Click on grid cell item for menu of options.\n\n\n\nPress ESC or click "
      "here to close these instructions.";

} // namespace

CImportDlg::CImportDlg(QWidget* parent) : CDialog(parent, 480, 280)
{
    setWindowTitle(QStringLiteral("Import"));
    g_nExchangeSet = 0;
    m_pGrid = new CImportGrid(this);
    Place(m_pGrid, 7, 7, 466, 240);
    RegisterItem(IDC_GRID, m_pGrid);
    AddButton(IDC_VALIDATE, QStringLiteral("Validate"), 7, 259, 54, 14, true);
    // Takes the same place as Validate. OnValidationChanged shows one of the two and hides the
    // other.
    AddButton(IDOK, QStringLiteral("Import"), 7, 259, 54, 14);
    AddButton(IDC_SAVE_AS, QStringLiteral("Save As"), 127, 259, 54, 14);
    AddButton(IDC_SHOW_INSTRUCTIONS, QStringLiteral("Show Instructions"), 187, 259, 70, 14);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 359, 259, 54, 14);
    AddButton(IDC_HELP, QStringLiteral("Help"), 419, 259, 54, 14);
    SetResize(IDC_GRID, ANCHOR_TOPLEFT, ANCHOR_BOTTOMRIGHT);
    for (int id : {int(IDC_VALIDATE), IDOK, int(IDC_SAVE_AS), int(IDC_SHOW_INSTRUCTIONS)})
        SetResize(id, ANCHOR_BOTTOMLEFT, ANCHOR_BOTTOMLEFT);
    for (int id : {IDCANCEL, int(IDC_HELP)})
        SetResize(id, ANCHOR_BOTTOMRIGHT, ANCHOR_BOTTOMRIGHT);
    connect(Item<QPushButton>(IDC_VALIDATE), &QPushButton::clicked, this, &CImportDlg::OnValidate);
    connect(Item<QPushButton>(IDC_SAVE_AS), &QPushButton::clicked, m_pGrid, &CImportGrid::SaveAs);
    connect(Item<QPushButton>(IDC_SHOW_INSTRUCTIONS), &QPushButton::clicked, this,
            &CImportDlg::OnShowInstructions);
    connect(Item<QPushButton>(IDC_HELP), &QPushButton::clicked, this,
            [this] { ShowExchangeHelp(this, 14003, "lHelp_UTILS_Import"); });
    // Connected before the grid is set up, because Setup already emits the signal and so puts the
    // buttons into their first state.
    connect(m_pGrid, &CImportGrid::ValidationChanged, this, &CImportDlg::OnValidationChanged);
}

CImportDlg::~CImportDlg()
{
    delete m_pBalloon;
}

bool CImportDlg::OnInitDialog()
{
    m_file = ImportFile {};
    // The options dialog copies these globals into its edits when it is constructed, so they have
    // to be reset before that.
    g_chImportSeparator = ',';
    g_chImportDelimiter = '"';
    ShowItem(IDOK, false);
    CImportOptionsDlg options(this);
    if (options.DoModal() != IDOK) {
        EndDialog(IDCANCEL);
        return true;
    }
    if (!ReadImportFile()) {
        EndDialog(IDCANCEL);
        return true;
    }
    CImportTargetDlg target(this);
    if (target.DoModal() != IDOK) {
        EndDialog(IDCANCEL);
        return true;
    }
    // The header can be mapped only now: the target dialog may have replaced the set that the file
    // named.
    m_file.MapHeader(g_nExchangeSet);
    m_pGrid->Setup(m_file, g_nExchangeSet);
    return true;
}

int CImportDlg::ReadImportFile()
{
    const QString path = qv::ui::AskOpenFileName(this, QStringLiteral("Import"), QString(),
                                                 QString::fromLatin1(kExchangeFileFilter));
    if (path.isEmpty())
        return 0;
    m_file.chDelimiter = g_chImportDelimiter;
    m_file.chSeparator = g_chImportSeparator;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int read = m_file.ReadImportFile(path.toStdString());
    // The wait cursor goes before the error box appears, so that the box has a normal pointer.
    QApplication::restoreOverrideCursor();
    if (!read) {
        AfxMessageBox(QStringLiteral("Unable to open the file %1").arg(path), MB_ICONSTOP);
        return 0;
    }
    // The set line presets the target.
    g_nExchangeSet = m_file.nSet;
    return 1;
}

void CImportDlg::OnValidate()
{
    m_pGrid->Validate();
}

void CImportDlg::OnValidationChanged(bool validated)
{
    ShowItem(IDOK, validated);
    ShowItem(IDC_VALIDATE, !validated);
}

void CImportDlg::OnOK()
{
    // Hiding the button is not the sole guard: OnOK itself refuses lines that have not passed.
    if (!m_pGrid->IsValidated())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ExchangeOutcome outcome = m_pGrid->Data().ImportRows();
    QApplication::restoreOverrideCursor();
    AfxMessageBox(qv::os::FromCp1252(outcome.strMessage), outcome.nBoxType);
    // A refusal before the first line keeps the grid for another try; once lines were written
    // the run is over.
    if (outcome.nResult != 1 && outcome.nRecords == 0)
        return;
    FreeImportLines();
    EndDialog(IDOK);
}

void CImportDlg::OnCancel()
{
    FreeImportLines();
    EndDialog(IDCANCEL);
}

void CImportDlg::FreeImportLines()
{
    m_file.lines.clear();
    // Clearing a vector keeps its capacity; this asks for the memory itself to be given back.
    m_file.lines.shrink_to_fit();
}

void CImportDlg::OnShowInstructions()
{
    // The QPointer is null if the balloon is already gone, and deleting null does nothing, so no
    // check is needed.
    delete m_pBalloon;
    m_pBalloon = new CBalloonPopup(this, 250, 400, 20, 20, QString::fromLatin1(kInstructions),
                                   CBalloonPopup::Look::Supervisor);
    CBalloonPopup::MoveToScreenCorner(m_pBalloon);
    EnableItem(IDC_SHOW_INSTRUCTIONS, false);
}

bool CImportDlg::event(QEvent* event)
{
    // The balloon reports its end with this event. The button was disabled when the balloon
    // opened, and without this step it would stay so.
    if (event->type() == kBalloonClosedEvent) {
        EnableItem(IDC_SHOW_INSTRUCTIONS, true);
        return true;
    }
    return CDialog::event(event);
}

// ---- Import options

CImportOptionsDlg::CImportOptionsDlg(QWidget* parent) : CDialog(parent, 150, 70)
{
    setWindowTitle(QStringLiteral("Import options"));
    AddStatic(QStringLiteral("Delimiter"), 7, 9, 50, 8);
    auto* delimiter = AddControl<QLineEdit>(IDC_DELIMITER, 60, 7, 20, 12);
    delimiter->setMaxLength(1);
    delimiter->setText(QString(QChar::fromLatin1(g_chImportDelimiter)));
    AddStatic(QStringLiteral("Separator"), 7, 27, 50, 8);
    auto* separator = AddControl<QLineEdit>(IDC_SEPARATOR, 60, 25, 20, 12);
    separator->setMaxLength(1);
    separator->setText(QString(QChar::fromLatin1(g_chImportSeparator)));
    AddButton(IDOK, QStringLiteral("OK"), 29, 49, 54, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 89, 49, 54, 14);
}

void CImportOptionsDlg::OnOK()
{
    // The import reads bytes in code page 1252, so the typed character is converted before its
    // first byte is taken. An empty edit gives '\0', not the previous character.
    const std::string delimiter = qv::os::ToCp1252(GetDlgItemText(IDC_DELIMITER));
    const std::string separator = qv::os::ToCp1252(GetDlgItemText(IDC_SEPARATOR));
    g_chImportDelimiter = delimiter.empty() ? '\0' : delimiter[0];
    g_chImportSeparator = separator.empty() ? '\0' : separator[0];
    EndDialog(IDOK);
}

// ---- Import to database

CImportTargetDlg::CImportTargetDlg(QWidget* parent) : CDialog(parent, 170, 130)
{
    setWindowTitle(QStringLiteral("Import to database"));
    auto* box = new QGroupBox(QStringLiteral("Import this file into which database"), this);
    Place(box, 7, 4, 156, 104);
    auto* group = new QButtonGroup(this);
    // The rows are 13 units apart: the first button is at 16 and the seventh at 16 + 6 * 13 = 94,
    // so its bottom edge at 104 still lies inside the box, which ends at 108.
    int y = 16;
    for (const TargetButton& target : kTargets) {
        auto* radio = AddControl<QRadioButton>(target.id, 14, y, 100, 10);
        radio->setText(QString::fromLatin1(target.text));
        group->addButton(radio, target.id);
        y += 13;
    }
    AddButton(IDOK, QStringLiteral("OK"), 49, 112, 54, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 109, 112, 54, 14);
}

bool CImportTargetDlg::OnInitDialog()
{
    // A set that matches no entry, such as the 0 from the constructor, leaves every button clear,
    // and OnOK then insists on a choice.
    for (const TargetButton& target : kTargets)
        if (target.set == g_nExchangeSet)
            CheckDlgButton(target.id, BST_CHECKED);
    return true;
}

void CImportTargetDlg::OnOK()
{
    for (const TargetButton& target : kTargets) {
        if (IsDlgButtonChecked(target.id)) {
            // The global carries the answer back to OnInitDialog, which maps the header with it.
            g_nExchangeSet = target.set;
            EndDialog(IDOK);
            return;
        }
    }
    AfxMessageBox(QStringLiteral("You must select a database set."), MB_ICONSTOP);
}

} // namespace qv::overseer
