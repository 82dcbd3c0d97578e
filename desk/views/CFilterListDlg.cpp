/*
 * Shows the possible values of one filter criterion as a multiple-choice list and stores the
 * chosen ones in the filter of g_pEditViewDef. The criterion comes from
 * CriterionOfButton(m_nButton), so the caller must set m_nButton before the dialog runs. Fill
 * gathers the entries from the settings block, a cache or the technician file, and Preselect then
 * marks those the filter already holds. OnOK replaces the stored values with the selected rows. An
 * entry is recognised by its shown text alone, so a change to how Fill builds a text also changes
 * what is stored and what is found again.
 */
#include "CFilterListDlg.h"

#include "CBTech.h"
#include "CLocationCache.h"
#include "CUserCache.h"
#include "Cp1252.h"
#include "FilterCriteria.h"
#include "FixedText.h"
#include "SystemSettings.h"

#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using qv::os::FromCp1252;
using qv::os::ToCp1252;

// One row while it is being gathered and sorted.
struct Entry
{
    QString text;
    // Position in the source, kept because sorting moves the rows. AddEntry stores it with the
    // item, but Preselect and OnOK go by the text.
    int index;
};

// The settings block's list of a list criterion: its first entry and the entries' count and
// width; null for a criterion read from elsewhere.
struct SettingsList
{
    const char* first;
    int count;
    int width;
};

// Describes a settings list as a flat run of fixed-width texts, so that one loop in Fill can read
// lists of different widths. The widths must match the array declarations in SystemSettings, or
// the loop would step into the middle of an entry. A null first entry sends Fill on to the caches
// and the technician file.
SettingsList SettingsListOf(int list)
{
    SystemSettings& s = g_SystemSettings;
    switch (list) {
    case kListDepartments:
        return {s.aszDepartments[0], 31, 11};
    case kListCategories:
        return {s.aszCategories[0], 300, 51};
    case kListProducts:
        return {s.aszProducts[0], 300, 51};
    case kListSymptoms:
        return {s.aszSymptoms[0], 300, 51};
    case kListResCodes:
        return {s.aszResolutionCodes[0], 300, 51};
    case kListEquipTypes:
        return {s.aszEquipmentTypes[0], 300, 31};
    case kListCompTypes:
        return {s.aszComponentTypes[0], 300, 21};
    default:
        return {nullptr, 0, 0};
    }
}

} // namespace

CFilterListDlg::CFilterListDlg(QWidget* parent) : CDialog(parent, 186, 200)
{
    setObjectName(QStringLiteral("FilterListDlg"));
    auto* list = AddControl<QListWidget>(IDC_LIST, 7, 7, 172, 162);
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    list->setUniformItemSizes(true);
    AddButton(IDC_CLEAR, QStringLiteral("Clear"), 7, 178, 40, 14);
    AddButton(IDOK, QStringLiteral("OK"), 75, 178, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 129, 178, 50, 14);
    connect(Item<QPushButton>(IDC_CLEAR), &QPushButton::clicked, this, [this] { OnClear(); });
}

QListWidget* CFilterListDlg::List() const
{
    return Item<QListWidget>(IDC_LIST);
}

bool CFilterListDlg::OnInitDialog()
{
    // The title is limited to its first 100 characters.
    setWindowTitle(m_strTitle.left(100));
    // The rows must exist before Preselect can look for the stored values among them.
    Fill();
    Preselect();
    return true;
}

void CFilterListDlg::AddEntry(const QString& text, int index)
{
    auto* item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, index);
    List()->addItem(item);
}

// Builds the rows in a plain vector first, so they can be sorted once before any widget item is
// made. Empty source entries are skipped, which leaves gaps in the indexes. With no criterion for
// the button the list stays empty.
void CFilterListDlg::Fill()
{
    const FilterCriterion* criterion = CriterionOfButton(m_nButton);
    if (!criterion)
        return;
    std::vector<Entry> entries;
    const SystemSettings& s = g_SystemSettings;
    if (criterion->kind == kCriterionStatuses) {
        // The code letter must stay the first character of the text: OnOK stores just that
        // character, and Preselect compares it with the stored ones.
        for (int i = 0; i < 52; ++i)
            if (s.aTicketStatuses[i].cLetter)
                entries.push_back(
                    {FromCp1252(std::string(1, s.aTicketStatuses[i].cLetter) + "  "
                                + std::string(FixedText(s.aTicketStatuses[i].szDescription))),
                     i});
    } else if (criterion->kind == kCriterionPriorities) {
        for (int i = 0; i < 5; ++i)
            if (s.aPriorities[i].cCode)
                entries.push_back(
                    {FromCp1252(std::string(1, s.aPriorities[i].cCode) + "  "
                                + std::string(FixedText(s.aPriorities[i].szDescription))),
                     i});
    } else if (const SettingsList source = SettingsListOf(criterion->nList); source.first) {
        for (int i = 0; i < source.count; ++i) {
            // Entry i starts i widths after the first one. For products, 51 bytes wide, entry 2
            // starts at byte 102.
            const char* text = source.first + static_cast<size_t>(i) * source.width;
            // strnlen stops at the entry's width, so a text that fills its field without a
            // terminating zero does not run into the next entry.
            if (text[0])
                entries.push_back({FromCp1252(std::string_view(
                                       text, strnlen(text, static_cast<size_t>(source.width)))),
                                   i});
        }
    } else if (criterion->nList == kListUsers) {
        // The cache is loaded on first use. The pointer is tested again afterwards, so a load that
        // leaves it null gives an empty list.
        if (!g_pUserCache)
            g_UserCache().Load();
        // Counting starts at 1, so entry 0 of the cache is never offered.
        if (g_pUserCache)
            for (int n = 1; n < g_pUserCache->size(); ++n)
                if (const UserListEntry* user = g_pUserCache->at(n); user && user->szName[0])
                    entries.push_back({FromCp1252(user->szName), n});
    } else if (criterion->nList == kListLocations) {
        if (!g_pLocationCache)
            g_LocationCache().Load();
        if (g_pLocationCache)
            for (int n = 1; n < g_pLocationCache->size(); ++n)
                if (const LocationListEntry* location = g_pLocationCache->at(n);
                    location && location->szID[0])
                    entries.push_back({FromCp1252(location->szID), n});
    } else {
        CBTech& tech = g_CBTech();
        int index = 0;
        for (int rc = tech.ReadNext(0); rc == 0; rc = tech.ReadNext(1)) {
            // The assigned-to criterion gets an extra first entry for tickets without a
            // technician. It takes index 0 and the technicians follow from 1; for the other
            // technician lists they start at 0.
            if (index == 0 && criterion->nList == kListAssigned)
                entries.push_back({QStringLiteral("*Unassigned*    "), index++});
            entries.push_back({FromCp1252(tech.Slot(1) + "    " + tech.Slot(2)), index++});
        }
    }
    // The list box sorted its entries without regard to case.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // Entries that differ only in case compare as equal, and the stable sort leaves them in
        // source order.
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
    });
    QListWidget* list = List();
    list->setUpdatesEnabled(false);
    for (const Entry& e : entries)
        AddEntry(e.text, e.index);
    list->setUpdatesEnabled(true);
}

// Marks the rows that match what the filter holds. List criteria compare the whole text, while
// statuses and priorities compare only its first character. A stored value with no matching row is
// passed over here, and since OnOK rebuilds the stored values from the selection, it is gone after
// OK.
void CFilterListDlg::Preselect()
{
    const FilterCriterion* criterion = CriterionOfButton(m_nButton);
    if (!criterion || !g_pEditViewDef)
        return;
    ViewFilterBlock& f = g_pEditViewDef->filter;
    QListWidget* list = List();
    std::vector<QListWidgetItem*> chosen;
    if (criterion->kind == kCriterionList) {
        ViewListSlot* slot = &f.aListSlots[criterion->nList];
        // A set, so each row costs one lookup however many values are stored.
        std::unordered_set<std::string> wanted;
        for (const auto& item : CViewFilter::TextItems(slot))
            wanted.emplace(FixedText(item->szText));
        if (!wanted.empty())
            for (int i = 0; i < list->count(); ++i)
                if (wanted.count(ToCp1252(list->item(i)->text())))
                    chosen.push_back(list->item(i));
        // The use flag is brought into line with the stored items as soon as the dialog opens,
        // before any OK.
        f.use.abLists[criterion->nList] = CViewFilter::HasList(slot) ? 1 : 0;
    } else {
        const bool statuses = criterion->kind == kCriterionStatuses;
        // The view spans the whole field because the codes may fill it and leave no terminating
        // zero. Unused slots are therefore searched as zero bytes, which is why a text starting
        // with a zero byte is ruled out below.
        const std::string_view slots = statuses
            ? std::string_view(f.szStatuses, sizeof f.szStatuses)
            : std::string_view(f.szPriorities, sizeof f.szPriorities);
        for (int i = 0; i < list->count(); ++i) {
            const std::string text = ToCp1252(list->item(i)->text());
            if (!text.empty() && text[0] && slots.find(text[0]) != std::string_view::npos)
                chosen.push_back(list->item(i));
        }
    }
    // One selection change for all, so a long list is not redrawn per entry.
    QItemSelection selection;
    for (QListWidgetItem* item : chosen) {
        const QModelIndex index = list->indexFromItem(item);
        selection.select(index, index);
    }
    list->selectionModel()->select(selection, QItemSelectionModel::Select);
}

void CFilterListDlg::OnClear()
{
    List()->clearSelection();
}

// Replaces the criterion's stored values with the selection and sets its use flag to match. An
// empty selection clears the values and switches the criterion off.
void CFilterListDlg::OnOK()
{
    const FilterCriterion* criterion = CriterionOfButton(m_nButton);
    if (!criterion || !g_pEditViewDef) {
        // With nothing to write to, the dialog still ends with OK, and m_bSelection keeps its
        // value.
        EndDialog(IDOK);
        return;
    }
    ViewFilterBlock& f = g_pEditViewDef->filter;
    QListWidget* list = List();
    // The selected rows in list order, read once: asking each of many entries whether it is
    // selected would walk the whole selection for every entry.
    std::vector<int> rows;
    for (const QModelIndex& index : list->selectionModel()->selectedIndexes())
        rows.push_back(index.row());
    // The selection model does not promise row order, and the stored order follows this one.
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> selected;
    for (int row : rows)
        selected.push_back(ToCp1252(list->item(row)->text()));
    const int any = selected.empty() ? 0 : 1;

    if (criterion->kind == kCriterionList) {
        ViewListSlot* slot = &f.aListSlots[criterion->nList];
        // The old items go first, since the new ones are added one by one and would otherwise join
        // them.
        CViewFilter::FreeList(slot);
        for (std::string text : selected) {
            // A tab among the first six characters ends the stored text.
            if (const size_t tab = text.find('\t'); tab != std::string::npos && tab < 6)
                text.resize(tab);
            // The new item belongs to the slot. The copy is cut to the size of szText, its
            // terminating zero included.
            char* item = CViewFilter::AddTextItem(slot);
            std::snprintf(item, sizeof(ViewTextItem::szText), "%s", text.c_str());
        }
        f.use.abLists[criterion->nList] = static_cast<uint8_t>(any);
    } else if (criterion->kind == kCriterionStatuses) {
        // Clearing the field first leaves zeros in the slots the new selection does not fill.
        std::memset(f.szStatuses, 0, sizeof f.szStatuses);
        // Selections beyond the size of the field are dropped, the last ones in list order first.
        for (size_t i = 0; i < selected.size() && i < sizeof f.szStatuses; ++i)
            f.szStatuses[i] = selected[i][0];
        f.use.bUseStatuses = static_cast<uint8_t>(any);
    } else {
        // The priorities go in last selected first.
        std::memset(f.szPriorities, 0, sizeof f.szPriorities);
        // Rows A, B and C are stored as C, B, A. If there are more than fit, the ones highest in
        // the list are left out.
        size_t slot = 0;
        for (auto it = selected.rbegin(); it != selected.rend() && slot < sizeof f.szPriorities;
             ++it)
            f.szPriorities[slot++] = (*it)[0];
        f.use.bUsePriorities = static_cast<uint8_t>(any);
    }
    m_bSelection = any;
    EndDialog(IDOK);
}
