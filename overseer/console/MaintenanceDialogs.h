// The supervisor's maintenance dialogs over the headless runs: rebuild of all tables, archive,
// purge with its warning, lock control, resync and the solution-tree rebuild. The runs block the
// user-interface thread, so each progress text is painted as soon as it arrives.
#pragma once

#include "CDialog.h"
#include "MaintenanceRun.h"

#include <QString>

class QDateEdit;
class QLabel;

namespace qv::overseer {

// A dialog with the step (3535) and file (3536) progress texts of the maintenance runs.
class CProgressTextDlg : public CDialog
{
    Q_OBJECT
public:
    using CDialog::CDialog;

    // Puts a text in a control and paints it at once.
    void ShowText(int control, const QString& text);
    // The progress sink the runs report to.
    MaintenanceProgress Progress();
    // Shows a run's failure in the step control and in a box; true when it failed.
    bool ShowFailure(const MaintenanceOutcome& outcome);

Q_SIGNALS:
    // Every progress text as it is shown.
    void TextShown(int control, const QString& text);

protected:
    // The "Status" and "File" groups at a place in dialog units.
    void AddProgressGroups(int x, int y, int cx);
};

class CRebuildDlg : public CProgressTextDlg
{
    Q_OBJECT
public:
    explicit CRebuildDlg(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    // The work, started by a zero-time timer once the dialog is on the screen.
    void OnStartRebuild();
    bool Finished() const { return m_bFinished; }

private:
    int m_nAskBackup = 1;
    bool m_bFinished = false;
};

class CArchiveDlg : public CProgressTextDlg
{
    Q_OBJECT
public:
    enum {
        IDC_TO_DATE = 3541,
        IDC_TO_FIRST_OPEN = 3542,
        IDC_ALL_CLOSED = 3543,
        IDC_DATE = 3544,
        IDC_DATE_LABEL = 3545,
        IDC_HELP = 3531
    };
    explicit CArchiveDlg(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;
    QDateEdit* Picker() const { return m_pPicker; }

private:
    void ShowPicker(bool show);
    QDateEdit* m_pPicker = nullptr;
};

class CPurgeWarningDlg : public CDialog
{
    Q_OBJECT
public:
    explicit CPurgeWarningDlg(QWidget* parent = nullptr);
};

class CPurgeDlg : public CProgressTextDlg
{
    Q_OBJECT
public:
    enum { IDC_USERS = 4911, IDC_LOCATIONS = 4912, IDC_START = 3, IDC_HELP = 3531 };
    explicit CPurgeDlg(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void OnStart();
};

class CLockControlDlg : public CDialog
{
    Q_OBJECT
public:
    enum { IDC_STATE = 3532, IDC_LOCK = 3533, IDC_ALLOW = 3534, IDC_HELP = 3531 };
    explicit CLockControlDlg(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;
};

class CResyncDlg : public CProgressTextDlg
{
    Q_OBJECT
public:
    explicit CResyncDlg(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void OnStartResync();
    bool Finished() const { return m_bFinished; }

private:
    bool m_bFinished = false;
};

class CRebuildTreeDlg : public CDialog
{
    Q_OBJECT
public:
    enum { IDC_COUNTER = 3608, IDC_STATUS = 3609, IDC_NAMES = 3610 };
    explicit CRebuildTreeDlg(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;
};

// Installs the runners of these dialogs for the console's commands.
void InstallMaintenanceDialogs();

} // namespace qv::overseer
