// Puts the Vendor dialog behind the windows that open vendors: the Search dialog, the vendor
// buttons of the equipment pages and the History Event dialog through the opener, and the main
// frame's Add Vendor and Edit Vendor.
#pragma once

inline constexpr int ID_FRAME_ADD_VENDOR = 32830;
inline constexpr int ID_FRAME_EDIT_VENDOR = 32831;

void InstallVendorDialog();
