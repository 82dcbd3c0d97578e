/*
 * Reads mail settings in place from the technician's profile and passes every session configured
 * here through one optional, process-wide hook.
 */
#include "ProfileMail.h"

#include "CMailSession.h"
#include "SystemSettings.h"
#include "TechProfile.h"

#include <cstddef>

namespace {

std::function<void(CMailSession&)>& SessionHook()
{
    static std::function<void(CMailSession&)> hook;
    return hook;
}

// The profile's mail block starts at its use-e-mail flag and has the settings' layout.
static_assert(offsetof(TechProfile, bUseDefaultEmail) - offsetof(TechProfile, bUseEmail)
              == offsetof(TechMailSettings, bUseMapi));

} // namespace

TechMailSettings& ProfileMailSettings()
{
    EnsureTechProfile();
    // The reference points into the profile itself, so writing through it changes the profile.
    return *reinterpret_cast<TechMailSettings*>(&g_pTechProfile->bUseEmail);
}

bool IsMailEnabled()
{
    return g_SystemSettings.bUseEmail != 0 && ProfileMailSettings().bEnabled == 1;
}

int ConfigureMailSession(CMailSession& session)
{
    // The hook runs after the profile's values are set, so its changes win; the result is still
    // that of the profile step.
    const int ok = session.ConfigureFromProfile(ProfileMailSettings());
    if (SessionHook())
        SessionHook()(session);
    return ok;
}

void SetMailSessionHook(std::function<void(CMailSession&)> hook)
{
    SessionHook() = std::move(hook);
}

void ApplyMailSessionHook(CMailSession& session)
{
    if (SessionHook())
        SessionHook()(session);
}
