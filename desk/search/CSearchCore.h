// What the Search dialog does besides drawing: which cache it lists, when that cache is read
// again, which entries match the key, in which order rows are listed and sorted, the columns
// and their cell texts. The dialog holds one and sets its inputs and options from its controls.
#pragma once

#include "SearchCaches.h"
#include "SearchMatch.h"

#include <cstdint>
#include <string>
#include <vector>

struct SearchSettings;
struct TechProfile;

inline constexpr int kSearchColumnSlots = 29;
inline constexpr int32_t kSearchNeverStored = -10; // a settings record's first field
inline constexpr int kDefaultColumnWidth = 150;

// At program start: a kind's settings record whose width of column 1 is 0 was never stored and
// is marked so, and its search opens with the defaults.
void MarkUnusedSearchSettings(TechProfile& profile);

// What OK hands back to the caller, from the chosen rows.
struct CSearchResults
{
    long m_nRecordNo = -1;
    std::string m_strUserName;
    std::string m_strUserNumber;
    std::string m_strLocationID;
    std::string m_strTechKey;
    std::string m_strTechID;
    std::string m_strTechDept;
    int m_bIsTechnician = 0;
    int m_bIsDepartment = 0;
    int m_bIsUnassigned = 0;
    std::string m_strEquipmentID;
    std::string m_strEquipmentType;
    std::string m_strVendorName;
    std::string m_strComponentID;
    std::string m_strComponentSerial;
    std::string m_strComponentType;
    std::string m_strComponentDesc;
    std::string m_strEmail; // a single selection's address
    std::string m_strEmailList; // the addresses of several selected rows, ";"-joined
};

// The widths in pixels of the red, yellow and green parts of a technician's work-load bar.
struct WorkLoadSegments
{
    int red;
    int yellow;
    int green;
};

// One entry of the search-by drop list: its caption and the column it searches.
struct SearchByEntry
{
    std::string caption;
    int column;
};

class CSearchCore : public CSearchResults
{
public:
    explicit CSearchCore(int mode);
    ~CSearchCore();
    CSearchCore(const CSearchCore&) = delete;
    CSearchCore& operator=(const CSearchCore&) = delete;

    SearchKind Kind() const { return KindOfMode(m_nMode); }
    // 1 while this is the only open search of its kind: only that one reloads or adds.
    int IsSoleSearch() const;

    // (Re)reads the cache of the kind; 0 when another search of the kind is open (nothing is
    // touched), else 1. Unless forced, a cache of more than 500 entries is kept, except in
    // mode 7 or when the technician always refreshes large lists.
    int LoadCache(int force);
    void EmptyCache();
    size_t CacheSize() const;

    // The search-by entries of the kind; fills the user-defined-field tables on the way.
    std::vector<SearchByEntry> FillSearchByList();
    // The captions of the list's columns by column number: the kind's fixed columns, then one
    // per user-defined field with a caption (after FillSearchByList).
    std::vector<std::string> BuildColumns() const;

    // 1 when the cached entry is to be listed with the current key and options.
    int RowMatches(const SearchRow& row) const;
    // The matching entries in list order: the last cached first.
    std::vector<SearchRow> FillList() const;
    std::string CellText(const SearchRow& row, int column) const;
    // Negative, 0 or positive, by the column's values.
    int CompareSearchRows(const SearchRow& row1, const SearchRow& row2, int column) const;
    // A header click on a column: ascending, or descending when the column was sorted
    // ascending by the click before.
    void OnHeaderClick(std::vector<SearchRow>& rows, int column);
    // A new search-by column: sorts ascending by it.
    void OnSearchByChange(std::vector<SearchRow>& rows, int column);
    // The work-load bar of a row in a cell of the given width: one unit per open ticket, the
    // unit scaled so that the largest total met fills the cell less 5 pixels; negative counts
    // count as 0.
    WorkLoadSegments WorkLoadBar(const CTechnicianSummary& row, int cellWidth) const;
    // "Phonetic Search" switched: while it is on, case is ignored and that option is disabled;
    // switched off, "Ignore Case" is enabled again and keeps its state.
    void OnPhonetic(int on);
    // 1 when the search-by column takes no key ("Work Load", a vendor service).
    int IsKeylessColumn(int column) const;

    // A record deleted through the search: no fill lists it again until the cache is reread.
    static void MarkDeleted(const SearchRow& row);
    static long RecordNo(const SearchRow& row);
    // Mode 7: the components of an equipment id, compared without letter case.
    std::vector<const CComponentRecord*> ComponentsOf(const std::string& equipID) const;

    // The kind's stored options and layout (modes 1 to 7); a record never stored gives search
    // by column 0, order 0, 1, 2 ..., widths 150 and the options left as they are. Widths of 0
    // or less open as 10.
    void LoadSettings();
    // Mode 7: the component list's order and widths from the components' record.
    void LoadComponentLayout(int (&order)[kSearchColumnSlots],
                             int (&widths)[kSearchColumnSlots]) const;
    // The display order for the list's columns: the stored one when it names every existing
    // column once, else 0, 1, 2 ...
    std::vector<int> ColumnOrder(int columnCount) const;
    // Stores the search-by column, the options, the order of the existing columns (-1 beyond)
    // and their widths (the widths of further columns are kept).
    void SaveSettings(const std::vector<int>& order, const std::vector<int>& widths);
    void ResetColumnOrder();
    void ResetColumnWidths();

    // Fills the results from the selected rows of the main list (the first is the chosen one)
    // and, in mode 7, a selected component. 0 when an e-mail address was asked for and the
    // chosen row has none: the message is shown and the search stays open.
    int FillResults(const std::vector<SearchRow>& selected, const CComponentRecord* component);
    void SetReturnEmail(int flag) { m_bReturnEmail = flag; }
    std::string GetEmailAddress() const { return m_strEmail; }
    std::string GetEmailList() const { return m_strEmailList; }

    // Inputs a caller sets before the search opens.
    int m_nMode;
    int m_bMultiSelect = 0;
    int m_bReturnEmail = 0;
    int m_bIncludeDepartments = 1;
    int m_bIncludeUnassigned = 1;
    int m_bVendorSales = 1;
    int m_bVendorLeasing = 1;
    int m_bVendorMaintenance = 1;
    int m_bVendorRepair = 1;
    int m_bVendorMaker = 1;
    std::string m_strFilterUser; // mode 7: the ticket's user name
    std::string m_strFilterLocation; // mode 7: the ticket's location id

    // The key and options as the controls show them.
    std::string m_strKey;
    int m_bIncludeBlanks = 0;
    int m_bIgnoreCase = 0;
    int m_bContaining = 0;
    int m_bPhonetic = 0;
    int m_nSearchBy = 0; // -1: none chosen, every entry listed
    int m_bIgnoreCaseEnabled = 1; // off while phonetic search is on
    int m_anColumnOrder[kSearchColumnSlots] = {};
    int m_anColumnWidth[kSearchColumnSlots] = {};

    int m_nUdfMap[7] = {}; // the UDF number (1-7) behind the k-th UDF column
    int m_bUdfShown[7] = {}; // UDFSn has a caption
    int m_nSortColumn = 0;
    int m_nPrevSortColumn = -1; // no column sorted yet: the first click ascends
    int m_nSortState = 1; // 1 ascending shown, 2 descending
    int m_nLargestLoad = 0; // the largest work-load total met; never decreases
    std::vector<CComponentRecord> m_Components; // mode 7: every live component
    mutable PhoneticKeyMemo m_PhoneticMemo; // the values' keys, built once per text

private:
    int Matches(const SearchRow& row, const SearchKeyMatcher& matcher) const;
    SearchSettings* SettingsRecord(SearchKind kind) const;
    void LoadTechnicianRows();
    void Sort(std::vector<SearchRow>& rows, int column, bool reversed) const;
    int UdfCount() const;
    int VendorFilterCount() const;
};
