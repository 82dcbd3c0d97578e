// Puts the ticket dialog behind the desk's one way of opening a ticket.
#pragma once

void InstallTicketDialog();
