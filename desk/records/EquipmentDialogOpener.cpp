/*
 * Holds one replaceable opener function that registration sets and OpenEquipmentDialog runs.
 */
#include "EquipmentDialogOpener.h"

namespace {

EquipmentDialogOpener& Opener()
{
    static EquipmentDialogOpener opener; // built on first use
    return opener;
}

} // namespace

void RegisterEquipmentDialogOpener(EquipmentDialogOpener opener)
{
    Opener() = std::move(opener);
}

bool HasEquipmentDialogOpener()
{
    return static_cast<bool>(Opener());
}

int OpenEquipmentDialog(QWidget* parent, const EquipmentDialogRequest& request)
{
    // Runs a copy, so registering another opener during the call can't destroy the running one.
    const EquipmentDialogOpener opener = Opener();
    return opener ? opener(parent, request) : 0;
}
