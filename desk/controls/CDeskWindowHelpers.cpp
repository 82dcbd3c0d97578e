// Pick lists: the lists of the settings block, the technicians and the catalogue's fields in
// combo boxes.
#include "CDeskWindowHelpers.h"

#include "CBKB.h"
#include "CBTech.h"
#include "Cp1252.h"
#include "FieldCaptions.h"
#include "MessageBox.h"
#include "SystemSettings.h"

#include <QComboBox>
#include <QLineEdit>
#include <cstring>
#include <set>

namespace {

using qv::os::FromCp1252;

// How a list's entries become items.
enum class Form { Text, Letter, Department, SecurityLevel, Interval, None };

// Describes one list so that the same loops can walk arrays of different element types: entry i
// starts at first + width * i. The defaults describe an empty list, as a null first makes
// AddEntries add nothing.
struct ListSpec
{
    const char* first = nullptr; // the first entry in the settings block
    // The distance from one entry to the next. For a list of structs this is the size of the whole
    // struct, not of its text.
    size_t width = 0;
    int maxItems = 0;
    Form form = Form::None;
    int editLimit = 0; // 0: none set
    int treeLevel = -1; // the solution-tree level whose names may follow
    size_t maxLength = 0; // entries longer than this are left out; 0: no limit
    size_t letterTextWidth = 0; // letter lists: the width of the text after the letter
};

template<class Array> ListSpec Texts(const Array& list, int maxItems)
{
    // A char[300][51] array gives a width of 51. maxItems isn't derived from the array, so it must
    // not exceed the array's length, or the loops would read past its end.
    return {reinterpret_cast<const char*>(&list), sizeof list[0], maxItems, Form::Text};
}

template<class Array> ListSpec Letters(const Array& list, int maxItems)
{
    // EntryText relies on the element's layout: the letter in byte 0 and the text from byte 2.
    ListSpec spec {reinterpret_cast<const char*>(&list), sizeof list[0], maxItems, Form::Letter};
    spec.letterTextWidth = sizeof list[0].szDescription;
    return spec;
}

ListSpec Classification(const char (&list)[300][51], int treeLevel, int editLimit = 50,
                        size_t maxLength = 0)
{
    // The parameter type fixes the array at 300 entries of 51 bytes, which is what makes the 300
    // here right. The default edit limit of 50 leaves room for the closing NUL.
    ListSpec spec = Texts(list, 300);
    spec.editLimit = editLimit;
    spec.treeLevel = treeLevel;
    spec.maxLength = maxLength;
    return spec;
}

ListSpec SpecOf(int kind)
{
    // The specs point straight into the settings block, so each fill sees its current contents and
    // nothing is cached between calls.
    const SystemSettings& s = g_SystemSettings;
    switch (kind) {
    case kPickPriorities:
        return Letters(s.aPriorities, 5);
    case kPickEquipmentTypes:
        return Texts(s.aszEquipmentTypes, 300);
    case kPickComponentTypes:
        return Texts(s.aszComponentTypes, 300);
    case kPickEventTypes:
        return Texts(s.aszHistoryEvents, 20);
    case kPickEvaluations:
        return Texts(s.aszEvaluations, 30);
    case kPickCategories:
        return Classification(s.aszCategories, 0);
    case kPickProducts:
        return Classification(s.aszProducts, 1);
    case kPickSymptoms:
        return Classification(s.aszSymptoms, 2);
    case kPickResolutionCodes:
        return Classification(s.aszResolutionCodes, 3);
    case kPickTicketStatuses:
        return Letters(s.aTicketStatuses, 52);
    case kPickUserStatuses:
        return Letters(s.aUserStatuses, 52);
    case kPickLocationStatuses:
        return Letters(s.aLocationStatuses, 52);
    case kPickTechnicianStatuses:
        return Letters(s.aTechnicianStatuses, 52);
    case kPickEquipmentStatuses:
        return Texts(s.aszEquipmentStatuses, 52);
    case kPickDepartments:
        // The limit of 31 includes the blank item that AddEntries puts in first.
        return {s.aszDepartments[0], sizeof s.aszDepartments[0], 31, Form::Department};
    case kPickSecurityLevels:
        // first points at the name inside the first struct while the width is the whole struct, so
        // stepping by width lands on the next level's name.
        return {s.aSecurityLevels[0].szName, sizeof s.aSecurityLevels[0], 10, Form::SecurityLevel};
    case kPickCheckIntervals:
        // Intervals have no stored entries; AddEntries computes them and needs just the item
        // limit.
        return {nullptr, 0, 10, Form::Interval};
    case kPickBillingReasons:
        return Texts(s.aszBillingReasons, 5);
    case kPickEquipmentModels:
        return Texts(s.aszEquipmentModels, 300);
    case kPickTicketUdfList1:
        return Texts(s.udfTicket.aszList1Values, 10);
    case kPickTicketUdfList2:
        return Texts(s.udfTicket.aszList2Values, 10);
    case kPickUserUdfList1:
        return Texts(s.udfUser.aszList1Values, 10);
    case kPickUserUdfList2:
        return Texts(s.udfUser.aszList2Values, 10);
    case kPickLocationUdfList1:
        return Texts(s.udfLocation.aszList1Values, 10);
    case kPickLocationUdfList2:
        return Texts(s.udfLocation.aszList2Values, 10);
    case kPickTechnicianUdfList1:
        return Texts(s.udfTechnician.aszList1Values, 10);
    case kPickTechnicianUdfList2:
        return Texts(s.udfTechnician.aszList2Values, 10);
    case kPickEquipmentUdfList1:
        return Texts(s.udfEquipment.aszList1Values, 10);
    case kPickEquipmentUdfList2:
        return Texts(s.udfEquipment.aszList2Values, 10);
    case kPickVendorUdfList1:
        return Texts(s.udfVendor.aszList1Values, 10);
    case kPickVendorUdfList2:
        return Texts(s.udfVendor.aszList2Values, 10);
    case kPickProductsShort:
        // The same product array as kPickProducts, but names over 30 bytes are left out and typed
        // text is limited to 30 characters.
        return Classification(s.aszProducts, 1, 30, 30);
    default:
        // An unknown kind gives the empty spec, so the combo gets no list entries.
        return {};
    }
}

// The text of entry i: the whole entry, or the text after a letter and its NUL.
std::string_view EntryText(const ListSpec& spec, int i)
{
    // The result is a view into the settings block, not a copy. strnlen stops at the field's
    // width, so a text that fills its field without a closing NUL is still read within bounds.
    const char* entry = spec.first + spec.width * static_cast<size_t>(i);
    if (spec.form == Form::Letter)
        return {entry + 2, strnlen(entry + 2, spec.letterTextWidth)};
    return {entry, strnlen(entry, spec.width)};
}

bool EntryEmpty(const ListSpec& spec, int i)
{
    // The first byte decides; for a letter list that byte is the letter. AddEntries takes such an
    // entry as the end of the list, while AddTreeNames steps over it.
    return spec.first[spec.width * static_cast<size_t>(i)] == '\0';
}

// The list's entries after the combo's current items; the working value of a letter list
// grows into the full text of its entry.
void AddEntries(const ListSpec& spec, QComboBox* combo, std::string& working)
{
    if (spec.form == Form::Interval) {
        // Counts 30, 60, 90 and so on up to 300 for ten items. The limit covers items already
        // present, so after a don't-care item the last interval is 270.
        for (int seconds = 30; combo->count() < spec.maxItems; seconds += 30)
            combo->addItem(QString::number(seconds));
        return;
    }
    if (!spec.first)
        return;
    if (spec.form == Form::Department)
        combo->addItem(QString());
    const int entries = spec.form == Form::Department ? 31 : spec.maxItems;
    // The count is taken from the combo, so a don't-care or blank item added earlier uses up one
    // of the places.
    for (int i = 0; i < entries && combo->count() < spec.maxItems && !EntryEmpty(spec, i); ++i) {
        if (spec.form == Form::Letter) {
            const char letter = spec.first[spec.width * static_cast<size_t>(i)];
            const std::string text(EntryText(spec, i));
            combo->addItem(FromCp1252(std::string(1, letter) + "    " + text));
            // Records store just the letter, but the combo is searched by full item text. A stored
            // "O" with the description "Open" becomes "O    Open" here and so matches its item; a
            // letter with no entry stays as it is and later leads to the default.
            if (!working.empty() && working[0] == letter)
                working += "    " + text;
            continue;
        }
        // An entry that is too long is skipped whole rather than cut, and the loop goes on with
        // the next one.
        const std::string_view text = EntryText(spec, i);
        if (spec.maxLength == 0 || text.size() <= spec.maxLength)
            combo->addItem(FromCp1252(text));
    }
}

// Security levels: from the technician's own level down (named ones), or all of them.
void AddSecurityLevels(const ListSpec& spec, QComboBox* combo, int allLevels)
{
    for (int i = 0; i < 10 && combo->count() < spec.maxItems; ++i) {
        const std::string_view name = EntryText(spec, i).substr(0, 15);
        // A technician at level 3 is offered the named levels 3 to 9; with allLevels set to 1,
        // unnamed levels are listed too. Skipped levels make the row differ from the level, so the
        // level is stored as item data, which FillListCombo searches.
        if (allLevels == 1 || (i >= g_nCurSecurityLevel && !name.empty()))
            combo->addItem(FromCp1252(name), i);
    }
}

// Names of the solution tree at the list's level that the flat list does not already hold.
void AddTreeNames(const ListSpec& spec, QComboBox* combo)
{
    const SystemSettings& s = g_SystemSettings;
    if (spec.treeLevel < 0 || !s.bUseSolutionTree || !s.bTreeInFlatLists)
        return;
    // The tree is loaded on first need. The second test covers a load that leaves no tree, in
    // which case the combo keeps its flat entries alone.
    if (!g_ppTreeItems)
        g_CBKB().LoadTreeFile(0);
    if (!g_ppTreeItems)
        return;
    // Both sets hold views rather than copies, so the settings block and the tree must stay
    // unchanged while this runs.
    std::set<std::string_view> flat, added;
    if (s.bUseFlatLists)
        for (int i = 0; i < 300; ++i)
            if (!EntryEmpty(spec, i))
                flat.insert(EntryText(spec, i));
    for (const auto& item : *g_ppTreeItems) {
        // A null pointer marks the end of the tree items.
        if (!item)
            break;
        if (item->nLevel != spec.treeLevel)
            continue;
        const std::string_view name = item->Name(spec.treeLevel);
        if (spec.maxLength != 0 && name.size() > spec.maxLength)
            continue;
        // insert reports false for a name already added, so a name found under several branches
        // appears once. The comparison is case-sensitive, and the list's maxItems doesn't limit
        // these names.
        if (flat.contains(name) || !added.insert(name).second)
            continue;
        combo->addItem(FromCp1252(name));
    }
}

int FindExactNoCase(const QComboBox* combo, const QString& text, int from)
{
    for (int n = 0; n < combo->count(); ++n) {
        // The search starts at from and wraps round, looking at each item once. from may equal the
        // count: with 5 items, a start at 5 becomes row 0. An empty combo never reaches the
        // division.
        const int i = (from + n) % combo->count();
        if (combo->itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int FindPrefixNoCase(const QComboBox* combo, const QString& prefix)
{
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).startsWith(prefix, Qt::CaseInsensitive))
            return i;
    return -1;
}

// The item for a stored value: found ignoring case, but an item whose first character
// differs in case only counts when no other item matches.
int FindStoredValue(const QComboBox* combo, const QString& value)
{
    const int found = FindExactNoCase(combo, value, 0);
    // value must not be empty, which FillListCombo checks before calling. An item equal to it
    // apart from case then has a first character as well.
    if (found < 0 || combo->itemText(found).front() == value.front())
        return found;
    // With the items "A    Active" and "a    Away", a differing description already tells them
    // apart. With "New" and "new", the value "new" first finds row 0, and the search from row 1
    // then finds the better match. If there is no other match, the wrap returns the first one
    // again.
    return FindExactNoCase(combo, value, found + 1);
}

// A drop-down list whose stored value is missing gets its default and says so.
void SelectDefault(int kind, QComboBox* combo)
{
    if (kind == kPickTicketStatuses) {
        // Takes the first item that begins with O in either case; if there is none, the index is
        // -1 and nothing is selected.
        combo->setCurrentIndex(FindPrefixNoCase(combo, QStringLiteral("O")));
        AfxMessageBox(QStringLiteral("The status for this ticket does not exist, we have changed "
                                     "it to the default."));
    } else if (kind == kPickCheckIntervals) {
        combo->setCurrentIndex(0);
        AfxMessageBox(QStringLiteral("The number of seconds is invalid for this record, we have "
                                     "changed it to the default."));
    } else {
        combo->setCurrentIndex(0);
        AfxMessageBox(QStringLiteral("The status for this record does not exist, we have "
                                     "changed it to the default."));
    }
}

} // namespace

void CDeskWindowHelpers::FillListCombo(int kind, QComboBox* combo, std::string_view text,
                                       int addDontCare, int selectFirstIfEmpty, int allLevels)
{
    // FillListComboWnd relies on this test, as its cast gives null for a widget that isn't a combo
    // box.
    if (!combo)
        return;
    combo->clear();
    // A copy, because the value searched for may change: an empty one can become the don't-care
    // text, and AddEntries extends a letter to its full item text.
    std::string working(text);
    if (addDontCare) {
        // Its item data keeps it apart from security level 0.
        combo->addItem(QString::fromLatin1(kDontCareItem), -1);
        if (working.empty())
            working = kDontCareItem;
    }
    const ListSpec spec = SpecOf(kind);
    // A combo that can't be edited has no line edit, so the limit applies to typed text alone.
    if (spec.editLimit && combo->lineEdit())
        combo->lineEdit()->setMaxLength(spec.editLimit);

    if (spec.form == Form::SecurityLevel) {
        AddSecurityLevels(spec, combo, allLevels);
        // Levels are matched by item data, so "3" selects the item for level 3 wherever it stands.
        // The don't-care text maps to the -1 stored with that item; an empty value or one that
        // isn't a number reads as 0.
        const int level = working == kDontCareItem ? -1 : std::atoi(working.c_str());
        combo->setCurrentIndex(-1);
        for (int i = 0; i < std::min(10, combo->count()); ++i)
            if (combo->itemData(i).toInt() == level)
                combo->setCurrentIndex(i);
        // A level that isn't listed leaves the combo without a selection and shows no message.
        // selectFirstIfEmpty plays no part for this kind.
        return;
    }
    AddEntries(spec, combo, working);
    AddTreeNames(spec, combo);

    // Qt selects the first item added to an empty combo, so the selection is cleared before the
    // stored value is looked up.
    combo->setCurrentIndex(-1);
    const QString value = FromCp1252(working);
    if (!value.isEmpty()) {
        if (combo->isEditable()) {
            // An editable combo takes the stored value as it is, listed or not, so it is neither
            // searched for nor replaced by a default.
            combo->setEditText(value);
            return;
        }
        const int found = FindStoredValue(combo, value);
        if (found >= 0)
            combo->setCurrentIndex(found);
        else
            SelectDefault(kind, combo);
    } else if (selectFirstIfEmpty == 1 && combo->count() > 0) {
        combo->setCurrentIndex(0);
    }
}

void CDeskWindowHelpers::FillListComboWnd(int kind, QWidget* window, std::string_view text,
                                          int addDontCare, int selectFirstIfEmpty, int allLevels)
{
    FillListCombo(kind, qobject_cast<QComboBox*>(window), text, addDontCare, selectFirstIfEmpty,
                  allLevels);
}

// The named fillers: one list kind each.
#define QV_FILLER(name, kind) \
    void CDeskWindowHelpers::name(QComboBox* c, std::string_view text, int addDontCare) \
    { \
        FillListCombo(kind, c, text, addDontCare, 0); \
    }
// Differs from QV_FILLER in letting the caller decide whether an empty value selects the first
// item; QV_FILLER passes 0.
#define QV_FILLER_FIRST(name, kind) \
    void CDeskWindowHelpers::name(QComboBox* c, std::string_view text, int addDontCare, \
                                  int selectFirstIfEmpty) \
    { \
        FillListCombo(kind, c, text, addDontCare, selectFirstIfEmpty); \
    }
QV_FILLER_FIRST(FillPriorityCombo, kPickPriorities)
QV_FILLER(FillEquipmentTypeCombo, kPickEquipmentTypes)
QV_FILLER(FillComponentTypeCombo, kPickComponentTypes)
QV_FILLER(FillEventTypeCombo, kPickEventTypes)
QV_FILLER(FillEvaluationCombo, kPickEvaluations)
QV_FILLER(FillCategoryCombo, kPickCategories)
QV_FILLER(FillProductCombo, kPickProducts)
QV_FILLER(FillSymptomCombo, kPickSymptoms)
QV_FILLER(FillResolutionCodeCombo, kPickResolutionCodes)
QV_FILLER_FIRST(FillTicketStatusCombo, kPickTicketStatuses)
QV_FILLER_FIRST(FillUserStatusCombo, kPickUserStatuses)
QV_FILLER_FIRST(FillLocationStatusCombo, kPickLocationStatuses)
QV_FILLER_FIRST(FillTechnicianStatusCombo, kPickTechnicianStatuses)
QV_FILLER(FillEquipmentStatusCombo, kPickEquipmentStatuses)
QV_FILLER(FillDepartmentCombo, kPickDepartments)
QV_FILLER_FIRST(FillSecurityLevelCombo, kPickSecurityLevels)
QV_FILLER_FIRST(FillBillingReasonCombo, kPickBillingReasons)
QV_FILLER(FillEquipmentModelCombo, kPickEquipmentModels)
QV_FILLER(FillUserUdfList1Combo, kPickUserUdfList1)
QV_FILLER(FillUserUdfList2Combo, kPickUserUdfList2)
QV_FILLER(FillLocationUdfList1Combo, kPickLocationUdfList1)
QV_FILLER(FillLocationUdfList2Combo, kPickLocationUdfList2)
QV_FILLER(FillTechnicianUdfList1Combo, kPickTechnicianUdfList1)
QV_FILLER(FillTechnicianUdfList2Combo, kPickTechnicianUdfList2)
QV_FILLER(FillEquipmentUdfList1Combo, kPickEquipmentUdfList1)
QV_FILLER(FillEquipmentUdfList2Combo, kPickEquipmentUdfList2)
QV_FILLER(FillVendorUdfList1Combo, kPickVendorUdfList1)
QV_FILLER(FillVendorUdfList2Combo, kPickVendorUdfList2)
QV_FILLER(FillProductListCombo, kPickProductsShort)
#undef QV_FILLER
#undef QV_FILLER_FIRST

void CDeskWindowHelpers::FillSecurityLevelComboAll(QComboBox* c, std::string_view text,
                                                   int addDontCare, int selectFirstIfEmpty,
                                                   int ownAndBelowOnly)
{
    // The flag is turned round for FillListCombo: 1 restricts the list to the technician's own
    // level and below, and any other value asks for all levels.
    FillListCombo(kPickSecurityLevels, c, text, addDontCare, selectFirstIfEmpty,
                  ownAndBelowOnly == 1 ? 0 : 1);
}

void CDeskWindowHelpers::FillCheckIntervalCombo(QComboBox* c, int seconds, int addDontCare,
                                                int selectFirstIfEmpty)
{
    // The number is passed as text because items are matched by their text. 60 finds "60", while
    // 45 has no item and, in a list that can't be edited, is replaced by the first item with a
    // message.
    FillListCombo(kPickCheckIntervals, c, std::to_string(seconds), addDontCare, selectFirstIfEmpty);
}

void CDeskWindowHelpers::FillTechnicianCombo(QComboBox* combo, std::string_view selectedId,
                                             int addEmpty, int addUserEntered, int addDontCare,
                                             int addUnassigned, int skipInactive)
{
    if (!combo)
        return;
    combo->clear();
    if (addDontCare)
        combo->addItem(QString::fromLatin1(kDontCareItem));
    if (addUnassigned)
        combo->addItem(QStringLiteral("* Unassigned *"));
    if (addEmpty)
        combo->addItem(QString());
    if (addUserEntered)
        combo->addItem(QStringLiteral("USER   * User entered *"));
    // The fallback is the last of the fixed items added above, or row 0 without them. With the
    // unassigned and blank items present it is row 1, the blank one.
    int candidate = std::max(0, combo->count() - 1);

    CBTech& tech = g_CBTech();
    bool any = false;
    for (int rc = tech.ReadNext(0); rc == 0; rc = tech.ReadNext(1)) {
        // Set before the inactive filter, so a table that holds nothing but skipped technicians
        // still counts as read and gets the fallback selection.
        any = true;
        if (skipInactive && tech.Slot(6) == "X")
            continue;
        combo->addItem(FromCp1252(tech.Slot(1) + "    " + tech.Slot(2)));
        // The ID must match exactly, including case. A technician skipped as inactive never gets
        // here, so their ID ends at the fallback.
        if (tech.Slot(1) == selectedId)
            candidate = combo->count() - 1;
    }
    combo->setCurrentIndex(-1);
    // With no technician read, nothing is selected, even if fixed items were added.
    if (!any)
        return;
    // An empty ID in a list with a blank item leaves the combo unselected rather than on that
    // blank item.
    if (!selectedId.empty() || !addEmpty)
        combo->setCurrentIndex(addDontCare ? 0 : candidate);
}

void CDeskWindowHelpers::FillFieldCombo(QWidget* window, int selectedId, int addNone, int addBlank)
{
    auto* combo = qobject_cast<QComboBox*>(window);
    if (!combo)
        return;
    combo->clear();
    // The first item is the fallback when selectedId isn't among the added ones.
    int selected = 0;
    // Stores the ID as item data and notes the row as it goes, so no second search is needed. None
    // and Blank use the IDs 0 and 1.
    const auto add = [&](const QString& text, int id) {
        combo->addItem(text, id);
        if (id == selectedId)
            selected = combo->count() - 1;
    };
    if (addNone)
        add(QStringLiteral("None"), 0);
    if (addBlank)
        add(QStringLiteral("Blank"), 1);
    // The field list is read through a shared position, so it must be rewound first; otherwise the
    // loop would carry on from where an earlier reader stopped.
    ResetFieldList();
    std::string caption;
    // -1 ends the list. A field with an empty caption is left out without ending the loop.
    for (int id = GetNextFieldListEntry(caption); id != -1; id = GetNextFieldListEntry(caption))
        if (!caption.empty())
            add(FromCp1252(caption), id);
    combo->setCurrentIndex(combo->count() > 0 ? selected : -1);
}

std::string CDeskWindowHelpers::GetComboText(QWidget* window, size_t maxLength)
{
    const auto* combo = qobject_cast<const QComboBox*>(window);
    if (!combo)
        return {};
    if (!combo->isEditable())
        return qv::os::ToCp1252(combo->currentText());
    std::string text = qv::os::ToCp1252(combo->currentText());
    // Typed text is cut to maxLength, while an item picked from the list is returned whole. A
    // picked item that was then edited no longer equals its item text and counts as typed. The cut
    // comes after the conversion to code page 1252, so the limit counts bytes: 40 typed characters
    // with a limit of 30 give the first 30.
    if (combo->currentIndex() < 0 || combo->itemText(combo->currentIndex()) != combo->currentText())
        text.resize(std::min(text.size(), maxLength));
    return text;
}
