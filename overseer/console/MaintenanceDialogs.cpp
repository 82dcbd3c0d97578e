/*
 * These modal dialogs sit in front of the supervisor's maintenance runs: they gather the choices,
 * start a run on the user-interface thread and show its progress and outcome. The dialogs with
 * step and file texts share CProgressTextDlg, whose Progress() turns each report into a repainted
 * label and whose ShowFailure() judges the result. Rebuild and resync start by themselves from a
 * zero-time timer, while archive, purge and the tree rebuild wait for a button. Lock control has
 * no run and only flips the lock held by g_CBSync(). InstallMaintenanceDialogs() registers a
 * runner for each command, including some dialogs defined elsewhere.
 */
#include "MaintenanceDialogs.h"

#include "ArchiveTickets.h"
#include "CBSync.h"
#include "CChangeNameDlg.h"
#include "CDatabaseDlg.h"
#include "CPrintPreviewDlg.h"
#include "CPrintTablesDlg.h"
#include "Clock.h"
#include "DataMessages.h"
#include "PurgeTables.h"
#include "RebuildTables.h"
#include "RebuildTree.h"
#include "SupervisorDialogs.h"
#include "SupervisorHelpers.h"
#include "SystemSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace qv::overseer {

namespace {

// Runs a dialog modally for a console command.
template<class Dialog> int RunModal(QWidget* parent, int)
{
    // The unnamed int is the argument a command passes along; dialogs run through this template
    // take none, so it is dropped here and the signature still fits the runner type.
    Dialog dialog(parent);
    return dialog.DoModal();
}

// The wait cursor for the length of a run.
class WaitCursor
{
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. Tying the pair
    // to a scope keeps it balanced on every way out, and the deleted copy operations prevent a
    // second restore.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

void ShowHelpTopic(QWidget* dialog, int contextId, const char* topic)
{
    CDeskHelpers helpers;
    helpers.ShowHelp(dialog, contextId, QString::fromLatin1(topic));
}

} // namespace

// ---- progress texts

void CProgressTextDlg::ShowText(int control, const QString& text)
{
    // An id without a label is ignored completely: no text is set and TextShown is not emitted.
    QLabel* label = Item<QLabel>(control);
    if (!label)
        return;
    label->setText(text);
    // The run holds the event loop, so the label paints now or not until the end.
    label->repaint();
    Q_EMIT TextShown(control, text);
}

MaintenanceProgress CProgressTextDlg::Progress()
{
    // The sink captures this dialog by pointer, so the dialog must outlive the run that holds it.
    // The callers here pass it to a run that they wait for inside a member function. Run texts are
    // in the local 8-bit encoding and are converted here.
    return [this](int control, const std::string& text) {
        ShowText(control, QString::fromLocal8Bit(text.c_str()));
    };
}

bool CProgressTextDlg::ShowFailure(const MaintenanceOutcome& outcome)
{
    // Success needs both conditions: a result of 1 and a box type other than error. A run that
    // returns 1 but asks for an error box is still reported as a failure.
    if (outcome.nResult == 1 && outcome.nBoxType != qv::data::kBoxError)
        return false;
    const QString text = QString::fromLocal8Bit(outcome.strMessage.c_str());
    // The step control gets the message before the box opens, so it can still be read there after
    // the box is dismissed.
    ShowText(kStepControl, text);
    AfxMessageBox(text, MB_ICONSTOP);
    return true;
}

void CProgressTextDlg::AddProgressGroups(int x, int y, int cx)
{
    // The two groups are 26 units high with a gap of 4, so the block ends 56 units below y. With y
    // = 7 it ends at 63, which leaves room for a button row at 72. Callers must keep those 56
    // units free.
    auto* status = new QGroupBox(QStringLiteral("Status"), this);
    Place(status, x, y, cx, 26);
    AddStatic(QString(), x + 6, y + 11, cx - 12, 10, kStepControl);
    auto* file = new QGroupBox(QStringLiteral("File"), this);
    Place(file, x, y + 30, cx, 26);
    AddStatic(QString(), x + 6, y + 41, cx - 12, 10, kFileControl);
}

// ---- rebuild of all tables

CRebuildDlg::CRebuildDlg(QWidget* parent) : CProgressTextDlg(parent, 200, 94)
{
    setWindowTitle(QStringLiteral("Rebuild Databases"));
    AddProgressGroups(7, 7, 186);
    AddButton(IDOK, QStringLiteral("OK"), 75, 72, 50, 14, true);
}

bool CRebuildDlg::OnInitDialog()
{
    // Answering No ends the dialog before the timer is set, so no rebuild is ever queued. The
    // question is asked only while m_nAskBackup is 1.
    if (m_nAskBackup == 1
        && AfxMessageBox(QStringLiteral("Have you made a backup?"), MB_YESNO | MB_ICONQUESTION)
            == IDNO) {
        EndDialog(IDCANCEL);
        return true;
    }
    QTimer::singleShot(0, this, &CRebuildDlg::OnStartRebuild);
    return true;
}

void CRebuildDlg::OnStartRebuild()
{
    // The timer fires from the event loop, and the dialog may have been ended between queuing and
    // firing; a rebuild must not start behind a closed dialog.
    if (IsEnded())
        return;
    MaintenanceOutcome outcome;
    {
        // The inner scope restores the normal cursor before ShowFailure opens its message box,
        // which would otherwise appear under the wait cursor. The other runs in this file use the
        // same scoping.
        const WaitCursor wait;
        ShowItem(IDOK, false);
        // Refuses while anyone is on line; a lock that was held before stays held.
        outcome = RunRebuild(Progress());
        ShowItem(IDOK, true);
    }
    ShowFailure(outcome);
    // Set after a failed run too: it says that the run is over, not that it succeeded.
    m_bFinished = true;
}

// ---- archive

CArchiveDlg::CArchiveDlg(QWidget* parent) : CProgressTextDlg(parent, 250, 170)
{
    setWindowTitle(QStringLiteral("Archive Files"));
    // The description takes the three lines of its place rather than running out of the dialog.
    AddStatic(QStringLiteral("Archiving removes old closed tickets from the current ticket "
                             "database into the archive database. Tickets that are not closed "
                             "are never moved."),
              7, 7, 236, 24)
        ->setWordWrap(true);
    auto* type = new QGroupBox(QStringLiteral("Archive Type"), this);
    Place(type, 7, 34, 140, 58);
    auto* toDate = AddControl<QRadioButton>(IDC_TO_DATE, 13, 45, 130, 10);
    toDate->setText(QStringLiteral("Archive to a Date"));
    auto* firstOpen = AddControl<QRadioButton>(IDC_TO_FIRST_OPEN, 13, 59, 130, 10);
    firstOpen->setText(QStringLiteral("Archive to First Open Ticket"));
    auto* all = AddControl<QRadioButton>(IDC_ALL_CLOSED, 13, 73, 130, 10);
    all->setText(QStringLiteral("Archive All Closed Tickets"));
    AddStatic(QStringLiteral("Target Date"), 155, 45, 88, 8, IDC_DATE_LABEL);
    m_pPicker = AddControl<QDateEdit>(IDC_DATE, 155, 56, 88, 14);
    m_pPicker->setCalendarPopup(true);
    m_pPicker->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    AddProgressGroups(7, 96, 236);
    AddButton(IDOK, QStringLiteral("OK"), 193, 34, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 193, 52, 50, 14);
    AddButton(IDC_HELP, QStringLiteral("Help"), 193, 70, 50, 14);
    // Only the date mode needs a target, so the picker and its label are visible for that choice
    // alone.
    connect(toDate, &QRadioButton::clicked, this, [this] { ShowPicker(true); });
    connect(firstOpen, &QRadioButton::clicked, this, [this] { ShowPicker(false); });
    connect(all, &QRadioButton::clicked, this, [this] { ShowPicker(false); });
    connect(Item<QPushButton>(IDC_HELP), &QPushButton::clicked, this,
            [this] { ShowHelpTopic(this, 12016, "lHelp_SUPER_FMaint_Archive"); });
}

bool CArchiveDlg::OnInitDialog()
{
    const std::tm now = qv::os::CurrentClock().LocalNow();
    // tm_year counts from 1900, so a value of 124 gives 1 January 2024. The picker therefore
    // starts at the beginning of the current year.
    m_pPicker->setDate(QDate(now.tm_year + 1900, 1, 1));
    CheckDlgButton(IDC_TO_FIRST_OPEN, BST_CHECKED);
    // The radio handlers listen to clicked, which Qt emits for a user's click but not for a
    // setChecked call, so the picker is hidden explicitly to match the preselected first-open
    // mode.
    ShowPicker(false);
    return true;
}

void CArchiveDlg::ShowPicker(bool show)
{
    ShowItem(IDC_DATE, show);
    ShowItem(IDC_DATE_LABEL, show);
}

void CArchiveDlg::OnOK()
{
    const QDate date = m_pPicker->date();
    // The target is eight digits in year, month, day order with zero padding: 5 March 2024 becomes
    // 20240305. It is built and passed in every mode, even when the picker is hidden.
    const std::string target
        = QString::asprintf("%04d%02d%02d", date.year(), date.month(), date.day()).toStdString();
    int mode = 0;
    // The mode stays 0 if none of the three buttons is checked; OnInitDialog preselects one, so a
    // choice normally exists.
    if (IsDlgButtonChecked(IDC_TO_DATE))
        mode = kArchiveToDate;
    else if (IsDlgButtonChecked(IDC_TO_FIRST_OPEN))
        mode = kArchiveToFirstOpen;
    else if (IsDlgButtonChecked(IDC_ALL_CLOSED))
        mode = kArchiveAllClosed;
    MaintenanceOutcome outcome;
    {
        const WaitCursor wait;
        outcome = RunArchive(mode, target, Progress());
    }
    ShowFailure(outcome);
    // The dialog closes with IDOK whether or not the run failed; by then the user has already
    // dismissed any failure box.
    EndDialog(IDOK);
}

// ---- purge

CPurgeWarningDlg::CPurgeWarningDlg(QWidget* parent) : CDialog(parent, 220, 90)
{
    setWindowTitle(QStringLiteral("Warning"));
    QLabel* text = AddStatic(
        QStringLiteral("WARNING: Purging can remove user and location records that you may have "
                       "just entered. Users and locations that no ticket, equipment item or user "
                       "refers to are deleted for good by the rebuild that follows."),
        7, 7, 206, 56);
    text->setWordWrap(true);
    AddButton(IDOK, QStringLiteral("OK"), 53, 70, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 117, 70, 50, 14);
}

CPurgeDlg::CPurgeDlg(QWidget* parent) : CProgressTextDlg(parent, 250, 180)
{
    setWindowTitle(QStringLiteral("Purge"));
    AddStatic(QStringLiteral("Purge can remove users and locations from Quorvane."), 7, 7, 236, 10);
    auto* type = new QGroupBox(QStringLiteral("Purge Type"), this);
    Place(type, 7, 20, 180, 84);
    AddControl<QCheckBox>(IDC_USERS, 13, 31, 170, 10)->setText(QStringLiteral("Users"));
    QLabel* users = AddStatic(QStringLiteral("Users will not be purged if active tickets "
                                             "(non-archive) or equipment are assigned to them."),
                              23, 42, 160, 18);
    users->setWordWrap(true);
    AddControl<QCheckBox>(IDC_LOCATIONS, 13, 63, 170, 10)->setText(QStringLiteral("Locations"));
    QLabel* locations = AddStatic(QStringLiteral("Locations will not be purged if users or "
                                                 "equipment are assigned to them."),
                                  23, 74, 160, 18);
    locations->setWordWrap(true);
    AddProgressGroups(7, 110, 236);
    // Start and OK occupy the same place, so only one of them may be visible at a time.
    // OnInitDialog hides OK, and OnStart swaps the two around the run.
    AddButton(IDC_START, QStringLiteral("Start"), 193, 20, 50, 14, true);
    AddButton(IDOK, QStringLiteral("OK"), 193, 20, 50, 14);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 193, 38, 50, 14);
    AddButton(IDC_HELP, QStringLiteral("Help"), 193, 56, 50, 14);
    connect(Item<QPushButton>(IDC_START), &QPushButton::clicked, this, &CPurgeDlg::OnStart);
}

bool CPurgeDlg::OnInitDialog()
{
    ShowItem(IDOK, false);
    CPurgeWarningDlg warning(this);
    // The warning comes up during initialisation, before the user can press Start. Anything but OK
    // in it ends the purge dialog as cancelled.
    if (warning.DoModal() != IDOK)
        EndDialog(IDCANCEL);
    return true;
}

void CPurgeDlg::OnStart()
{
    const bool users = IsDlgButtonChecked(IDC_USERS) == BST_CHECKED;
    const bool locations = IsDlgButtonChecked(IDC_LOCATIONS) == BST_CHECKED;
    // This check comes before any button is hidden, so after the message the user can tick a box
    // and press Start again.
    if (!users && !locations) {
        AfxMessageBox(QStringLiteral("Neither check box is selected."), MB_ICONSTOP);
        return;
    }
    MaintenanceOutcome outcome;
    {
        const WaitCursor wait;
        // Start is not shown again after the run, so one opening of the dialog purges at most
        // once; a further purge means opening it anew.
        ShowItem(IDC_START, false);
        ShowItem(IDCANCEL, false);
        outcome = RunPurge(users, locations, Progress());
        ShowItem(IDOK, true);
        ShowItem(IDCANCEL, true);
    }
    // The closing text is written only on success, because on failure ShowFailure has already put
    // its message in the same step control.
    if (!ShowFailure(outcome))
        ShowText(kStepControl, QStringLiteral("Purge finished"));
}

// ---- lock control

CLockControlDlg::CLockControlDlg(QWidget* parent) : CDialog(parent, 180, 80)
{
    setWindowTitle(QStringLiteral("Database Lock Control"));
    AddStatic(QString(), 7, 7, 166, 10, IDC_STATE);
    AddControl<QCheckBox>(IDC_LOCK, 7, 24, 166, 10)
        ->setText(QStringLiteral("Lock Technicians out of files"));
    AddControl<QCheckBox>(IDC_ALLOW, 7, 38, 166, 10)
        ->setText(QStringLiteral("Allow technicians to use files"));
    AddButton(IDOK, QStringLiteral("OK"), 32, 58, 50, 14, true);
    AddButton(IDC_HELP, QStringLiteral("Help"), 98, 58, 50, 14);
    connect(Item<QPushButton>(IDC_HELP), &QPushButton::clicked, this,
            [this] { ShowHelpTopic(this, 12013, "lHelp_SUPER_FMaint_LockTechs"); });
}

bool CLockControlDlg::OnInitDialog()
{
    // Only the value 1 counts as locked; any other return is treated as unlocked, here and in
    // OnOK.
    const bool locked = g_CBSync().FilesLocked() == 1;
    SetDlgItemText(IDC_STATE,
                   locked ? QStringLiteral("The files are Locked")
                          : QStringLiteral("The files are NOT Locked"));
    // The dialog offers just the change that is possible now: locking when the files are free,
    // allowing when they are locked. The other check box is both disabled and hidden.
    EnableItem(IDC_LOCK, !locked);
    ShowItem(IDC_LOCK, !locked);
    EnableItem(IDC_ALLOW, locked);
    ShowItem(IDC_ALLOW, locked);
    FocusItem(locked ? IDC_ALLOW : IDC_LOCK);
    return true;
}

void CLockControlDlg::OnOK()
{
    // Another supervisor may have changed the lock while the dialog was open.
    CBSync& sync = g_CBSync();
    // The box to read follows the state found now, not the one shown at opening. If the dialog
    // opened unlocked, the user ticked the lock box and someone else locked the files meanwhile,
    // the box read is IDC_ALLOW. It is unticked, so the dialog cancels instead of undoing the
    // other supervisor's lock.
    const bool locked = sync.FilesLocked() == 1;
    const int box = locked ? IDC_ALLOW : IDC_LOCK;
    if (IsDlgButtonChecked(box) != BST_CHECKED) {
        EndDialog(IDCANCEL);
        return;
    }
    // The new state is the opposite of the one just read, 0 to release and 1 to lock, and is
    // passed with the current technician's id.
    sync.SetLock(locked ? 0 : 1, g_szCurTechID);
    EndDialog(IDOK);
}

// ---- resync

CResyncDlg::CResyncDlg(QWidget* parent) : CProgressTextDlg(parent, 200, 94)
{
    setWindowTitle(QStringLiteral("Resync Files"));
    AddProgressGroups(7, 7, 186);
    AddButton(IDOK, QStringLiteral("OK"), 43, 72, 50, 14, true);
    AddButton(IDHELP, QStringLiteral("Help"), 107, 72, 50, 14);
    connect(Item<QPushButton>(IDHELP), &QPushButton::clicked, this,
            [this] { ShowHelpTopic(this, 12014, "lHelp_SUPER_FMaint_Resync"); });
}

bool CResyncDlg::OnInitDialog()
{
    // OK stays hidden until OnStartResync has finished, so the button does not invite closing the
    // dialog before the work is done.
    ShowItem(IDOK, false);
    QTimer::singleShot(0, this, &CResyncDlg::OnStartResync);
    return true;
}

void CResyncDlg::OnStartResync()
{
    // As with the rebuild, the dialog may have been ended before the queued call arrives.
    if (IsEnded())
        return;
    {
        const WaitCursor wait;
        // The supervisor's variant: recounts the solution tree, leaves users.fle alone.
        SupervisorResync(g_CBSync(), Progress());
    }
    ShowItem(IDOK, true);
    m_bFinished = true;
}

// ---- solution-tree rebuild

CRebuildTreeDlg::CRebuildTreeDlg(QWidget* parent) : CDialog(parent, 220, 100)
{
    setWindowTitle(QStringLiteral("Rebuild Solution Tree"));
    AddStatic(QString(), 7, 7, 206, 10, IDC_STATUS);
    AddStatic(QString(), 7, 20, 206, 40, IDC_NAMES);
    AddStatic(QString(), 7, 63, 60, 10, IDC_COUNTER);
    AddButton(IDOK, QStringLiteral("OK"), 31, 80, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 85, 80, 50, 14);
    AddButton(IDHELP, QStringLiteral("Help"), 139, 80, 50, 14);
    connect(Item<QPushButton>(IDHELP), &QPushButton::clicked, this,
            [this] { ShowHelpTopic(this, 12015, "lHelp_SUPER_FMaint_Rebuild"); });
}

bool CRebuildTreeDlg::OnInitDialog()
{
    SetDlgItemText(IDC_STATUS, QStringLiteral("Press OK to start"));
    return true;
}

void CRebuildTreeDlg::OnOK()
{
    RebuildTreeResult result;
    {
        const WaitCursor wait;
        // This dialog derives from CDialog directly and so has its own sink. The run names its
        // target by control id, which must match the labels made in the constructor; unknown ids
        // are skipped. The repaint is needed because the event loop does not turn during the run.
        result = RebuildTree([this](int control, const std::string& text) {
            if (QLabel* label = Item<QLabel>(control)) {
                label->setText(QString::fromLocal8Bit(text.c_str()));
                label->repaint();
            }
        });
    }
    // Any result other than 1 is a failure, and the message names the step that failed. The dialog
    // then closes in either case.
    if (result.nResult != 1)
        AfxMessageBox(QStringLiteral("The solution tree was not rebuilt: %1 failed.")
                          .arg(QString::fromLocal8Bit(result.strFailedStep.c_str())),
                      MB_ICONSTOP);
    EndDialog(IDOK);
}

void InstallMaintenanceDialogs()
{
    SetSupervisorDialog(SupervisorDialog::Rebuild, RunModal<CRebuildDlg>);
    SetSupervisorDialog(SupervisorDialog::Archive, RunModal<CArchiveDlg>);
    SetSupervisorDialog(SupervisorDialog::Purge, RunModal<CPurgeDlg>);
    SetSupervisorDialog(SupervisorDialog::LockControl, RunModal<CLockControlDlg>);
    SetSupervisorDialog(SupervisorDialog::Resync, RunModal<CResyncDlg>);
    SetSupervisorDialog(SupervisorDialog::RebuildTree, RunModal<CRebuildTreeDlg>);
    // The runners written as lambdas are those whose dialog needs the command's argument, which
    // RunModal would discard.
    SetSupervisorDialog(SupervisorDialog::ChangeName, [](QWidget* parent, int kind) {
        CChangeNameDlg dialog(kind, parent);
        return dialog.DoModal();
    });
    SetSupervisorDialog(SupervisorDialog::DatabaseTable, [](QWidget* parent, int kind) {
        CDatabaseDlg dialog(parent);
        // The table has to be chosen before DoModal, since that call does not return until the
        // dialog has closed.
        dialog.SetTable(kind);
        return dialog.DoModal();
    });
    SetSupervisorDialog(SupervisorDialog::PrintTables, RunModal<CPrintTablesDlg>);
    SetSupervisorDialog(SupervisorDialog::PrintFieldLists, [](QWidget* parent, int mode) {
        CPrintPreviewDlg dialog(mode, parent);
        return dialog.DoModal();
    });
}

} // namespace qv::overseer
