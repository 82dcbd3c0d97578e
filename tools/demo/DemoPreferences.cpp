// Jane Doe's preferences in the demo: the profile her first login would make, with links to
// outside programs and templates of her own (her mail settings are every demo technician's).
#include "DemoDirectory.h"

#include "CBPROFIL.h"
#include "CViewDefFile.h"
#include "FixedText.h"
#include "SystemSettings.h"
#include "TechProfile.h"
#include "ViewFiles.h"

#include <cstring>
#include <functional>

namespace {

using qv::data::CopyField;

void SetDemoPreferences(TechProfile& p)
{
    ExternalProgram& user = p.aExternal[1];
    CopyField(user.szCommand, "/usr/bin/xdg-email");
    CopyField(user.szMenuText, "Write to the user");
    CopyField(p.aszExternalParams[1], "%User.EmailAddress%");
    ExternalProgram& equipment = p.aExternal[4];
    CopyField(equipment.szCommand, "/usr/bin/xdg-open");
    CopyField(equipment.szMenuText, "Maker's support page");
    CopyField(p.aszExternalParams[4], "https://%Equipment.Maker%");
    CopyField(p.szWebBrowser, "/usr/bin/xdg-open");

    CopyField(p.szPrintTicket, "Ticket for the user.TPT");
    CopyField(p.aszEmailTemplates[1], "Ticket closed.TES");
    // Recently chosen templates, which the ticket dialog's template pop-ups offer.
    CopyField(p.aszRecent2[0], "TICKET.TPT");
    CopyField(p.aszRecent1[0], "Ticket closed.TES");
}

} // namespace

bool EditTechProfile(const char* techId, const std::function<void(TechProfile&)>& edit)
{
    // The run's own technician, profile and view tree stay as they were.
    EnsureTechProfile();
    const TechProfile saved = *g_pTechProfile;
    char savedId[sizeof g_szCurTechID];
    std::memcpy(savedId, g_szCurTechID, sizeof savedId);
    std::unique_ptr<ViewTreeList> savedTree = std::move(g_pViewList);
    // A new profile's view tree holds the standard views, written as at a first login.
    const ViewFileServices services = SetViewFileServices({});
    InstallViewFileServices();
    std::snprintf(g_szCurTechID, sizeof g_szCurTechID, "%s", techId);
    CBPROFIL profile;
    profile.BuildPaths();
    bool ok = profile.LoadCurrent() == 1;
    if (ok) {
        edit(*g_pTechProfile);
        ok = profile.SaveCurrent() == 1;
    }

    FreeViewTreeEntries();
    SetViewFileServices(services);
    g_pViewList = std::move(savedTree);
    std::memcpy(g_szCurTechID, savedId, sizeof savedId);
    *g_pTechProfile = saved;
    return ok;
}

bool WriteDemoPreferences()
{
    return EditTechProfile("JD", SetDemoPreferences);
}
