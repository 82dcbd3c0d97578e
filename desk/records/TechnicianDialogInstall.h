// Puts the Technician dialog behind the windows that open technicians: the Search dialog through
// the opener, the main frame's Add Technician and Edit Technician, and the Email Blast window's
// fixing of a technician's address.
#pragma once

inline constexpr int ID_FRAME_ADD_TECHNICIAN = 32828;
inline constexpr int ID_FRAME_EDIT_TECHNICIAN = 32829;

void InstallTechnicianDialog();
// Takes the openers away again.
void UninstallTechnicianDialog();
