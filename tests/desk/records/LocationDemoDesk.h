// The demo desk with the Location and Equipment dialogs installed, as the desk program has them.
#pragma once

#include "DemoDesk.h"
#include "EquipmentDialogInstall.h"
#include "LocationDialogInstall.h"
#include "SearchOpeners.h"

struct LocationDemoDesk : DemoDesk
{
    LocationDemoDesk()
        : DemoDesk(
            [] {
                InstallLocationDialog();
                InstallEquipmentDialog();
            },
            [] {
                UninstallEquipmentDialog();
                RegisterSearchOpener(SearchKind::Locations, {});
            })
    { }
};
