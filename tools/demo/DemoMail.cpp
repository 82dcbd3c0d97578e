#include "CBPROFIL.h"
#include "CViewDefFile.h"
#include "DemoDirectory.h"
#include "SystemSettings.h"
#include "ViewFiles.h"

#include <cstdio>
#include <cstring>
#include <memory>

bool WriteDemoMailProfile(const char* techId, const char* author, const char* address)
{
    EnsureTechProfile();
    // Whoever is logged in keeps their own block and view tree.
    const auto saved = std::make_unique<TechProfile>(*g_pTechProfile);
    std::unique_ptr<ViewTreeList> savedList = std::move(g_pViewList);
    char savedId[sizeof g_szCurTechID];
    std::memcpy(savedId, g_szCurTechID, sizeof savedId);

    std::snprintf(g_szCurTechID, sizeof g_szCurTechID, "%s", techId);
    // The new profile's view tree holds the standard views, written as at a first login.
    const ViewFileServices services = SetViewFileServices({});
    InstallViewFileServices();
    CBPROFIL profile;
    bool ok = profile.LoadCurrent() == 1;
    if (ok) {
        // A mail server on this machine, if there is one, without login. No mailbox: its
        // password would be kept on the machine of whoever runs the demo.
        TechProfile& mail = *g_pTechProfile;
        mail.bUseEmail = 1;
        std::snprintf(mail.szSmtpServer, sizeof mail.szSmtpServer, "localhost");
        mail.nSmtpPort = 25;
        mail.nSmtpTimeout = 10;
        std::snprintf(mail.szSenderName, sizeof mail.szSenderName, "%s", author);
        std::snprintf(mail.szSenderAddress, sizeof mail.szSenderAddress, "%s", address);
        mail.bSmtpAuth = 0;
        ok = profile.SaveCurrent() == 1;
    }

    SetViewFileServices(services);
    *g_pTechProfile = *saved;
    g_pViewList = std::move(savedList);
    std::memcpy(g_szCurTechID, savedId, sizeof savedId);
    return ok;
}
