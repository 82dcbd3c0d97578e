// E-mail templates from the command line: a template loaded and saved as the template editor
// does, and a ticket's e-mail merged from a template as the desk composes it.
#include "CBLoc.h"
#include "CBPROFIL.h"
#include "CBTech.h"
#include "CBTick.h"
#include "CBUser.h"
#include "CEmailComposer.h"
#include "CMailSession.h"
#include "Commands.h"
#include "DeskPaths.h"
#include "TechProfile.h"
#include "TemplateFile.h"
#include "UiHost.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Boxes go to standard error (or nowhere) and are answered OK; there is nobody to ask.
class ConsoleUiHost final : public qv::ui::UiHost
{
public:
    explicit ConsoleUiHost(bool quiet) : m_bQuiet(quiet) { }
    int MessageBox(QWidget*, const QString& text, const QString& caption, unsigned) override
    {
        if (!m_bQuiet)
            std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(),
                         text.toLocal8Bit().constData());
        return 1;
    }
    void Beep(unsigned) override { }
    QString GetOpenFileName(QWidget*, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    QString GetSaveFileName(QWidget*, const QString&, const QString&, const QString&) override
    {
        return {};
    }

private:
    bool m_bQuiet;
};

bool ReadWhole(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The new file is written beside the old one and renamed over it, so a failed write leaves the
// old one.
bool WriteWhole(const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size()))
            || !out.flush()) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool TakeSwitch(Args& args, const std::string& name)
{
    for (auto it = args.begin(); it != args.end(); ++it)
        if (*it == name) {
            args.erase(it);
            return true;
        }
    return false;
}

bool TakeOption(Args& args, const std::string& name, std::string& value, bool& missing)
{
    for (auto it = args.begin(); it != args.end(); ++it)
        if (*it == name) {
            missing = it + 1 == args.end();
            if (!missing)
                value = *(it + 1);
            args.erase(it, missing ? it + 1 : it + 2);
            return true;
        }
    return false;
}

// A technician of the ticket, or null when the field is empty or names nobody.
const CTechnicianRecord* LoadTech(const std::string& id, CTechnicianRecord& record)
{
    return !id.empty() && g_CBTech().FindAndLoad(id, record) == 1 ? &record : nullptr;
}

void PrintLine(const char* name, const std::string& value)
{
    std::printf("%s: %s\n", name, value.c_str());
}

} // namespace

// qvtool tes-resave IN OUT: the template loaded and saved as the editor does, the old format
// converted without its box.
int TesResave(const Args& args)
{
    if (args.size() != 2)
        return Usage("tes-resave IN OUT");
    std::string text;
    if (!ReadWhole(args[0], text)) {
        std::fprintf(stderr, "qvtool: cannot read %s\n", args[0].c_str());
        return 1;
    }
    ConsoleUiHost host(true);
    qv::ui::ScopedUiHost scope(host);
    TEMPLATE_HEADER header;
    ConvertTemplateOnLoad(text, header);
    ConvertTemplateOnSave(text, header);
    if (!WriteWhole(args[1], text)) {
        std::fprintf(stderr, "qvtool: cannot write %s\n", args[1].c_str());
        return 1;
    }
    return 0;
}

// qvtool mail-merge DIR TICKETNR TEMPLATE [--tech ID] [--strict]: the ticket's e-mail composed
// from REPORTS\TEMPLATE and printed; exit code 1 when a strict composition fails.
int MailMerge(const Args& input)
{
    const char* usage = "mail-merge DIR TICKETNR TEMPLATE [--tech ID] [--strict]";
    Args args = input;
    const bool strict = TakeSwitch(args, "--strict");
    std::string techId;
    bool missing = false;
    TakeOption(args, "--tech", techId, missing);
    if (missing || args.size() != 3)
        return Usage(usage);
    if (!UseDataDirectory(args[0]) || !ReadSettings())
        return 1;
    ConsoleUiHost host(false);
    qv::ui::ScopedUiHost scope(host);

    CTicketRecord ticket;
    if (g_CBTick().FindNumber(args[1]) != 1
        || g_CBTick().LoadRecord(g_CBTick().GetRecNo(), ticket) != 1) {
        std::fprintf(stderr, "qvtool: no ticket %s\n", args[1].c_str());
        return 1;
    }
    CUserRecord user;
    const bool hasUser = g_CBUser().FindAndLoad(ticket.strUserName, user) == 1;
    CLocationRecord location;
    const bool hasLocation = g_CBLoc().FindAndLoad(ticket.strLocation, location) == 1;
    CTechnicianRecord enteredBy, resolvedBy, assigned, transferredBy;
    const CTechnicianRecord* pEnteredBy = LoadTech(ticket.strTakenBy, enteredBy);
    const CTechnicianRecord* pResolvedBy = LoadTech(ticket.strResolvedBy, resolvedBy);
    const CTechnicianRecord* pAssigned = LoadTech(ticket.strAssignTo, assigned);
    const CTechnicianRecord* pTransferredBy = LoadTech(ticket.strXferFrom, transferredBy);

    // The sender: the technician's mail settings, or his name and address when he has none.
    EnsureTechProfile();
    std::memset(g_pTechProfile, 0, sizeof *g_pTechProfile);
    if (!techId.empty()) {
        CTechnicianRecord sender;
        if (g_CBTech().FindAndLoad(techId, sender) != 1) {
            std::fprintf(stderr, "qvtool: no technician %s\n", techId.c_str());
            return 1;
        }
        CBPROFIL profiles;
        const bool hasProfiles = std::filesystem::exists(HostDataPath("CBPROFIL.DBF"));
        if (!hasProfiles || !profiles.Load(techId)) {
            std::memset(g_pTechProfile, 0, sizeof *g_pTechProfile);
            std::snprintf(g_pTechProfile->szSenderName, sizeof g_pTechProfile->szSenderName, "%s",
                          sender.strName.c_str());
            std::snprintf(g_pTechProfile->szSenderAddress, sizeof g_pTechProfile->szSenderAddress,
                          "%s", sender.strEMailAddr.c_str());
        }
        profiles.Close();
    }

    CMailSession session;
    CEmailComposer composer;
    MailMessage msg;
    const int result
        = composer.ComposeFromTemplate(session, args[2], msg, &ticket, hasUser ? &user : nullptr,
                                       hasLocation ? &location : nullptr, pEnteredBy, pResolvedBy,
                                       pAssigned, pTransferredBy, "", strict ? 1 : 0);
    g_CBTick().CloseTable();
    g_CBUser().CloseTable();
    g_CBLoc().CloseTable();
    g_CBTech().CloseTable();

    std::string sender = msg.strSenderName;
    if (!msg.strSenderAddress.empty())
        sender += (sender.empty() ? "<" : " <") + msg.strSenderAddress + ">";
    PrintLine("Sender", sender);
    PrintLine("To", msg.strTo);
    PrintLine("Cc", msg.strCc);
    PrintLine("Bcc", msg.strBcc);
    PrintLine("Subject", msg.strSubject);
    const int code = composer.GetLastError();
    std::printf("Code: %d\n", code);
    if (code)
        std::printf("%s\n", composer.GetLastErrorText().c_str());
    std::printf("\n%s", msg.strBody.c_str());
    return result ? 0 : 1;
}
