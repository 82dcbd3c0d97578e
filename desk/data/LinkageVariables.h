// The merge variables of a linkage command: "%Ticket.Number%", "%User.Phone%" and the like stand
// for a field of the record given for them.
#pragma once

#include <string>
#include <string_view>

struct CTicketRecord;
struct CUserRecord;
struct CLocationRecord;
struct CEquipmentRecord;
struct CTechnicianRecord;
struct CVendorRecord;

// Each "%name%" becomes the field's text when its record is given and the name is one of the
// record's variables (exact case); otherwise the name itself without its "%" marks. A lone "%"
// is dropped, "%%" gives nothing. Any record may be absent.
std::string ExpandLinkageVariables(std::string_view command, const CTicketRecord* ticket,
                                   const CUserRecord* user, const CLocationRecord* location,
                                   const CEquipmentRecord* equipment,
                                   const CTechnicianRecord* technician,
                                   const CVendorRecord* vendor);
