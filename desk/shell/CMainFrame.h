// The desk program's main window: command bars, docking panes, the status bar with the count
// panes, the window placement and bar layout kept between runs, and the poll of the shared
// counter table.
#pragma once

#include "CCustomizeDlg.h"
#include "CHowDoIList.h"
#include "CommandBars.h"
#include "MainWindowLink.h"

#include <QMainWindow>

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

class CBalloonPopup;
class QPoint;
namespace qv::os {
class MessageBus;
}
class QDockWidget;
class QMenu;
class QLabel;

class CMainFrame : public QMainWindow, public CMainWindowLink
{
    Q_OBJECT
public:
    // Loads the technician's profile unless this run has loaded it already.
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Builds the bars, panes and status bar and restores the saved layout; false when the
    // profile cannot be loaded.
    bool OnCreate();
    // The first call shows the frame maximised, fills the status panes and starts the poll.
    void ActivateFrame();
    // Applies the profile's placement once the start-up has shown the frame.
    void ShowAtStartup();

    void SetReturnEnabled(int enabled) { m_bReturnEnabled = enabled; }
    int ReturnEnabled() const { return m_bReturnEnabled; }
    void UpdateStatusPanes() override;

    // Load View and Add Tab: a view picked from the view files, in the selected or a new tab.
    void OnLoadView(bool newTab);
    // Quick Find: the dialog, which shows its own view.
    void OnQuickFind();
    // Ticket Edit: the ticket whose number the Edit dialog gives.
    void OnTicketEdit();
    // Return: back from a temporary view to the view shown before it.
    void OnReturn();
    // The work timer's commands: pause or resume, cancel its time, add it to its ticket.
    void OnPauseTimer();
    void OnKillTimer();
    void OnAddTimeToTicket();
    // Refresh View: the current tab's view again from its file, saved first.
    void OnRefreshView();
    // The reload after tickets change, when the current view asks for it.
    void ReloadViewIfAsked() override;
    // How Do I: the menu of the main window's questions at the mouse; none under 300 x 100.
    void OnHowDoI();
    std::unique_ptr<QMenu> BuildHowDoIMenu();
    void OnHowDoITopic(int id);
    CBalloonPopup* Balloon() const { return m_pBalloon; }
    // One of the maker's web pages in the browser; the host is a setting, none is built in.
    void OpenMakerPage(int id);

    // The poll of the counter table: a silent poll and the timer at the first activation, a
    // poll with notices on every tick.
    void StartPolling() { RestartPollTimer(0); }
    void RestartPollTimer(int fromTimer);
    void PollNotifications(int silent);
    // 1 when a help-request file newer than the newest one seen in this run has arrived.
    int CheckHelpRequests();
    // "Check for Updates": the published builds against this program's and the data
    // directory's.
    void OnCheckForUpdates();
    // Frame themes 0-5 of the bars and panes; the profile's theme index 0-8 chooses one.
    void SetTheme(int index) override;
    void ApplyProfileTheme() override;
    // Skins 0-2, 4 and 5 from the Styles folder; any other index switches skinning off.
    void LoadSkin(int skinIndex) override;
    void RefreshTheme() override;
    int ThemeIndex() const { return m_nTheme; }
    int PaintTheme() const { return m_nPaintTheme; }
    int LunaColour() const { return m_nLunaColour; }
    // 0 lets the Office 2003 theme follow the system's colours again.
    void SetLunaColour(int colour) override { m_nLunaColour = colour; }
    const std::string& SkinFile() const { return m_strSkinFile; }

    // The registered-message exchange with the listener program: the frame answers the
    // listener's greeting and tells it when the frame closes.
    static constexpr qint64 kListenerClosing = 11112;
    static constexpr qint64 kListenerHello = 11113;
    static constexpr qint64 kListenerAnswer = 11114;
    void SetMessageBus(qv::os::MessageBus* bus);
    qint64 OnQvCom(qint64 wParam, qint64 lParam);
    // True when the listener runs and took the message.
    bool PostToListener(qint64 lParam);

    // The menu of the view tabs at a point of the tab control: Add Tab, and over the selected
    // tab the commands of its view.
    std::unique_ptr<QMenu> BuildTabMenu(const QPoint& at);

    // Customise (35001): the command bars' customise sheet; its options are kept with the bars.
    void OnCustomize();
    const CommandBarOptions& BarOptions() const { return m_BarOptions; }
    // The bars' context menu, with Customize... below the bars and panes.
    QMenu* createPopupMenu() override;

    // The running poll timer's period in milliseconds; 0 before the first activation.
    int PollPeriod() const { return m_nPollPeriodMs; }

    CommandBars& Bars() { return *m_pBars; }

    // What the windows below the program reach of the main view through the frame.
    void ShowCallView(const ViewTreeEntry& entry, int returnKind, long recNo) override;
    long MoveToAdjacentTicket(int direction) override;
    CViewDef* CurrentView() override;
    CViewRows* CurrentRows() override;
    QDockWidget* Pane(int id) const;

    static constexpr int kViewListPane = 32003;
    static constexpr int kViewActionsPane = 32002;
    static constexpr int kTaskPane = 32004;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void CreateStatusBar();
    void CreateCommandBars();
    void CreatePanes();
    void WatchViewTabs();
    void LoadLayout();
    void SaveLayout();
    void SavePlacement();
    void ShowPanels(bool show);
    void DisableUnhandled(const std::vector<MenuEntry>& entries);
    void InstallShellCommands(const std::function<void(int, std::function<void()>)>& handle);

    std::unique_ptr<CommandBars> m_pBars;
    std::set<int> m_handled; // commands this frame runs; the rest wait for their dialogs
    QLabel* m_apCountPanes[4] = {};
    int m_bActivated = 0;
    int m_bReturnEnabled = 0;
    int m_nTheme = -1; // none set until the profile's index selects one
    int m_nPaintTheme = -1;
    int m_nLunaColour = 0;
    std::string m_strSkinFile; // the loaded skin's style sheet; empty without a skin
    int m_nPollTimer = 0;
    int m_nPollPeriodMs = 0;
    int m_bNoticeBoxOpen = 0; // one of the guarded notices is on screen
    int64_t m_tLastHelpRequest = 0; // seconds since 1970 of the newest help request seen
    std::optional<std::string> m_strLockNoticeShown; // the locker whose notice was shown
    CHowDoIList m_HowDoI;
    QPointer<CBalloonPopup> m_pBalloon; // the How-Do-I balloon on screen, if any
    int m_bLockBoxOpen = 0;
    CommandBarOptions m_BarOptions;
    qv::os::MessageBus* m_pBus = nullptr; // the program's, which outlives the frame
};

extern CMainFrame* g_pMainFrame;

// The Styles folder beside the program, with a trailing separator.
std::string GetStylesFolder();

// A skin's style sheet in a styles folder and the file it came from; both empty for an index
// without a skin or a file that cannot be read.
struct SkinSheet
{
    std::string file;
    QString text;
};
SkinSheet ReadSkinSheet(const std::string& stylesFolder, int skinIndex);

// The command tables of the frame: menu 106, the old-style menu 105 and the two tool bars.
const std::vector<MenuEntry>& MainMenu106();
const std::vector<MenuEntry>& MainMenu105();
const std::vector<ToolEntry>& StandardToolbar();
const std::vector<ToolEntry>& ExternalProgramsToolbar();

// The address of one of the maker's web pages; empty when no host is set.
std::string MakerPageUrl(int id);
