// How the Equipment pages of the user and location dialogs open the equipment dialog: the
// equipment dialog registers its opener here. Without one, the pages offer no Add or Edit.
#pragma once

#include <functional>
#include <string>
#include <vector>

class QWidget;

struct EquipmentDialogRequest
{
    // Stored items to edit, by record number.
    std::vector<long> recordNumbers;
    // Add: one new blank item assigned to this user name, or to this location id.
    bool bAddNew = false;
    std::string strAssignUser;
    std::string strAssignLocation;
};

// Runs the equipment dialog modally; its result.
using EquipmentDialogOpener = std::function<int(QWidget* parent, const EquipmentDialogRequest&)>;

// Registers the opener; an empty function removes it.
void RegisterEquipmentDialogOpener(EquipmentDialogOpener opener);
bool HasEquipmentDialogOpener();
// The opener's result; 0 when there is none.
int OpenEquipmentDialog(QWidget* parent, const EquipmentDialogRequest& request);
