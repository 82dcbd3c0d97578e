// The technician's e-mail settings as they lie in the stored technician profile, so the layout
// is fixed. Texts are zero-terminated.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct TechMailSettings
{
    int32_t bEnabled;
    char szSmtpServer[50];
    int32_t nSmtpPort;
    int32_t nSmtpTimeout; // seconds; 0 means 60
    char szAuthor[50]; // the sender's display name
    char szSenderAddress[50];
    int32_t bUseAuthentication;
    char szSmtpUser[50];
    char szSmtpPassword[50];
    char szPop3Server[50];
    int32_t nPop3Port;
    int32_t nPop3Timeout; // seconds; 0 means 60
    char szPop3User[50];
    char szPop3Password[50];
    int32_t bUseMapi; // 1: mail goes to the desktop's mail client for this run
};
#pragma pack(pop)

static_assert(sizeof(TechMailSettings) == 428);
static_assert(offsetof(TechMailSettings, szPop3Server) == 266);
static_assert(offsetof(TechMailSettings, bUseMapi) == 424);
