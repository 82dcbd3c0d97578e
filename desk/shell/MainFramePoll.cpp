// The main frame's poll of the counter table and the data directory's notice files.
#include "CBSync.h"
#include "CDeskApp.h"
#include "CMainFrame.h"
#include "CQvdeskView.h"
#include "CNewsBoardDlg.h"
#include "CSettingsFile.h"
#include "Cp1252.h"
#include "DeskPaths.h"
#include "FixedText.h"
#include "MessageBox.h"
#include "Paths.h"
#include "SystemSettings.h"
#include "TechProfile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTimerEvent>

namespace {

constexpr int kDefaultPollSeconds = 60;

// Compares fresh sums with the last seen ones, stores them and tells whether a selected one rose.
bool NoteSums(int high, int low, uint16_t& lastHigh, uint16_t& lastLow, bool highBit, bool lowBit)
{
    const bool rose = (highBit && high > lastHigh) || (lowBit && low > lastLow);
    lastHigh = static_cast<uint16_t>(high);
    lastLow = static_cast<uint16_t>(low);
    return rose;
}

} // namespace

void CMainFrame::RestartPollTimer(int fromTimer)
{
    if (fromTimer == 0) {
        PollNotifications(1);
        // An interval of 0 would poll without pause; it means the default.
        const int seconds = g_pTechProfile && g_pTechProfile->wPollSeconds != 0
            ? g_pTechProfile->wPollSeconds
            : kDefaultPollSeconds;
        if (m_nPollTimer)
            killTimer(m_nPollTimer);
        m_nPollPeriodMs = seconds * 1000;
        m_nPollTimer = startTimer(m_nPollPeriodMs);
    } else {
        PollNotifications(0);
    }
    UpdateStatusPanes();
}

void CMainFrame::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_nPollTimer && m_nPollTimer != 0)
        RestartPollTimer(1);
    else
        QMainWindow::timerEvent(event);
}

void CMainFrame::PollNotifications(int silent)
{
    if (!g_bLoggedIn) {
        AfxMessageBox(QStringLiteral("Valid ID not found"), MB_ICONERROR);
        return;
    }
    CBSync& sync = g_CBSync();
    const std::string techId = g_szCurTechID;

    // The closing notice is shown once for each lock, never stacked while its box is open.
    if (sync.FilesLocked()) {
        std::string locker;
        sync.GetLockerID(locker);
        if (!m_bLockBoxOpen && m_strLockNoticeShown != locker) {
            m_strLockNoticeShown = locker;
            m_bLockBoxOpen = 1;
            AfxMessageBox(QStringLiteral("Supervisor %1 is closing down Quorvane. Please exit")
                              .arg(qv::os::FromCp1252(locker)),
                          MB_OK);
            m_bLockBoxOpen = 0;
        }
    } else {
        m_strLockNoticeShown.reset();
    }

    if (sync.IsHeaderUpdated(techId) == 1) {
        g_SettingsFile().Read();
        sync.SetHeaderUpdated(techId, 0);
    }

    const SystemSettings& settings = g_SystemSettings;
    const bool helpRequests = settings.cUserCanFileTickets == 'Y'
        && FixedText(settings.achHelpRequestTech) == techId && CheckHelpRequests() == 1;

    bool rose = false;
    if (g_pTechProfile) {
        TechProfile& p = *g_pTechProfile;
        int high = 0, low = 0;
        sync.GetTechPrioSums(techId, high, low);
        rose |= NoteSums(high, low, p.awLastSums[2], p.awLastSums[3], p.bAlertBits & 1,
                         p.bAlertBits & 2);
        sync.GetDeptPrioSums(g_szCurDept, high, low);
        rose |= NoteSums(high, low, p.awLastSums[0], p.awLastSums[1], p.bDeptAlertBits & 1,
                         p.bDeptAlertBits & 2);
        sync.GetUnassignedPrioSums(high, low);
        rose |= NoteSums(high, low, p.awLastSums[4], p.awLastSums[5], p.bAlertBits & 4,
                         p.bAlertBits & 8);

        if (rose && !silent) {
            if (p.bWantBeep == 1)
                for (int i = 0; i < 3; ++i)
                    MessageBeep(MB_OK);
            if (p.bWantMessage == 1 && !m_bNoticeBoxOpen) {
                m_bNoticeBoxOpen = 1;
                AfxMessageBox(QStringLiteral("New tickets on file"), MB_ICONINFORMATION);
                m_bNoticeBoxOpen = 0;
            }
        }
    }

    // Elapsed times and due bars follow the clock: they are drawn afresh at every poll.
    if (g_pMainView)
        g_pMainView->DataSource().RefreshTimeColumns();
    if (silent)
        return;
    if (helpRequests && !m_bNoticeBoxOpen) {
        m_bNoticeBoxOpen = 1;
        AfxMessageBox(QStringLiteral("New help requests found!"), MB_OK);
        m_bNoticeBoxOpen = 0;
    }
    // The board stores the new time before it shows, so a later tick does not show it again.
    CNewsBoardDlg news(this);
    if (news.HasNewNews() == 1)
        news.DoModal();
}

int CMainFrame::CheckHelpRequests()
{
    const std::string folder = qv::os::HostPath(FixedText(g_SystemSettings.szHelpRequestDir));
    const auto found = folder.empty() ? std::nullopt : qv::os::FindExisting(folder);
    if (!found)
        return 0;
    int result = 0;
    const QDir dir(QString::fromStdString(found->string()), QStringLiteral("*.HMR"), QDir::NoSort,
                   QDir::Files);
    for (const QFileInfo& file : dir.entryInfoList()) {
        // The time the request was written; creation times are not kept by every file system.
        const int64_t written = file.lastModified().toSecsSinceEpoch();
        if (written > m_tLastHelpRequest) {
            m_tLastHelpRequest = written;
            result = 1;
        }
    }
    return result;
}
