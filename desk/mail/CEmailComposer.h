// The template mail merge: an e-mail template and the records of one ticket become a message.
// The template's head lines give the recipients and the subject; every %n% placeholder of the
// subject and the body is replaced by the text of field n. Texts are Windows-1252 bytes.
#pragma once

#include "CBLoc.h"
#include "CBTech.h"
#include "CBTick.h"
#include "CBUser.h"
#include "CDeskHelpers.h"
#include "MergeRecords.h"

#include <array>
#include <memory>
#include <string>

class CMailSession;
struct MailMessage;

// The reasons a composition leaves in its last error.
inline constexpr int kComposerMissingTicket = -10;
inline constexpr int kComposerMissingUser = -11; // -11 to -16
inline constexpr int kComposerMissingUserEmail = -20;
inline constexpr int kComposerMissingAssignedEmail = -30;
inline constexpr int kComposerMissingEnteredByEmail = -40;
inline constexpr int kComposerMissingResolvedByEmail = -50;
inline constexpr int kComposerMissingTransferredByEmail = -60;
inline constexpr int kComposerMissingEmail = -70;

// The reason text of a code; with offerFix 1 a correctable one asks whether to correct it.
std::string ComposerErrorText(int code, int offerFix);
// True for the codes the technician can correct by editing a record (-20 to -60).
bool IsCorrectableComposerError(int code);
// The file REPORTS\<name> of the data directory, whole; 0 after "Unable to find template %s"
// when it does not exist, 0 without a box when it cannot be read.
int ReadTemplateFile(const std::string& name, std::string& text);

class CEmailComposer : public CDeskHelpers
{
public:
    // The technician roles, as the head codes and the body ids 1300-1339 select them.
    enum Role { RoleAssigned = 1, RoleEnteredBy, RoleResolvedBy, RoleTransferredBy };

    CEmailComposer();
    ~CEmailComposer() override;
    CEmailComposer(const CEmailComposer&) = delete;
    CEmailComposer& operator=(const CEmailComposer&) = delete;

    // Fills `message` through the session's setters. Any record may be null; the technicians
    // come as entered by, resolved by, assigned, transferred by. A non-empty templateText is the
    // template, else REPORTS\<templateName> is read. 1, or 0 in strict mode when a recipient
    // could not be resolved (the body is then not set).
    int ComposeFromTemplate(CMailSession& session, const std::string& templateName,
                            MailMessage& message, const CTicketRecord* ticket,
                            const CUserRecord* user, const CLocationRecord* location,
                            const CTechnicianRecord* enteredBy, const CTechnicianRecord* resolvedBy,
                            const CTechnicianRecord* assigned,
                            const CTechnicianRecord* transferredBy, const std::string& templateText,
                            int strict);

    int GetLastError() const { return m_nLastError; }
    std::string GetLastErrorText() const { return ComposerErrorText(m_nLastError, 0); }

    // A line's placeholders replaced by their field texts.
    std::string MergeFields(const std::string& line);

private:
    void SetRecords(const CTicketRecord* ticket, const CUserRecord* user,
                    const CLocationRecord* location, const CTechnicianRecord* enteredBy,
                    const CTechnicianRecord* resolvedBy, const CTechnicianRecord* assigned,
                    const CTechnicianRecord* transferredBy);
    void RestoreFieldSources();
    void SelectTechnicianRole(int role);
    // The next line up to and including its line feed; false at the end of the text.
    bool ReadLine(std::string& line);
    std::string MergeField(const std::string& name);
    // The address a To value stands for; sets the code of a recipient that resolved to nothing.
    std::string ResolveRecipient(const std::string& value, int& code);

    std::string m_strTemplate;
    size_t m_nPosition = 0;
    std::unique_ptr<CTicketRecord> m_pTicket;
    std::unique_ptr<CUserRecord> m_pUser;
    std::unique_ptr<CLocationRecord> m_pLocation;
    std::array<std::unique_ptr<CTechnicianRecord>, 5> m_apTechs; // by role, 0 unused
    MergeRecords m_SavedSources;
    bool m_bSourcesSet = false;
    int m_nLastError = 0;
};
