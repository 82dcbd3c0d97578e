#include "DemoDirectory.h"
#include "TechProfile.h"

#include <cstdio>

bool WriteDemoMailProfile(const char* techId, const char* author, const char* address)
{
    return EditTechProfile(techId, [&](TechProfile& mail) {
        // A mail server on this machine, if there is one, without login. No mailbox: its
        // password would be kept on the machine of whoever runs the demo.
        mail.bUseEmail = 1;
        std::snprintf(mail.szSmtpServer, sizeof mail.szSmtpServer, "localhost");
        mail.nSmtpPort = 25;
        mail.nSmtpTimeout = 10;
        std::snprintf(mail.szSenderName, sizeof mail.szSenderName, "%s", author);
        std::snprintf(mail.szSenderAddress, sizeof mail.szSenderAddress, "%s", address);
        mail.bSmtpAuth = 0;
    });
}
