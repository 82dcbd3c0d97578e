// The supervisor program's one window: the task panel of common tasks on the left, the empty
// view on the right, the menu bar, and every command with the guards that keep maintenance from
// running while technicians use the data.
#pragma once

#include "CommandBars.h"
#include "SupervisorHelpers.h"

#include <QEvent>
#include <QMainWindow>
#include <QMargins>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QSplitter;
class QVBoxLayout;

inline constexpr int WM_OPEN_UDF_PAGE = 0x86A9;

namespace qv::overseer {

// The right pane: its area in the colour of an active caption bar.
class CQvoverseerView : public QWidget
{
    Q_OBJECT
public:
    explicit CQvoverseerView(QWidget* parent = nullptr);
    void BeginModalState() { setEnabled(false); }
    void EndModalState() { setEnabled(true); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The task panel: groups with a gradient caption and a description, and link items that run
// the frame's commands.
class CTaskPanel : public QWidget
{
    Q_OBJECT
public:
    explicit CTaskPanel(QWidget* parent = nullptr);

    void AddGroup(int id, const QString& caption, const QString& description);
    void AddLinkItem(int id, const QString& caption, const QString& description);
    // The themes of the task-panel menu (32761-32767) with their margins.
    void SetTheme(int theme, const QMargins& margins);
    int Theme() const { return m_nTheme; }
    QMargins Margins() const { return m_margins; }
    int GroupSpacing() const { return m_nGroupSpacing; }
    void SetAnimation(bool on) { m_bAnimation = on; }
    bool Animation() const { return m_bAnimation; }
    // The item's link, by its id; null for an id the panel lacks.
    QWidget* Item(int id) const;

Q_SIGNALS:
    void ItemClicked(int id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVBoxLayout* m_layout;
    int m_nTheme = 0; // 0: the panel's default look
    QMargins m_margins {12, 12, 12, 12};
    int m_nGroupSpacing = 15;
    bool m_bAnimation = true;
};

// The ten numbers of a stored placement: flags, show command, minimised x, y, maximised x, y,
// normal rectangle left, top, right, bottom.
struct WindowPlacement
{
    unsigned flags = 0;
    unsigned showCmd = 0;
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
};
inline constexpr unsigned WPF_RESTORETOMAXIMIZED = 2;
inline constexpr unsigned SW_SHOWNORMAL = 1;
inline constexpr unsigned SW_SHOWMINIMIZED = 2;
inline constexpr unsigned SW_SHOWMAXIMIZED = 3;

// True only when the section's "WindowPos" holds all ten numbers.
bool ReadWindowPlacement(WindowPlacement& placement, const QString& section);
void WriteWindowPlacement(const WindowPlacement& placement, const QString& section);

class CMainFrame : public QMainWindow, public CDeskHelpers
{
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Builds the status bar, the bars and the two panes; false when that fails.
    bool OnCreate();
    // The title, then the stored placement or the given show command.
    void ShowWithPlacement(unsigned defaultShow = SW_SHOWMAXIMIZED);

    // Runs a menu or task-panel command by its id.
    void RunCommand(int id);
    CommandBars& Bars() { return *m_pBars; }
    CTaskPanel* TaskPanel() const { return m_pTaskPanel; }
    CQvoverseerView* View() const { return m_pView; }
    int StartPage() const { return m_nStartPage; }

    // The guards of the maintenance commands.
    bool CheckNobodyOnline();
    int LockFiles(int mode);

    // The commands.
    void OnOpenUdfPage();
    void OnOptions();
    void OnLockFiles();
    void OnResync();
    void OnAdmitTech();
    void OnArchive();
    void OnPurge();
    void OnExtractViewLog();
    void OnExtractLog();
    void OnClearLog();
    void OnBeginningBalances();
    void OnRebuild();
    void OnStructureReport();
    void OnViewTable(int table);
    void OnImport();
    void OnExport();
    void OnTechnicians();
    void OnFieldNames();
    void OnSolutionTree();
    void OnNewsBoard();
    void OnRenameKeys(int kind);
    void OnPrintTables();
    void OnPrintFieldLists();
    void OnPanelTheme(int id);
    void OnAnimation();

    // The old ticket-table layout: the rebuild runs; cancelled, the program ends. False then.
    bool ConvertToRelease8();

    // The task panel's item ids and the commands they run.
    static int CommandOfTask(int taskId);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void CreateStatusBar();
    void CreateCommandBars();
    void CreateClient();
    void SavePlacement();

    QString m_strSection = QStringLiteral("MainScreen");
    int m_nStartPage = -1;
    std::unique_ptr<CommandBars> m_pBars;
    QSplitter* m_pSplitter = nullptr;
    CTaskPanel* m_pTaskPanel = nullptr;
    CQvoverseerView* m_pView = nullptr;
};

// Menu 128.
const std::vector<MenuEntry>& SupervisorMenu128();

// The event start-up posts to the frame when a captions page is to open.
QEvent::Type OpenUdfPageEvent();

} // namespace qv::overseer
