// What the steps on the day's ticket share: the ticket found in its table and opened from the
// grid as a double-click opens it.
#pragma once

#include "CBTick.h"

#include <functional>
#include <string>
#include <vector>

class CTicketDlg;
class Day;

// The record number of the day's ticket; 0 after a failure when the table has no such ticket.
long DayTicketRecNo(const Day& day);
// The day's ticket as stored now.
CTicketRecord StoredDayTicket(const Day& day);
// Double-clicks the day's ticket in the grid and runs `steps` in the ticket dialog once it
// shows; `steps` closes the dialog.
void OpenDayTicketFromGrid(Day& day, std::function<void(CTicketDlg&)> steps);
// The events of the equipment's history that name the day's ticket, oldest first.
std::vector<std::string> TicketEvents(const Day& day, const std::string& equipment);
