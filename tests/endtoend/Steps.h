// The steps of the day, in the order the day takes them; each starts from what the ones before
// it left in the files and in the running programs, checks what it did in the files and windows,
// and fails the day on any box nobody expected.
#pragma once

class Day;

// 1: MS's desk starts on another machine, JD logs in, checks her grid and takes Ann Baker's
// call: the caller found by sound, her history, and a ticket with a spell-checked problem text.
void TakeTheCall(Day& day);
// 2: the call's ticket is on file under the next number, and MS's desk shows it at its next poll.
void SecondDeskSeesTheTicket(Day& day);
// 3: JD works the day's ticket: a file attached, the work timer run, the time billed to its
// location, and the location's Billing page shows the charge.
void WorkTheTicket(Day& day);
// 4: JD mails the ticket to its user through the Send template over loopback SMTP; the user's
// reply comes back over POP3 into the mailbox window.
void MailTheTicket(Day& day);
// 5: JD closes the ticket: the change log, the counts and the equipment history move, Quick
// Find lists it, it prints to PDF and the current view prints and draws its graph.
void CloseTheTicket(Day& day);
// 6: the supervisor's changes while the desks run, the desks off, the maintenance, and what the
// desks' next start shows of it all.
void SupervisorsEvening(Day& day);
// Logs off every desk of the day and checks that the counter table marks nobody online.
void LogOffTheDesks(Day& day);
// 7: at the end of the day, the reports program's tree, the management report printed to PDF,
// the e-mail template of the day's mail edited and saved, and a user's PC audit shown.
void ReportsTemplatesAndAudits(Day& day);
