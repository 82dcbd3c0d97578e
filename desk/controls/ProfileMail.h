// The technician's mail settings as the profile holds them, and the sessions configured from
// them: every window that sends or reads mail, and the preferences page that tries the settings.
#pragma once

#include "TechMailSettings.h"

#include <functional>

class CMailSession;

// The technician's mail settings, which the profile holds from its use-e-mail flag on.
TechMailSettings& ProfileMailSettings();
// True when e-mail is switched on for the system and for the technician.
bool IsMailEnabled();
// Configures `session` from the profile; then lets a site hook (trusted authorities) adjust it.
int ConfigureMailSession(CMailSession& session);
// Tests install the certificate of their own servers here; empty removes it.
void SetMailSessionHook(std::function<void(CMailSession&)> hook);
// The hook alone, for a session configured from other values than the profile's.
void ApplyMailSessionHook(CMailSession& session);
