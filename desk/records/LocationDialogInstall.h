// Puts the Location dialog behind the windows that open locations: the Search dialog and the
// other windows through the opener, and the main frame's Add Location and Edit Location.
#pragma once

inline constexpr int ID_FRAME_ADD_LOCATION = 32826;
inline constexpr int ID_FRAME_EDIT_LOCATION = 32827;

void InstallLocationDialog();
