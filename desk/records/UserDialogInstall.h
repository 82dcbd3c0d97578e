// Puts the User dialog behind the windows that open users: the Search dialog and the other
// windows through the opener, and the main frame's Add User and Edit User.
#pragma once

inline constexpr int ID_FRAME_ADD_USER = 32824;
inline constexpr int ID_FRAME_EDIT_USER = 32825;

void InstallUserDialog();
