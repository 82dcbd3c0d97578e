// The Search dialog's commands: the seven command ids of each kind, the rights they need, the
// refusals, and when the command bars offer them.
#pragma once

#include "SearchCaches.h"

#include <string>

// A command's place among a kind's seven ids.
enum SearchCommand {
    kSearchAdd = 0,
    kSearchEdit = 1,
    kSearchDelete = 2,
    kSearchDuplicate = 3,
    kSearchResetColumnList = 4,
    kSearchResetColumnWidths = 5,
    kSearchRefresh = 6,
};
inline constexpr int kSearchCommands = 7;
inline constexpr int kFirstSearchCommandId = 33200;
// The help command of the menu, the tool bar and F1 (also the Help button's id).
inline constexpr int kSearchHelpCommand = 10171;
// Help menu entries this dialog leaves without an action.
inline constexpr int kSearchHelpContents = 10143;
inline constexpr int kSearchHelpIndex = 10144;
inline constexpr int kSearchHelpSearch = 10145;

// The command id of a kind: users 33200-33206, locations, technicians, equipment, vendors and
// components after them.
int SearchCommandId(SearchKind kind, SearchCommand command);
// The kind and command of an id; false for an id of no kind.
bool SplitSearchCommandId(int id, SearchKind& kind, SearchCommand& command);

// The rights that add, duplicate or edit a kind's records, and that delete them.
int SearchAddRight(SearchKind kind);
int SearchDeleteRight(SearchKind kind);
// The refusals shown for lacking those rights.
std::string SearchAddRefusal(SearchKind kind);
std::string SearchDeleteRefusal(SearchKind kind);
// Whether the technician holds the kind's add-and-edit or delete right; without it the refusal
// is shown (error icon).
bool CheckAddRight(SearchKind kind);
bool CheckDeleteRight(SearchKind kind);

// Vendors, equipment and components are worked on only while the system uses equipment screens.
bool NeedsEquipmentScreens(SearchKind kind);

// What the menu bar and tool bar offer. Add, Duplicate, Delete and Refresh belong to the only
// open search of the kind; Add, Duplicate and Edit need the kind's record dialog.
struct SearchCommandState
{
    bool add = false;
    bool duplicate = false;
    bool edit = false;
    bool remove = false;
    bool refresh = false;
};
SearchCommandState SearchBarState(SearchKind kind, bool sole, bool hasOpener);
