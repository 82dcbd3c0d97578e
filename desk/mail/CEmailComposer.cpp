/*
 * Turns a stored or supplied text template and the records of one ticket into a MailMessage,
 * filled through a CMailSession. ComposeFromTemplate copies the records, points the global
 * g_MergeRecords at the copies and then walks the template line by line: lines starting with "~"
 * set recipients or subject, the others pass through MergeFields into the body. Because the global
 * is shared state, it is saved beforehand and put back when the composition ends. A recipient
 * without an address leaves a negative code in m_nLastError, which ComposerErrorText turns into
 * words.
 */
#include "CEmailComposer.h"

#include "CMailSession.h"
#include "CPrintViewDlg.h"
#include "Cp1252.h"
#include "DeskPaths.h"
#include "FieldCaptions.h"
#include "MessageBox.h"
#include "TechProfile.h"

#include <QFileInfo>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

// The head codes of the technician roles, in role order.
const char* const kRoleCodes[]
    = {nullptr, "%TECH_ASSIGNED%", "%TECH_IN%", "%TECH_OUT%", "%TECH_XFER%"};
// Parallel to kRoleCodes and indexed by the same role number; slot 0 is a filler because the roles
// start at 1.
const int kRoleErrors[] = {0, kComposerMissingAssignedEmail, kComposerMissingEnteredByEmail,
                           kComposerMissingResolvedByEmail, kComposerMissingTransferredByEmail};

// A placeholder's name is a field id only when it is all digits.
bool IsFieldNumber(const std::string& name)
{
    // "%%" yields an empty name, which must not count as a number: std::stoi in MergeField throws
    // on an empty string.
    if (name.empty())
        return false;
    for (char c : name)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The value of a head line: what follows "~n" and one more character.
std::string HeadValue(const std::string& line)
{
    // The size test also guards substr, which throws when a line such as "~" is shorter than three
    // characters. "~4 Hello" gives "Hello", "~4" gives an empty value.
    return line.size() > 3 ? line.substr(3) : std::string();
}

// The logged-in technician's mail block, or null before a profile is loaded.
const TechProfile* SenderProfile()
{
    return g_pTechProfile;
}

} // namespace

// A code outside the known ones, 0 included, gives an empty text. The user codes are a range, so
// -11 down to -16 share one sentence.
std::string ComposerErrorText(int code, int offerFix)
{
    std::string text;
    if (code == kComposerMissingTicket)
        text = "Reason: Missing ticket.";
    else if (code <= kComposerMissingUser && code >= -16)
        text = "Reason: Missing user.";
    else if (code == kComposerMissingUserEmail)
        text = "Reason: Missing User email address.";
    else if (code == kComposerMissingAssignedEmail)
        text = "Reason: Missing Technician assigned email address.";
    else if (code == kComposerMissingEnteredByEmail)
        text = "Reason: Missing Technician entered by email address.";
    else if (code == kComposerMissingResolvedByEmail)
        text = "Reason: Missing Technician resolved by email address.";
    else if (code == kComposerMissingTransferredByEmail)
        text = "Reason: Missing Technician transfered by email address.";
    else if (code == kComposerMissingEmail)
        text = "Reason: Missing email address.";
    if (offerFix == 1 && IsCorrectableComposerError(code))
        text += "\n\nWould you like to correct this?";
    return text;
}

bool IsCorrectableComposerError(int code)
{
    return code == kComposerMissingUserEmail || code == kComposerMissingAssignedEmail
        || code == kComposerMissingEnteredByEmail || code == kComposerMissingResolvedByEmail
        || code == kComposerMissingTransferredByEmail;
}

// The text is cleared first and again after a failed read, so a result of 0 goes with an empty
// text, not with half a template.
int ReadTemplateFile(const std::string& name, std::string& text)
{
    text.clear();
    if (!CheckStoredFileName(name))
        return 0;
    const std::string path = HostDataPath("REPORTS\\" + name);
    if (name.empty() || !QFileInfo(QString::fromStdString(path)).isFile()) {
        char message[600];
        std::snprintf(message, sizeof message, "Unable to find template %s", path.c_str());
        AfxMessageBox(qv::os::FromCp1252(message));
        return 0;
    }
    // Binary mode keeps the bytes as stored, carriage returns included; ComposeFromTemplate strips
    // them from head lines itself.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return 0;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        text.clear();
        return 0;
    }
    return 1;
}

CEmailComposer::CEmailComposer() = default;

CEmailComposer::~CEmailComposer()
{
    RestoreFieldSources();
}

// Fills records owned by the composer and makes them the current merge sources. The old sources
// are saved first, so a second call without RestoreFieldSources in between would save this
// composer's own pointers as the ones to go back to.
void CEmailComposer::SetRecords(const CTicketRecord* ticket, const CUserRecord* user,
                                const CLocationRecord* location, const CTechnicianRecord* enteredBy,
                                const CTechnicianRecord* resolvedBy,
                                const CTechnicianRecord* assigned,
                                const CTechnicianRecord* transferredBy)
{
    m_SavedSources = g_MergeRecords;
    m_bSourcesSet = true;
    if (ticket) {
        m_pTicket = std::make_unique<CTicketRecord>();
        CPrintViewDlg::FillTicketBuffer(*m_pTicket, *ticket);
    }
    if (user) {
        m_pUser = std::make_unique<CUserRecord>();
        CPrintViewDlg::FillUserBuffer(*m_pUser, *user);
    }
    if (location) {
        m_pLocation = std::make_unique<CLocationRecord>();
        CPrintViewDlg::FillLocationBuffer(*m_pLocation, *location);
    }
    // Puts the technicians into role order, which differs from the parameter order: assigned is
    // role 1 but comes third among the technician arguments.
    const CTechnicianRecord* const byRole[]
        = {nullptr, assigned, enteredBy, resolvedBy, transferredBy};
    for (int role = RoleAssigned; role <= RoleTransferredBy; ++role)
        if (byRole[role]) {
            m_apTechs[role] = std::make_unique<CTechnicianRecord>();
            CPrintViewDlg::FillTechnicianBuffer(*m_apTechs[role], *byRole[role]);
        }
    // A record that was not passed sets its pointer to null here, so values of an earlier source
    // cannot slip into this message. pTechnician waits for SelectTechnicianRole.
    g_MergeRecords.pTicket = m_pTicket.get();
    g_MergeRecords.pUser = m_pUser.get();
    g_MergeRecords.pLocation = m_pLocation.get();
}

// The global goes back before the records are freed; the other way round it would point at deleted
// records for a while. The flag makes repeated calls harmless, as the destructor may run after a
// composition has already restored.
void CEmailComposer::RestoreFieldSources()
{
    if (m_bSourcesSet) {
        g_MergeRecords = m_SavedSources;
        m_bSourcesSet = false;
    }
    m_pTicket.reset();
    m_pUser.reset();
    m_pLocation.reset();
    for (auto& tech : m_apTechs)
        tech.reset();
}

// Makes one role's technician the current one, or null when that role has no record. The choice
// lasts until the next selection or restore. The role must be a valid index of m_apTechs.
void CEmailComposer::SelectTechnicianRole(int role)
{
    g_MergeRecords.pTechnician = m_apTechs[static_cast<size_t>(role)].get();
}

// A successful call returns at least one character, which is why the caller may look at line[0]
// unchecked. "a\r\nb" gives "a\r\n" and then "b"; a last line without a line feed is still
// returned.
bool CEmailComposer::ReadLine(std::string& line)
{
    if (m_nPosition >= m_strTemplate.size())
        return false;
    const size_t end = m_strTemplate.find('\n', m_nPosition);
    const size_t next = end == std::string::npos ? m_strTemplate.size() : end + 1;
    line = m_strTemplate.substr(m_nPosition, next - m_nPosition);
    m_nPosition = next;
    return true;
}

// Expects digits only, as IsFieldNumber ensures. The length limit also keeps std::stoi within
// range.
std::string CEmailComposer::MergeField(const std::string& name)
{
    if (name.size() >= 100)
        return {};
    // Past the field ids there is nothing to show; the catalogue compares ids as 16-bit
    // numbers, so a larger one must not reach it.
    if (name.size() > 4)
        return {};
    int n = std::stoi(name);
    // Each role has a block of ten ids that is folded back onto 1300-1309. For 1325, role is 25 /
    // 10 + 1 = 3 (resolved by) and n becomes 1325 - 20 = 1305; 1336 selects role 4 and becomes
    // 1306, which is then mapped to 1311.
    if (n >= 1300 && n <= 1339) {
        const int role = (n - 1300) / 10 + 1;
        SelectTechnicianRole(role);
        n -= (role - 1) * 10;
    }
    // The technician's comment, pager and e-mail address lie past the ids of the field table.
    if (n == 1306)
        n = 1311;
    else if (n == 1307)
        n = 1313;
    else if (n == 1308)
        n = 1315;
    return GetFieldCaption(n, 0);
}

std::string CEmailComposer::MergeFields(const std::string& line)
{
    std::string out;
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        // A placeholder ends on its own line; a "%" without a partner there is plain text.
        const size_t close = line.find_first_of("%\r\n", i + 1);
        if (close == std::string::npos || line[close] != '%') {
            out += '%';
            ++i;
            continue;
        }
        // The name is the text between the two signs. Only a number is looked up; a name such as
        // "%USER%" is copied back with both signs.
        const std::string name = line.substr(i + 1, close - i - 1);
        if (IsFieldNumber(name))
            out += MergeField(name);
        else
            out += '%' + name + '%';
        i = close + 1;
    }
    return out;
}

// Compares the whole value with the known codes, so surrounding text or blanks make it an ordinary
// address, returned unchanged with code 0.
std::string CEmailComposer::ResolveRecipient(const std::string& value, int& code)
{
    code = 0;
    std::string address;
    if (value == "%USER%") {
        address = GetFieldCaption(1215, 0);
        if (address.empty())
            code = kComposerMissingUserEmail;
        return address;
    }
    // The sender's own address counts only when the profile does not use the default e-mail;
    // otherwise the result is empty with kComposerMissingEmail.
    if (value == "%TECHSENDING%") {
        const TechProfile* profile = SenderProfile();
        if (profile && !profile->bUseDefaultEmail)
            address = profile->szSenderAddress;
        if (address.empty())
            code = kComposerMissingEmail;
        return address;
    }
    // Starts at RoleAssigned because kRoleCodes[0] is null and a std::string must not be compared
    // with a null pointer.
    for (int role = RoleAssigned; role <= RoleTransferredBy; ++role)
        if (value == kRoleCodes[role]) {
            SelectTechnicianRole(role);
            if (m_apTechs[static_cast<size_t>(role)])
                address = m_apTechs[static_cast<size_t>(role)]->strEMailAddr;
            if (address.empty())
                code = kRoleErrors[role];
            return address;
        }
    return value;
}

// Strict decides what a missing recipient does: strict stops at once and keeps the exact code,
// otherwise the rest of the template is still merged and 1 is returned with the code left in
// m_nLastError.
int CEmailComposer::ComposeFromTemplate(CMailSession& session, const std::string& templateName,
                                        MailMessage& message, const CTicketRecord* ticket,
                                        const CUserRecord* user, const CLocationRecord* location,
                                        const CTechnicianRecord* enteredBy,
                                        const CTechnicianRecord* resolvedBy,
                                        const CTechnicianRecord* assigned,
                                        const CTechnicianRecord* transferredBy,
                                        const std::string& templateText, int strict)
{
    m_nLastError = 0;
    RestoreFieldSources();
    // The value sources point back at what they were however the composition ends.
    struct Restore
    {
        CEmailComposer& composer;
        ~Restore()
        {
            composer.RestoreFieldSources();
            composer.m_strTemplate.clear();
        }
    } restore {*this};
    // Runs after the guard exists, so an exception from here on also puts the sources back.
    SetRecords(ticket, user, location, enteredBy, resolvedBy, assigned, transferredBy);

    if (!templateText.empty())
        m_strTemplate = templateText;
    else
        ReadTemplateFile(templateName, m_strTemplate);
    m_nPosition = 0;

    const TechProfile* profile = SenderProfile();
    if (profile && !profile->bUseDefaultEmail) {
        session.SetMsgSenderName(message, profile->szSenderName);
        session.SetMsgSenderAddress(message, profile->szSenderAddress);
    }

    std::string body;
    std::string line;
    while (ReadLine(line)) {
        if (line[0] != '~') {
            body += MergeFields(line);
            continue;
        }
        // A head line, wherever it stands; it never reaches the body.
        if (const size_t cr = line.find('\r'); cr != std::string::npos)
            line.erase(cr, 1);
        // With its line end still attached, "%USER%" would not equal the code in ResolveRecipient,
        // and the subject would carry a line break.
        if (const size_t lf = line.find('\n'); lf != std::string::npos)
            line.erase(lf, 1);
        // A lone "~" has no kind; it matches no branch and is dropped.
        const char kind = line.size() > 1 ? line[1] : '\0';
        const std::string value = HeadValue(line);
        if (kind == '1') {
            if (value.empty())
                continue;
            int code = 0;
            const std::string address = ResolveRecipient(value, code);
            if (!address.empty())
                session.SetMsgTo(message, address);
            if (code) {
                if (strict) {
                    m_nLastError = code;
                    break;
                }
                // The lenient mode reduces every recipient code to the general one, so -20 for the
                // user becomes -70, which is not correctable.
                m_nLastError = kComposerMissingEmail;
            }
        } else if (kind == '2' || kind == '3') {
            // Copy recipients are passed on as written, without ResolveRecipient; values of three
            // characters or fewer are ignored.
            if (value.size() > 3) {
                if (kind == '2')
                    session.SetMsgCc(message, value);
                else
                    session.SetMsgBcc(message, value);
            }
        } else if (kind == '4') {
            if (!value.empty())
                session.SetMsgSubject(message, MergeFields(value));
        }
    }

    // Setters called before the failing line have already changed the message, so after 0 the
    // caller holds a partly filled one.
    if (strict && m_nLastError)
        return 0;
    session.SetMsgBody(message, body);
    return 1;
}
