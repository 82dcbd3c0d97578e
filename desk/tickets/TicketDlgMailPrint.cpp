// The ticket dialog's print, preview and e-mail commands through templates, and the template
// pop-ups of its bars. What is printed or mailed is what the dialog shows: the controls are read
// back into the ticket without saving it.
#include "CEmailComposer.h"
#include "CEmailMessageDlg.h"
#include "CMailSession.h"
#include "CMapiMailer.h"
#include "CMyPreferencesDlg.h"
#include "CPrintViewDlg.h"
#include "CTemplatePickers.h"
#include "CTicketDlg.h"
#include "Cp1252.h"
#include "DeskPaths.h"
#include "FixedText.h"
#include "MailCommands.h"
#include "MessageBox.h"
#include "SystemSettings.h"
#include "TechProfile.h"
#include "TicketReports.h"

#include <QAction>
#include <QMenu>

#include <array>
#include <memory>

namespace {

using qv::os::FromCp1252;
using qv::os::ToCp1252;

// Prints, previews and mails the shown ticket, or prints its user or location, through named
// templates. Menu and tool-bar commands arrive by id in RunTemplateCommand, which hands them to
// small handlers; these settle on a template name and call PrintTicket, PrintRecord or
// EmailTicket. An empty name carries meaning throughout: from a slot or the chooser it means do
// nothing, while passed to PrintTicket or EmailTicket it means use the default. The template
// pop-ups are rebuilt before they open and their entries lead back to the same dispatcher.
constexpr int kChooseEmail = 1;
// Printing and previewing share this kind, and with it one list of recent templates.
constexpr int kChooseTicketPrint = 2;
constexpr int kProfileEmailSend = 4; // the profile's "Email Send" template

// A stored name is put behind the REPORTS folder only when it is a bare file name; anything
// else counts as no template at all.
std::string PlainName(std::string name)
{
    return IsPlainFileName(name) ? name : std::string();
}

// Returns the button pressed. EmailTicket's loops go round again on IDYES and give up on anything
// else.
int AskToCorrect(const QString& text)
{
    return AfxMessageBox(text + QStringLiteral("\n\nWould you like to correct this?"),
                         MB_YESNO | MB_ICONQUESTION);
}

// A caption shows a template's "&" as itself, not as a mnemonic.
QString MenuText(const std::string& name)
{
    // A template named "R&D" becomes "R&&D", which the menu draws as "R&D".
    return FromCp1252(name).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

// Two conditions must hold: mail is switched on in the system settings, and the technician's
// profile has either its own mail or MAPI enabled.
bool CTicketDlg::IsEmailOffered()
{
    const TechMailSettings& mail = ProfileMailSettings();
    return g_SystemSettings.bUseEmail != 0 && (mail.bEnabled == 1 || mail.bUseMapi == 1);
}

// The technician's own template wins, and the system-wide one is used only when the profile's is
// blank. The name check comes last, so a profile name that fails it gives an empty result and not
// the system template.
std::string CTicketDlg::DefaultEmailTemplate()
{
    // Must come before g_pTechProfile is used on the next line.
    EnsureTechProfile();
    std::string name(FixedText(g_pTechProfile->aszEmailTemplates[kProfileEmailSend]));
    if (name.empty())
        name = FixedText(g_SystemSettings.aszEmailTemplates[kEmailSendTicket]);
    return PlainName(name);
}

// Slots count from 0 to kTemplateSlots - 1. A kind without a list, a slot out of range and an
// unused slot all give an empty name, which the callers treat as nothing to do.
std::string CTicketDlg::TemplateSlot(int kind, int slot)
{
    char(*recent)[25] = CChooseTemplateDlg::RecentList(kind);
    if (!recent || slot < 0 || slot >= kTemplateSlots)
        return {};
    return PlainName(std::string(FixedText(recent[slot])));
}

std::string CTicketDlg::ChooseTemplate(int kind)
{
    CChooseTemplateDlg chooser(this);
    chooser.SetKind(kind);
    // Cancelling gives an empty name, so the calling command ends without printing or mailing.
    if (chooser.DoModal() != IDOK)
        return {};
    return ToCp1252(chooser.GetTemplateName());
}

// An empty templateName selects the ticket's default template. Without a default either, the
// method ends quietly.
void CTicketDlg::PrintTicket(const std::string& templateName, int preview)
{
    // Reads the controls back into m_Ticket, so the print shows what is on the screen; it has to
    // run before the record is passed on.
    if (ValidateTicket(0) != 1)
        return;
    const std::string name
        = templateName.empty() ? PlainName(CTicketReport::TicketTemplateName()) : templateName;
    if (name.empty())
        return;
    // The print dialog gets pointers to the dialog's own records, not copies. It runs modally
    // here, so they outlive it.
    CPrintViewDlg print(name, &m_Ticket, &m_User, &m_Location, nullptr, nullptr, nullptr, preview,
                        nullptr);
    print.DoModal();
}

void CTicketDlg::OnPrint()
{
    PrintTicket({}, 0);
}

void CTicketDlg::OnPrintPreview()
{
    PrintTicket({}, 1);
}

void CTicketDlg::OnPrintTemplateSlot(int id)
{
    // Turns the command id back into a slot: ID_PRINT_SLOT_FIRST + 2 is slot 2. The test that
    // follows is needed because an empty name would make PrintTicket use the default template.
    const std::string name = TemplateSlot(kChooseTicketPrint, id - ID_PRINT_SLOT_FIRST);
    if (!name.empty())
        PrintTicket(name, 0);
}

void CTicketDlg::OnPreviewTemplateSlot(int id)
{
    const std::string name = TemplateSlot(kChooseTicketPrint, id - ID_PREVIEW_SLOT_FIRST);
    if (!name.empty())
        PrintTicket(name, 1);
}

void CTicketDlg::OnPrintOtherTemplate()
{
    const std::string name = ChooseTemplate(kChooseTicketPrint);
    if (!name.empty())
        PrintTicket(name, 0);
}

void CTicketDlg::OnPreviewOtherTemplate()
{
    const std::string name = ChooseTemplate(kChooseTicketPrint);
    if (!name.empty())
        PrintTicket(name, 1);
}

// Prints the user or the location without the ticket, which is why no validation runs first. The
// location is passed for both kinds, the user only for kPrintUser.
void CTicketDlg::PrintRecord(int kind, int preview)
{
    const std::string name = PlainName(DefaultPrintTemplate(kind));
    if (name.empty())
        return;
    CPrintViewDlg print(name, nullptr, kind == kPrintUser ? &m_User : nullptr, &m_Location, nullptr,
                        nullptr, nullptr, preview, nullptr);
    print.DoModal();
}

void CTicketDlg::OnPrintUser()
{
    PrintRecord(kPrintUser, 0);
}

void CTicketDlg::OnPreviewUser()
{
    PrintRecord(kPrintUser, 1);
}

void CTicketDlg::OnPrintLocation()
{
    PrintRecord(kPrintLocation, 0);
}

void CTicketDlg::OnPreviewLocation()
{
    PrintRecord(kPrintLocation, 1);
}

// Works in stages: read the controls, settle the template, check the mail settings, compose, then
// deliver. The user can give up at each question, and nothing has been composed by then.
void CTicketDlg::EmailTicket(const std::string& templateName)
{
    CMailSession session;
    CEmailComposer composer;
    if (ValidateTicket(0) != 1) {
        AfxMessageBox(QStringLiteral("Unable to email ticket.\nReason: Unable to save ticket."),
                      MB_OK);
        return;
    }
    std::string name = templateName;
    // An empty name falls back to the default template. While there is none, the preferences open
    // on their template page and the default is looked up again, until one is found or the user
    // declines.
    while (name.empty()) {
        name = DefaultEmailTemplate();
        if (!name.empty())
            break;
        if (AskToCorrect(QStringLiteral("A template has not been selected.")) != IDYES)
            return;
        CMyPreferencesDlg preferences(CMyPreferencesDlg::kStartTemplates, this);
        preferences.DoModal();
    }

    TechMailSettings& mail = ProfileMailSettings();
    // The desktop's mail client brings its own settings; only SMTP needs ours.
    if (mail.bUseMapi != 1) {
        // Two separate checks: this one looks at the profile's settings alone, the next loop at
        // whether the session accepts them. Both reopen the communications page and test again.
        while (!CMailSession::IsProfileMailConfigured(mail)) {
            if (AskToCorrect(QStringLiteral("Email setting are not valid.")) != IDYES)
                return;
            CMyPreferencesDlg preferences(CMyPreferencesDlg::kStartCommunications, this);
            preferences.DoModal();
        }
        while (ConfigureMailSession(session) != 1) {
            if (AskToCorrect(FromCp1252(session.GetErrorText(0) + ".")) != IDYES)
                return;
            CMyPreferencesDlg preferences(CMyPreferencesDlg::kStartCommunications, this);
            preferences.DoModal();
        }
    }

    // Entered by, resolved by, assigned to and transferred by; an unknown id is no record.
    const std::string* ids[] = {&m_Ticket.strTakenBy, &m_Ticket.strResolvedBy,
                                &m_Ticket.strAssignTo, &m_Ticket.strXferFrom};
    // The positions match ids above and the order of the arguments to ComposeFromTemplate, so the
    // two must be changed together. An entry stays null when its id is empty or not on file.
    std::array<std::unique_ptr<CTechnicianRecord>, 4> technicians;
    for (size_t i = 0; i < technicians.size(); ++i) {
        auto record = std::make_unique<CTechnicianRecord>();
        if (!ids[i]->empty() && g_CBTech().FindAndLoad(*ids[i], *record))
            technicians[i] = std::move(record);
    }

    std::unique_ptr<MailMessage> message = CMailSession::NewMessage();
    const int composed = composer.ComposeFromTemplate(
        session, name, *message, &m_Ticket, &m_User, &m_Location, technicians[0].get(),
        technicians[1].get(), technicians[2].get(), technicians[3].get(), {}, 0);
    // A recipient that could not be resolved is said, and the technician completes the message.
    const std::string reason = composer.GetLastErrorText();
    // A problem without a text is not reported. Reporting one does not end the method: the message
    // goes on to the steps below.
    if ((!composed || composer.GetLastError() != 0) && !reason.empty())
        AfxMessageBox(FromCp1252(reason), MB_OK);

    if (mail.bEnabled != 1)
        return;
    // MAPI hands the message to the mail client and is done; otherwise the dialog's own message
    // window opens on it.
    if (mail.bUseMapi == 1) {
        SendMailThroughMapi(message.get(), {});
        return;
    }
    CEmailMessageDlg compose(mail, message.get(), this);
    compose.DoModal();
}

void CTicketDlg::OnEmail()
{
    EmailTicket({});
}

void CTicketDlg::OnEmailTemplateSlot(int id)
{
    const std::string name = TemplateSlot(kChooseEmail, id - ID_EMAIL_SLOT_FIRST);
    if (!name.empty())
        EmailTicket(name);
}

void CTicketDlg::OnEmailOtherTemplate()
{
    const std::string name = ChooseTemplate(kChooseEmail);
    if (!name.empty())
        EmailTicket(name);
}

void CTicketDlg::OnUpdateEmail(CCmdUI& ui)
{
    ui.Enable(IsEmailOffered());
}

// The one place where ids meet handlers, used by the bars and by the pop-up entries. Each slot
// range starts at its first id and ends before first + kTemplateSlots; an unknown id does nothing.
void CTicketDlg::RunTemplateCommand(int id)
{
    if (id >= ID_PRINT_SLOT_FIRST && id < ID_PRINT_SLOT_FIRST + kTemplateSlots)
        OnPrintTemplateSlot(id);
    else if (id >= ID_PREVIEW_SLOT_FIRST && id < ID_PREVIEW_SLOT_FIRST + kTemplateSlots)
        OnPreviewTemplateSlot(id);
    else if (id >= ID_EMAIL_SLOT_FIRST && id < ID_EMAIL_SLOT_FIRST + kTemplateSlots)
        OnEmailTemplateSlot(id);
    else if (id == ID_PRINT || id == ID_PRINT_DEFAULT)
        OnPrint();
    else if (id == ID_PRINT_PREVIEW || id == ID_PREVIEW_DEFAULT)
        OnPrintPreview();
    else if (id == ID_PRINT_OTHER)
        OnPrintOtherTemplate();
    else if (id == ID_PREVIEW_OTHER)
        OnPreviewOtherTemplate();
    else if (id == ID_EMAIL || id == ID_EMAIL_DEFAULT)
        OnEmail();
    else if (id == ID_EMAIL_OTHER)
        OnEmailOtherTemplate();
    else if (id == ID_PRINT_USER)
        OnPrintUser();
    else if (id == ID_PREVIEW_USER)
        OnPreviewUser();
    else if (id == ID_PRINT_LOCATION)
        OnPrintLocation();
    else if (id == ID_PREVIEW_LOCATION)
        OnPreviewLocation();
}

// The pop-up is recognised by its title, already stripped of "&" by OnInitCommandsPopup. Any title
// not in the table leaves the pop-up untouched, so changing a menu caption means changing the
// table as well.
void CTicketDlg::FillTemplatePopup(QMenu* popup, const QString& title)
{
    const struct
    {
        const char* title;
        int kind;
        int firstSlot, defaultId, otherId;
    } popups[] = {
        {"Email Using Template", kChooseEmail, ID_EMAIL_SLOT_FIRST, ID_EMAIL_DEFAULT,
         ID_EMAIL_OTHER},
        {"Print Using Template", kChooseTicketPrint, ID_PRINT_SLOT_FIRST, ID_PRINT_DEFAULT,
         ID_PRINT_OTHER},
        {"Print Preview Using Template", kChooseTicketPrint, ID_PREVIEW_SLOT_FIRST,
         ID_PREVIEW_DEFAULT, ID_PREVIEW_OTHER},
    };
    for (const auto& p : popups) {
        if (title != QLatin1String(p.title))
            continue;
        // Emptied first because this runs at every opening; the entries would otherwise pile up.
        // When mail is not offered, the e-mail pop-up stays empty.
        popup->clear();
        const bool email = p.kind == kChooseEmail;
        if (email && !IsEmailOffered())
            return;
        // Plain entries of this pop-up: the bars' update pass does not drive them.
        const auto add = [this, popup](const QString& text, int id) {
            QAction* action = popup->addAction(text);
            action->setData(id);
            connect(action, &QAction::triggered, this, [this, id] { RunTemplateCommand(id); });
        };
        // Unused slots are skipped, but the id still comes from the slot number: with slots 0 and
        // 2 filled, the entries get firstSlot and firstSlot + 2, so TemplateSlot finds the right
        // name again.
        for (int i = 0; i < kTemplateSlots; ++i)
            if (const std::string name = TemplateSlot(p.kind, i); !name.empty())
                add(MenuText(name), p.firstSlot + i);
        popup->addSeparator();
        // Only shown in the caption. The command itself looks the default up again when it is
        // chosen.
        const std::string fallback
            = email ? DefaultEmailTemplate() : PlainName(CTicketReport::TicketTemplateName());
        add(QStringLiteral("Default Template (%1)").arg(MenuText(fallback)), p.defaultId);
        popup->addSeparator();
        add(QStringLiteral("Other Template..."), p.otherId);
        return;
    }
}

// Needs m_pBars to exist. A new command needs an entry here and a branch in RunTemplateCommand;
// with only one of them it does nothing.
void CTicketDlg::InstallTemplateCommands()
{
    const int commands[] = {
        ID_PRINT,
        ID_PRINT_PREVIEW,
        ID_PRINT_DEFAULT,
        ID_PREVIEW_DEFAULT,
        ID_PRINT_OTHER,
        ID_PREVIEW_OTHER,
        ID_EMAIL,
        ID_EMAIL_DEFAULT,
        ID_EMAIL_OTHER,
        ID_PRINT_USER,
        ID_PREVIEW_USER,
        ID_PRINT_LOCATION,
        ID_PREVIEW_LOCATION,
    };
    for (int id : commands)
        m_pBars->OnCommand(id, [this, id] { RunTemplateCommand(id); });
    // Each handler captures its own id by value, since the loop variables are gone when the
    // command runs.
    for (int i = 0; i < kTemplateSlots; ++i)
        for (int first : {ID_PRINT_SLOT_FIRST, ID_PREVIEW_SLOT_FIRST, ID_EMAIL_SLOT_FIRST})
            m_pBars->OnCommand(first + i, [this, id = first + i] { RunTemplateCommand(id); });
    // A read-only ticket still offers them: printing then does nothing and mail says why.
    for (int id : {ID_PRINT, ID_PRINT_PREVIEW, ID_PRINT_DEFAULT, ID_PREVIEW_DEFAULT, ID_PRINT_USER,
                   ID_PREVIEW_USER})
        m_pBars->OnUpdate(id, [](CCmdUI& ui) { ui.Enable(true); });
    // Mail is the exception: its state follows the settings, asked again at each update.
    for (int id : {ID_EMAIL, ID_EMAIL_DEFAULT})
        m_pBars->OnUpdate(id, [this](CCmdUI& ui) { OnUpdateEmail(ui); });
}
