// The one way the desk opens an existing ticket in the ticket dialog: a double-click or Enter in
// the grid and the Ticket Edit command all pass the same checks before the dialog runs.
#pragma once

#include <functional>
#include <string>

class QWidget;

// What the ticket dialog reports when it closes.
struct TicketDialogOutcome
{
    int nResult = 0; // IDOK, IDCANCEL
    int bChanged = 0; // the ticket was saved or changed while the dialog was open
};

// Runs the ticket dialog on an existing ticket's record number.
using TicketDialogRunner = std::function<TicketDialogOutcome(QWidget* parent, long recNo)>;

// The ticket editor installs its dialog here; an empty runner puts back the stand-in that
// says the dialog is not there.
void SetTicketDialogRunner(TicketDialogRunner runner);

// The stand-in's message.
inline constexpr char kNoTicketDialogText[] = "The ticket dialog is not built yet.";

// Opens the ticket at `recNo` unless it is deleted (silently refused) or the supervisor has
// locked the data files (refused with a message naming the locker). Returns 0 when refused,
// 1 when the dialog ran; `outcome` holds what it reported.
int OpenExistingTicket(QWidget* parent, long recNo, TicketDialogOutcome& outcome);

// The message shown while the data files are locked by `lockerId`.
std::string FilesLockedText(const std::string& lockerId);

// 1 after telling the technician that the supervisor has locked the data files; 0 when they
// are free. Commands that create or change tickets ask this first.
int RefuseWhileFilesLocked();
