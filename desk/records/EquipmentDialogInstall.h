// Puts the equipment dialog behind the windows that open equipment: the Search dialog, the
// Equipment pages of the user and location dialogs, and the main frame's Add Equipment and Edit
// Equipment; and the component dialog behind those that open components: the Search dialog,
// the equipment Components page and the Handle Call dialog.
#pragma once

inline constexpr int ID_FRAME_ADD_EQUIPMENT = 32832;
inline constexpr int ID_FRAME_EDIT_EQUIPMENT = 32833;

void InstallEquipmentDialog();
// Takes the openers away again.
void UninstallEquipmentDialog();
