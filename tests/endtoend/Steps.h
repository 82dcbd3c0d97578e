// The steps of the day, in the order the day takes them; each starts from what the ones before
// it left in the files and in the running programs.
#pragma once

class Day;

// MS's desk starts on another machine, JD logs in, checks her grid and takes Ann Baker's call:
// the caller found by sound, her history, and a ticket with a spell-checked problem text.
void TakeTheCall(Day& day);
// The call's ticket is on file under the next number, and MS's desk shows it at its next poll.
void SecondDeskSeesTheTicket(Day& day);
