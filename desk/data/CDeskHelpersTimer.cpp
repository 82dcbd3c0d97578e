// The technician's work timer, kept in the profile block.
#include "CDeskHelpers.h"
#include "Clock.h"
#include "FixedText.h"
#include "TechProfile.h"

#include <chrono>
#include <cstring>

namespace {

enum : uint8_t { kTimerOff = 0, kTimerRunning = 1, kTimerPaused = 2 };
constexpr size_t kTimerTicketLength = 6;

int32_t Now()
{
    return static_cast<int32_t>(std::chrono::system_clock::to_time_t(qv::os::CurrentClock().Now()));
}

} // namespace

int CDeskHelpers::IsWorkTimerActive()
{
    return g_pTechProfile && g_pTechProfile->nTimerState != kTimerOff ? 1 : 0;
}

int CDeskHelpers::IsWorkTimerPaused()
{
    return g_pTechProfile && g_pTechProfile->nTimerState == kTimerPaused ? 1 : 0;
}

long CDeskHelpers::GetWorkTimerStart()
{
    return g_pTechProfile ? g_pTechProfile->nTimerStart : 0;
}

long CDeskHelpers::GetWorkTimerElapsed()
{
    if (!g_pTechProfile)
        return 0;
    const TechProfile& p = *g_pTechProfile;
    // A start other than 0 marks an open interval, whose length is added to the closed ones
    // without being stored. After 60 closed seconds and a resume 30 seconds ago the result is 90.
    return p.nTimerStart != 0 ? p.nTimerSeconds + (Now() - p.nTimerStart) : p.nTimerSeconds;
}

std::string CDeskHelpers::GetWorkTimerTicket()
{
    if (!g_pTechProfile)
        return {};
    const char* ticket = g_pTechProfile->szTimerTicket;
    // The read stops after six characters even when no NUL comes first.
    return std::string(ticket, strnlen(ticket, kTimerTicketLength));
}

int CDeskHelpers::StartWorkTimer(std::string_view ticket)
{
    if (!g_pTechProfile)
        return 1;
    TechProfile& p = *g_pTechProfile;
    p.nTimerStart = Now();
    // Only a resume keeps the closed seconds. Starting a timer that is still running drops them
    // and its open interval, since the start above is already replaced.
    if (p.nTimerState != kTimerPaused)
        p.nTimerSeconds = 0;
    p.nTimerState = kTimerRunning;
    // Taken from a copy: resuming passes the stored number back in.
    qv::data::CopyField(p.szTimerTicket, std::string(ticket.substr(0, kTimerTicketLength)));
    return 1;
}

int CDeskHelpers::PauseWorkTimer()
{
    // The check also covers a missing profile, so the pointer below is not null. A second pause
    // adds nothing and gives 1 again.
    if (!IsWorkTimerActive())
        return 0;
    TechProfile& p = *g_pTechProfile;
    // A paused timer has no open interval; adding "now - 0" would add the whole epoch.
    if (p.nTimerStart != 0)
        p.nTimerSeconds += Now() - p.nTimerStart;
    p.nTimerStart = 0;
    p.nTimerState = kTimerPaused;
    return 1;
}

void CDeskHelpers::StopWorkTimer()
{
    if (!g_pTechProfile)
        return;
    TechProfile& p = *g_pTechProfile;
    // The seconds go with the state, so GetWorkTimerElapsed gives 0 after a stop, unlike after a
    // pause.
    p.nTimerState = kTimerOff;
    std::memset(p.szTimerTicket, 0, sizeof p.szTimerTicket);
    p.nTimerStart = 0;
    p.nTimerSeconds = 0;
}
