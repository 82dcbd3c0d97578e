// The steps of the day, one function each, in the order the day takes them.
#pragma once

class Day;

// Step 6: the supervisor's changes while the desks run, the desks off, the maintenance, and
// what the desks' next start shows of it all.
void SupervisorsEvening(Day& day);
// Logs off every desk of the day and checks that the counter table marks nobody online.
void LogOffTheDesks(Day& day);
