// The desk program's e-mail commands: the compose window, the recipients picked in the Search
// dialog, the blasts and the mailbox, and the frame's mail commands.
#pragma once

#include "MailMessage.h"
#include "ProfileMail.h"

#include <functional>
#include <string>

class QWidget;

inline constexpr int ID_MAIL_RECEIVE = 32842;
inline constexpr int ID_MAIL_TO_USER = 32843;
inline constexpr int ID_MAIL_TO_TECHNICIAN = 32844;
inline constexpr int ID_MAIL_TO_ANYONE = 32845;
inline constexpr int ID_USER_EMAIL_BLAST = 10182;
inline constexpr int ID_TICKET_EMAIL_BLAST = 10183;

// Opens the compose window (or the desktop's mail client when the run uses it), pre-filled from
// `message` or addressed to `address`. Does nothing while e-mail is off.
void OpenComposeWindow(QWidget* parent, const MailMessage* message, const std::string& address);

// The address lists of users (technicians) picked in the Search dialog, ";"-joined; empty when
// cancelled or nobody with an address was picked.
std::string PickEmailAddresses(QWidget* parent, bool technicians);

// The address of one user (technician) picked in the Search dialog, for the frame's User... and
// Technician... commands; technicians are offered without departments and "* Unassigned *".
// Empty when cancelled.
std::string PickRecipientAddress(QWidget* parent, bool technicians);

// The blast over the current view's tickets, or over users picked in the Search dialog.
void OpenTicketBlast(QWidget* parent);
void OpenUserBlast(QWidget* parent);

// The POP3 mailbox; it has no mail-client form.
void OpenMailbox(QWidget* parent);

// Registers the frame's mail commands.
void InstallMailCommands();
