// The desk program's e-mail commands: the switches every opener checks, the technician's mail
// settings as the profile holds them, and the frame's mail commands.
#pragma once

#include "MailMessage.h"
#include "TechMailSettings.h"

#include <functional>
#include <string>

class CMailSession;
class QWidget;

inline constexpr int ID_MAIL_RECEIVE = 32842;
inline constexpr int ID_MAIL_TO_USER = 32843;
inline constexpr int ID_MAIL_TO_TECHNICIAN = 32844;
inline constexpr int ID_MAIL_TO_ANYONE = 32845;
inline constexpr int ID_USER_EMAIL_BLAST = 10182;
inline constexpr int ID_TICKET_EMAIL_BLAST = 10183;

// The technician's mail settings, which the profile holds from its use-e-mail flag on.
TechMailSettings& ProfileMailSettings();
// True when e-mail is switched on for the system and for the technician.
bool IsMailEnabled();
// Configures `session` from the profile; then lets a site hook (trusted authorities) adjust it.
int ConfigureMailSession(CMailSession& session);
// Tests install the certificate of their own servers here; empty removes it.
void SetMailSessionHook(std::function<void(CMailSession&)> hook);
// The hook alone, for a session configured from other values than the profile's.
void ApplyMailSessionHook(CMailSession& session);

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
