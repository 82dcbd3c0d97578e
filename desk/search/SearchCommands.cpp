/*
 * Works out the ids, rights, refusals and enabled states of each kind's commands. A table indexed
 * by kind supplies the add right and the refusal texts, and the delete right is derived from the
 * add right. Ids lie in blocks of seven ordered by settings slot, not by kind; SearchCommandId
 * builds them and SplitSearchCommandId takes them apart, so both depend on the same block order.
 */
#include "SearchCommands.h"

#include "Cp1252.h"
#include "MessageBox.h"
#include "SystemSettings.h"

namespace {

struct KindCommands
{
    // The delete right is this number plus one, so the two rights of a kind must stay adjacent.
    int addRight;
    const char* addRefusal;
    const char* deleteRefusal;
};

// By SearchKind.
const KindCommands kKinds[kSearchKinds] = {
    {8, "Your security level does not allow adding or editing Users.",
     "Your security level does not allow Users to be deleted."},
    {10, "Your security level does not allow adding or editing Locations.",
     "Your security level does not allow Locations to be deleted."},
    {12, "Your security level does not allow adding or editing Technicians.",
     "Your security level does not allow Technicians to be deleted."},
    {14, "Your security level does not allow adding or editing Equipment.",
     "Your security level does not allow Equipment to be deleted."},
    {14, "Your security level does not allow adding or editing Equipment Components.",
     "Your security level does not allow Components to be deleted."},
    {16, "Your security level does not allow adding or editing Vendors.",
     "Your security level does not allow Vendors to be deleted."},
};

const KindCommands& Of(SearchKind kind)
{
    return kKinds[static_cast<int>(kind)];
}

} // namespace

// Components sit in slot 5, so their Delete command is 33200 + 7 * 5 + 2 = 33237.
int SearchCommandId(SearchKind kind, SearchCommand command)
{
    // The ids follow the order of the settings records: vendors come before components.
    return kFirstSearchCommandId + kSearchCommands * SettingsIndexOf(kind) + command;
}

bool SplitSearchCommandId(int id, SearchKind& kind, SearchCommand& command)
{
    const int offset = id - kFirstSearchCommandId;
    // Accepts 33200 to 33241. The negative test has to come before the division: 33199 gives
    // offset -1, which integer division would round to block 0. The output arguments stay
    // untouched on failure.
    if (offset < 0 || offset >= kSearchCommands * kSearchKinds)
        return false;
    // Finds the kind whose slot equals the id's block. Id 33230 has offset 30, which is block 4
    // and command 2: Delete for vendors.
    for (int k = 0; k < kSearchKinds; ++k) {
        if (SettingsIndexOf(static_cast<SearchKind>(k)) == offset / kSearchCommands) {
            kind = static_cast<SearchKind>(k);
            command = static_cast<SearchCommand>(offset % kSearchCommands);
            return true;
        }
    }
    return false;
}

int SearchAddRight(SearchKind kind)
{
    return Of(kind).addRight;
}

// Equipment and components share add right 14, so both are deleted under right 15.
int SearchDeleteRight(SearchKind kind)
{
    return Of(kind).addRight + 1;
}

std::string SearchAddRefusal(SearchKind kind)
{
    return Of(kind).addRefusal;
}

std::string SearchDeleteRefusal(SearchKind kind)
{
    return Of(kind).deleteRefusal;
}

bool NeedsEquipmentScreens(SearchKind kind)
{
    return kind == SearchKind::Vendors || kind == SearchKind::Equipment
        || kind == SearchKind::Components;
}

SearchCommandState SearchBarState(SearchKind kind, bool sole, bool hasOpener)
{
    // Kinds that don't need the equipment screens pass here whatever the system setting says.
    const bool screens = !NeedsEquipmentScreens(kind) || g_SystemSettings.bUseEquipment != 0;
    const bool addRight = HasRight(SearchAddRight(kind));
    SearchCommandState state;
    state.add = sole && addRight && screens && hasOpener;
    state.duplicate = state.add;
    // Edit doesn't ask for a sole search, so it stays on offer while a second search of the kind
    // is open.
    state.edit = addRight && screens && hasOpener;
    // Deleting needs no record dialog, so hasOpener plays no part.
    state.remove = sole && HasRight(SearchDeleteRight(kind)) && screens;
    state.refresh = sole;
    return state;
}

// Shows the refusal itself when the right is missing, so a caller only has to stop on false.
bool CheckAddRight(SearchKind kind)
{
    if (HasRight(SearchAddRight(kind)))
        return true;
    AfxMessageBox(qv::os::FromCp1252(SearchAddRefusal(kind)), MB_ICONERROR);
    return false;
}

bool CheckDeleteRight(SearchKind kind)
{
    if (HasRight(SearchDeleteRight(kind)))
        return true;
    AfxMessageBox(qv::os::FromCp1252(SearchDeleteRefusal(kind)), MB_ICONERROR);
    return false;
}
