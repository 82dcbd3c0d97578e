// The steps of the help desk's day, each a free function over the one day, in the order the
// test calls them.
#pragma once

class Day;

// 3. JD works the day's ticket: a file attached, the work timer run, the time billed to its
// location, and the location's Billing page shows the charge.
void WorkTheTicket(Day& day);
// 4. JD mails the ticket to its user through the Send template over loopback SMTP; the user's
// reply comes back over POP3 into the mailbox window.
void MailTheTicket(Day& day);
// 5. JD closes the ticket: the change log, the counts and the equipment history move, Quick
// Find lists it, it prints to PDF and the current view prints and draws its graph.
void CloseTheTicket(Day& day);
