/*
 * Opens the mail dialogs and ties them to the frame's commands. InstallMailCommands registers the
 * handlers, and each checks that mail is on before it shows a dialog. The single-recipient
 * commands first run PickRecipientAddress and hand the result to OpenComposeWindow, while the
 * blasts collect record numbers or names and load them into the blast dialog before it is shown.
 * The dialogs are local objects run with DoModal, so they live only as long as the call that
 * opened them.
 */
#include "MailCommands.h"

#include "CEmailBlastDlg.h"
#include "CEmailMessageDlg.h"
#include "CMailSession.h"
#include "CMailboxDlg.h"
#include "CMapiMailer.h"
#include "CSearchDlg.h"
#include "CViewRows.h"
#include "FrameCommands.h"
#include "MainWindowLink.h"
#include "ProfileMail.h"
#include "SystemSettings.h"
#include "TechProfile.h"

void OpenComposeWindow(QWidget* parent, const MailMessage* message, const std::string& address)
{
    if (!IsMailEnabled())
        return;
    TechMailSettings& settings = ProfileMailSettings();
    if (settings.bUseMapi == 1) {
        SendMailThroughMapi(message, address);
        return;
    }
    CEmailMessageDlg dialog(settings, message, parent);
    if (!address.empty())
        dialog.AddRecipient(address);
    dialog.DoModal();
}

std::string PickEmailAddresses(QWidget* parent, bool technicians)
{
    CSearchDlg search(technicians ? 3 : 1, 0, 1, parent);
    search.SetReturnEmail(1);
    if (search.DoModal() != IDOK)
        return {};
    const std::string list = search.GetEmailList();
    // With an empty list the search's single address serves instead.
    return list.empty() ? search.GetEmailAddress() : list;
}

std::string PickRecipientAddress(QWidget* parent, bool technicians)
{
    CSearchDlg search(technicians ? 3 : 1, 0, 0, parent);
    search.SetReturnEmail(1);
    if (technicians) {
        // Departments and "* Unassigned *" have no address of their own.
        search.m_bIncludeDepartments = 0;
        search.m_bIncludeUnassigned = 0;
    }
    if (search.DoModal() != IDOK)
        return {};
    return search.GetEmailAddress();
}

void OpenTicketBlast(QWidget* parent)
{
    // Stays null without a main window, and the next test then ends the command.
    CViewRows* rows = MainWindowLink() ? MainWindowLink()->CurrentRows() : nullptr;
    if (!IsMailEnabled() || !rows)
        return;
    // The current view's tickets, in the grid's order.
    std::vector<long> recNos;
    const long count = rows->GetRowCount();
    for (long row = 0; row < count; ++row) {
        // A two-line view shows each ticket on two grid rows; it gets one message.
        const long recNo = rows->GetRecordNumber(row);
        // Only neighbours are compared: grid rows with records 5, 5, 7 give 5, 7. Rows with no
        // positive record number are passed over.
        if (recNo > 0 && (recNos.empty() || recNos.back() != recNo))
            recNos.push_back(recNo);
    }
    CEmailBlastDlg dialog(CEmailBlastDlg::Tickets, parent);
    dialog.AddTicketRows(recNos);
    dialog.DoModal();
}

void OpenUserBlast(QWidget* parent)
{
    if (!IsMailEnabled())
        return;
    CSearchDlg search(8, 0, 1, parent);
    if (search.DoModal() != IDOK)
        return;
    std::vector<std::string> names;
    for (const SearchRow& row : search.SelectedRows())
        names.push_back(search.CellText(row, 0));
    // OK without a selected row ends here, before an empty blast dialog would open.
    if (names.empty())
        return;
    CEmailBlastDlg dialog(CEmailBlastDlg::Users, parent);
    dialog.AddUserRows(names);
    dialog.DoModal();
}

void OpenMailbox(QWidget* parent)
{
    if (!IsMailEnabled())
        return;
    CMailboxDlg mailbox(parent);
    mailbox.DoModal();
}

void InstallMailCommands()
{
    RegisterFrameCommand(ID_MAIL_RECEIVE, OpenMailbox);
    RegisterFrameCommand(ID_TICKET_EMAIL_BLAST, OpenTicketBlast);
    RegisterFrameCommand(ID_USER_EMAIL_BLAST, OpenUserBlast);
    RegisterFrameCommand(ID_MAIL_TO_ANYONE,
                         [](QWidget* frame) { OpenComposeWindow(frame, nullptr, {}); });
    // The lambda copies `id`, because it runs after the loop variable is gone.
    for (int id : {ID_MAIL_TO_USER, ID_MAIL_TO_TECHNICIAN})
        RegisterFrameCommand(id, [id](QWidget* frame) {
            // OpenComposeWindow checks this too; testing here first keeps the user from picking a
            // recipient while mail is off.
            if (!IsMailEnabled())
                return;
            const std::string picked = PickRecipientAddress(frame, id == ID_MAIL_TO_TECHNICIAN);
            if (!picked.empty())
                OpenComposeWindow(frame, nullptr, picked);
        });
}
