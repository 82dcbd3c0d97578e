// How the Search dialog opens a record dialog: each kind's record dialog registers an opener
// here, and the search hands it what the technician asked for. A kind without an opener offers
// no Add, Duplicate or Edit.
#pragma once

#include "CBCMPNT.h"
#include "CBEQUP.h"
#include "SearchCaches.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

struct SearchOpenRequest
{
    int bNew = 0; // Add and Duplicate
    std::string strKey; // the search key, as the new record's key text
    int bCopy = 0; // Duplicate of a selected row
    long nSourceRecNo = -1; // the row copied
    // Edit: the first selected row's record, or every selected item for equipment.
    std::vector<long> recordNumbers;
    // Duplicate of equipment or a component: the new record, filled from the stored one.
    std::optional<CEquipmentRecord> equipmentCopy;
    std::optional<CComponentRecord> componentCopy;
    // When set, a dialog that stores its record leaves the stored key here (a new location's id).
    std::string* pStoredKey = nullptr;
};

// Runs the kind's record dialog modally; the dialog's result.
using SearchRecordOpener = std::function<int(QWidget* parent, const SearchOpenRequest& request)>;

// Registers (or, given an empty function, removes) the opener of a kind.
void RegisterSearchOpener(SearchKind kind, SearchRecordOpener opener);
bool HasSearchOpener(SearchKind kind);
// The opener's result; 0 when the kind has none.
int OpenSearchRecord(SearchKind kind, QWidget* parent, const SearchOpenRequest& request);

// Opens the stored vendor of that name for editing, as the vendor buttons beside a vendor field
// do: nothing for an empty name or one no vendor has; without the right to edit vendors the
// refusal is shown. The opener's result, else 0.
int OpenStoredVendor(QWidget* parent, const std::string& name);
