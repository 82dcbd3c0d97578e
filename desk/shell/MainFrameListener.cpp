// The main frame's exchange with the listener program over the message bus, and the menu of
// the view tabs.
#include "CDeskApp.h"
#include "CMainFrame.h"
#include "CProcessWindowFinder.h"
#include "CQvdeskView.h"
#include "CViewTabCtrl.h"
#include "MessageBus.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>

namespace {

constexpr char kListenerProgram[] = "qvlisten.exe";

} // namespace

// The handler captures this frame, so it is taken off the old bus before the pointer changes.
// Passing null just detaches the frame. The bus is not owned here.
void CMainFrame::SetMessageBus(qv::os::MessageBus* bus)
{
    if (m_pBus)
        m_pBus->On(QvComMessage(), nullptr);
    m_pBus = bus;
    if (m_pBus)
        m_pBus->On(QvComMessage(),
                   [this](qint64 wParam, qint64 lParam) { return OnQvCom(wParam, lParam); });
}

qint64 CMainFrame::OnQvCom(qint64, qint64 lParam)
{
    // Only the hello gets an answer; other messages are acknowledged with 1 and otherwise ignored.
    if (lParam == kListenerHello)
        PostToListener(kListenerAnswer);
    return 1;
}

bool CMainFrame::PostToListener(qint64 lParam)
{
    if (!m_pBus)
        return false;
    CProcessWindowFinder finder(*m_pBus);
    const qint64 listener = finder.FindWindowByExe(kListenerProgram);
    // A window of 0 means no listener was found. False therefore covers a missing bus, a missing
    // listener and a failed post alike.
    return listener != 0 && m_pBus->PostTo(listener, QvComMessage(), 0, lParam);
}

std::unique_ptr<QMenu> CMainFrame::BuildTabMenu(const QPoint& at)
{
    CViewTabCtrl* tabs = g_pMainView ? g_pMainView->Tabs() : nullptr;
    if (!tabs)
        return nullptr;
    // Has to run before the entries are made, because each one copies its enabled state from the
    // shared action.
    m_pBars->UpdateCommands();
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName(QStringLiteral("TabMenu"));
    const auto item = [this, &menu](int id, const char* text) {
        QAction* action = menu->addAction(QString::fromLatin1(text));
        action->setData(id);
        // The shared command's state: a command the frame refuses is offered disabled.
        action->setEnabled(m_pBars->Action(id)->isEnabled());
        connect(action, &QAction::triggered, this, [this, id] { m_pBars->Action(id)->trigger(); });
        return action;
    };
    // Offered wherever the click lands, even beside the tabs, and marked as the menu's default.
    menu->setDefaultAction(item(10355, "Add Tab"));
    const int over = tabs->tabAt(at);
    // The remaining commands act on the current tab, so they appear only when the click was on
    // that one. tabAt gives -1 outside the tabs.
    if (over >= 0 && over == tabs->currentIndex()) {
        item(10357, "Remove Tab");
        menu->addSeparator();
        item(10020, "Print View");
        item(10040, "Graph View");
        menu->addSeparator();
        item(32816, "Edit View");
        item(10359, "Select View for this Tab");
        item(32822, "Refresh View");
    }
    return menu;
}

void CMainFrame::WatchViewTabs()
{
    if (g_pMainView && g_pMainView->Tabs())
        g_pMainView->Tabs()->installEventFilter(this);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    CViewTabCtrl* tabs = g_pMainView ? g_pMainView->Tabs() : nullptr;
    // A right-button release over the tabs is consumed even if no menu could be built; everything
    // else goes on to the base class. The menu is built from the position within the tab control
    // but shown at the screen position.
    if (tabs && watched == tabs && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            if (std::unique_ptr<QMenu> menu = BuildTabMenu(mouse->position().toPoint()))
                menu->exec(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
