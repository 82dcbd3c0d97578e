/*
 * Lists, filters and sorts the cached records of one search kind. KindTraits ties each entry type
 * to its cache, its table and its fixed columns, and WithKind turns the run-time kind into that
 * type, so the same generic code serves users, locations, technicians, equipment, components and
 * vendors. LoadCache fills the shared cache, FillList picks the matching entries, and Sort orders
 * them. Rows are plain pointers into the cache, so emptying it invalidates every list built from
 * it. FillSearchByList has to run before BuildColumns or any use of a user-defined column, because
 * it fills the tables that number those columns.
 */
#include "CSearchCore.h"

#include "AnsiUpper.h"
#include "CBSync.h"
#include "FieldCaptions.h"
#include "FixedText.h"
#include "SearchMatch.h"
#include "SystemSettings.h"
#include "TechProfile.h"

#include <algorithm>
#include <iterator>
#include <type_traits>

namespace {

// A fixed column: its caption (a caption id, or a fixed text) and the field it shows; no field
// for the columns that are no plain text (work load, assignment, vendor services).
template<class Entry> struct ColumnDef
{
    // Not looked up when fixedText is set; the tables put 0 here in that case.
    int captionId;
    const char* fixedText;
    // A null member makes ValueOf return null for the column, except for the equipment assignment,
    // which it takes from the assign block.
    std::string Entry::*field;
};

// Where a kind's entries come from: its cache, its table and the table's reader of one entry.
template<class Entry, class Table, Table& (*table)(), int (Table::*load)(long, Entry&),
         SearchCache<Entry>& (*cache)()>
struct KindSource
{
    using E = Entry;
    static SearchCache<E>& Cache() { return cache(); }
    static Table& TableOf() { return table(); }
    static int Load(long n, E& e) { return (table().*load)(n, e); }
};

// Left undefined, so using an entry type without a specialization fails to compile. In each
// specialization a column's position in the table is its column number, which callers pass around
// and compare with the constants below; inserting or moving a column shifts those numbers.
template<class Entry> struct KindTraits;

template<>
struct KindTraits<CUserSummary>
    : KindSource<CUserSummary, CBUser, g_CBUser, &CBUser::LoadSummary, g_SearchUsers>
{
    static constexpr ColumnDef<E> columns[]
        = {{2150, nullptr, &E::strName},    {2153, nullptr, &E::strLocation},
           {2155, nullptr, &E::strPhone},   {2156, nullptr, &E::strPhoneExt},
           {2160, nullptr, &E::strUserID},  {2189, nullptr, &E::strUserKey},
           {2182, nullptr, &E::strCompany}, {2161, nullptr, &E::strEMailAddr}};
    static constexpr UDFLabelBlock SystemSettings::*labels = &SystemSettings::udfUser;
};

template<>
struct KindTraits<CLocationSummary>
    : KindSource<CLocationSummary, CBLoc, g_CBLoc, &CBLoc::LoadSummary, g_SearchLocations>
{
    static constexpr ColumnDef<E> columns[]
        = {{2100, nullptr, &E::strLocationID}, {2108, nullptr, &E::strPhone},
           {2109, nullptr, &E::strPhoneExt},   {2101, nullptr, &E::strCompany},
           {2104, nullptr, &E::strCity},       {2105, nullptr, &E::strState},
           {2106, nullptr, &E::strZip},        {2125, nullptr, &E::strLocKey}};
    static constexpr UDFLabelBlock SystemSettings::*labels = &SystemSettings::udfLocation;
};

// Has to stay the position of "Work Load" in the technician table below, since matching, cell text
// and sorting branch on this number before looking at the table.
inline constexpr int kWorkLoadColumn = 7;

template<>
struct KindTraits<CTechnicianSummary>
    : KindSource<CTechnicianSummary, CBTech, g_CBTech, &CBTech::LoadSummary, g_SearchTechnicians>
{
    static constexpr ColumnDef<E> columns[]
        = {{2200, nullptr, &E::strHelpDeskID}, {2201, nullptr, &E::strName},
           {2222, nullptr, &E::strDepartment}, {2202, nullptr, &E::strLocation},
           {2203, nullptr, &E::strPhone},      {2204, nullptr, &E::strPhoneExt},
           {2205, nullptr, &E::strStatus},     {0, "Work Load", nullptr},
           {2211, nullptr, &E::strComment},    {2215, nullptr, &E::strEMailAddr}};
    static constexpr UDFLabelBlock SystemSettings::*labels = &SystemSettings::udfTechnician;
};

// The position of the assignment caption in the equipment table below; the two have to change
// together.
inline constexpr int kAssignmentColumn = 1;

template<>
struct KindTraits<CEquipmentSummary>
    : KindSource<CEquipmentSummary, CBEQUP, g_CBEQUP, &CBEQUP::LoadSummary, g_SearchEquipment>
{
    static constexpr ColumnDef<E> columns[]
        = {{2300, nullptr, &E::strEquipID}, {2301, nullptr, nullptr},
           {2303, nullptr, &E::strType},    {2304, nullptr, &E::strModel},
           {2305, nullptr, &E::strSerNr},   {2307, nullptr, &E::strCapacity},
           {2308, nullptr, &E::strStatus},  {2309, nullptr, &E::strLocation},
           {2310, nullptr, &E::strDesc},    {2311, nullptr, &E::strLicense},
           {2313, nullptr, &E::strPONumber}};
    static constexpr UDFLabelBlock SystemSettings::*labels = &SystemSettings::udfEquipment;
};

template<>
struct KindTraits<CComponentRecord>
    : KindSource<CComponentRecord, CBCMPNT, g_CBCMPNT, &CBCMPNT::LoadRecord, g_SearchComponents>
{
    static constexpr ColumnDef<E> columns[] = {{2300, nullptr, &E::strEquipID},
                                               {2334, nullptr, &E::strDesc},
                                               {2335, nullptr, &E::strType},
                                               {2336, nullptr, &E::strCID},
                                               {2337, nullptr, &E::strSerNo}};
    static constexpr UDFLabelBlock SystemSettings::*labels = nullptr; // components have none
};

// The service columns are 7 to 11 of the vendor table. That block, the services array and the
// filter arrays in FillSearchByList and Matches share one order: sales, leasing, maintenance,
// repair, maker.
inline constexpr int kFirstServiceColumn = 7;
inline constexpr int kServices = 5;

template<>
struct KindTraits<CVendorSummary>
    : KindSource<CVendorSummary, CBVend, g_CBVend, &CBVend::LoadSummary, g_SearchVendors>
{
    static constexpr ColumnDef<E> columns[]
        = {{2250, nullptr, &E::strName},  {2251, nullptr, &E::strVendorID},
           {2258, nullptr, &E::strPhone}, {2259, nullptr, &E::strPhoneExt},
           {2254, nullptr, &E::strCity},  {2255, nullptr, &E::strState},
           {2256, nullptr, &E::strZip},   {0, "Sales", nullptr},
           {0, "Leasing", nullptr},       {0, "Maintenance", nullptr},
           {0, "Repair", nullptr},        {0, "Maker", nullptr}};
    static constexpr int E::*services[kServices]
        = {&E::bSales, &E::bLeasing, &E::bMaint, &E::bRepair, &E::bMaker};
    static constexpr UDFLabelBlock SystemSettings::*labels = &SystemSettings::udfVendor;
};

// Also the number of the first user-defined column: users have 8 fixed columns, 0 to 7, so their
// first user-defined one is column 8.
template<class Entry>
constexpr int kFixedColumns = static_cast<int>(std::size(KindTraits<Entry>::columns));

// Calls f with a std::type_identity of the kind's entry type.
template<class F> decltype(auto) WithKind(SearchKind kind, F&& f)
{
    // Every branch is compiled and the return type is deduced, so f has to return the same type
    // for each entry type. Users are served by the default branch, as is any value not named here.
    switch (kind) {
    case SearchKind::Locations:
        return f(std::type_identity<CLocationSummary> {});
    case SearchKind::Technicians:
        return f(std::type_identity<CTechnicianSummary> {});
    case SearchKind::Equipment:
        return f(std::type_identity<CEquipmentSummary> {});
    case SearchKind::Components:
        return f(std::type_identity<CComponentRecord> {});
    case SearchKind::Vendors:
        return f(std::type_identity<CVendorSummary> {});
    default:
        return f(std::type_identity<CUserSummary> {});
    }
}

// A caption id's text, its default while the system has none set.
std::string Caption(int captionId)
{
    std::string caption = GetFieldCaption(captionId, 0);
    return caption.empty() ? DefaultFieldCaption(captionId) : caption;
}

std::string FixedCaption(int captionId, const char* fixedText)
{
    return fixedText ? std::string(fixedText) : Caption(captionId);
}

// A vendor's service of a service column.
int ServiceOf(const CVendorSummary& v, int column)
{
    // The column must be a service column, since the index is not checked; callers test
    // IsServiceColumn first. Column 9 gives index 2, the maintenance flag.
    return v.*KindTraits<CVendorSummary>::services[column - kFirstServiceColumn];
}

int LoadTotal(const CTechnicianSummary& t)
{
    return t.nRed + t.nYellow + t.nGreen;
}

bool IsServiceColumn(int column)
{
    return column >= kFirstServiceColumn && column < kFirstServiceColumn + kServices;
}

const std::string& Empty()
{
    // Static so that ValueOf can hand out a pointer to it that stays valid after the call.
    static const std::string empty;
    return empty;
}

// A row's user-defined text n (from 0): inside its UDF block, or for equipment in the row.
template<class Entry> const std::string& UdfOf(const Entry& e, int n)
{
    // Chosen at compile time by whether the entry type has a udf member, so one template fits both
    // layouts.
    if constexpr (requires { e.udf; })
        return e.udf.UDFS[n];
    else
        return e.UDFS[n];
}

// The text a column tests and sorts by; null for a column the kind lacks or that holds no
// text (work load, services).
template<class Entry>
const std::string* ValueOf(const Entry& e, int column, const int (&udfMap)[7], int udfCount)
{
    using T = KindTraits<Entry>;
    // -1 stands for no column chosen.
    if (column < 0)
        return nullptr;
    if (column < kFixedColumns<Entry>) {
        if (T::columns[column].field)
            return &(e.*T::columns[column].field);
        // An unassigned item yields an empty text rather than null, so it counts as a blank for
        // the "include blanks" option instead of being rejected as a column without text.
        if constexpr (std::is_same_v<Entry, CEquipmentSummary>)
            return e.assign.bUnassigned ? &Empty() : &e.assign.strAssignee;
        return nullptr;
    }
    // User-defined columns are numbered without gaps, though the fields behind them may have gaps.
    // With captions on fields 2 and 5 of a user, the map starts 2, 5; column 9 gives k = 1, field
    // 5, and so UDFS[4].
    const int k = column - kFixedColumns<Entry>;
    if constexpr (T::labels != nullptr)
        if (k < udfCount)
            return &UdfOf(e, udfMap[k] - 1);
    return nullptr;
}

int EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first because this form of std::equal reads as many characters from b
    // as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AnsiUpperChar(x) == AnsiUpperChar(y);
           });
}

int Sign(int v)
{
    return (v > 0) - (v < 0);
}

} // namespace

CSearchCore::CSearchCore(int mode) : m_nMode(mode)
{
    // The counts are kept per kind and the destructor works out the kind again from m_nMode, so
    // the mode must not move to another kind during the object's life, or the counts no longer
    // balance.
    ++g_nOpenSearches;
    ++g_nOpenSearchesByKind[static_cast<int>(Kind())];
}

CSearchCore::~CSearchCore()
{
    --g_nOpenSearches;
    --g_nOpenSearchesByKind[static_cast<int>(Kind())];
}

int CSearchCore::IsSoleSearch() const
{
    // The count includes this object, so 1 means that no other search of the kind is open.
    return g_nOpenSearchesByKind[static_cast<int>(Kind())] <= 1 ? 1 : 0;
}

size_t CSearchCore::CacheSize() const
{
    return WithKind(Kind(), [](auto kind) {
        return KindTraits<typename decltype(kind)::type>::Cache().size();
    });
}

void CSearchCore::EmptyCache()
{
    // Destroys the entries, so any SearchRow still held for this kind dangles afterwards.
    WithKind(Kind(), [](auto kind) { KindTraits<typename decltype(kind)::type>::Cache().clear(); });
}

int CSearchCore::LoadCache(int force)
{
    // Has to come before anything is emptied: another open search of the kind lists pointers into
    // the same cache.
    if (!IsSoleSearch())
        return 0;
    const bool alwaysRefresh = g_pTechProfile && g_pTechProfile->bAlwaysRefresh;
    // Returns 1 although nothing was read; the caller goes on with the entries cached earlier. The
    // mode with components never takes this way out, because its component list belongs to this
    // object and has to be read below.
    if (!force && m_nMode != kSearchEquipmentWithComponents && !alwaysRefresh
        && CacheSize() > kLargeSearchCache)
        return 1;
    EmptyCache();
    WithKind(Kind(), [](auto kind) {
        using T = KindTraits<typename decltype(kind)::type>;
        auto& table = T::TableOf();
        // Refreshed before it is counted, so that the loop bound belongs to the refreshed table.
        table.Refresh();
        const long count = table.GetRecCount();
        auto& cache = T::Cache();
        // A negative count is raised to 0 first; converted to size_t as it is, it would become a
        // huge reservation.
        cache.reserve(static_cast<size_t>(std::max(count, 0L)));
        for (long n = 1; n <= count; ++n) {
            auto entry = std::make_unique<typename decltype(kind)::type>();
            // Record numbers run from 1 to the count. An entry that fails to load or is marked
            // deleted is left out, so a cache position says nothing about the record number;
            // RecordNo reads that from the entry.
            if (T::Load(n, *entry) && !entry->bDeleted)
                cache.push_back(std::move(entry));
        }
    });
    // Runs after the table's own rows are in, because it flags what is cached so far as
    // technicians and then appends the other rows.
    if (Kind() == SearchKind::Technicians)
        LoadTechnicianRows();
    if (m_nMode == kSearchEquipmentWithComponents) {
        // Replaces the previous list, which invalidates pointers handed out by ComponentsOf.
        m_Components.clear();
        CBCMPNT& table = g_CBCMPNT();
        table.Refresh();
        const long count = table.GetRecCount();
        for (long n = 1; n <= count; ++n) {
            CComponentRecord component;
            if (table.LoadRecord(n, component) && !component.bDeleted)
                m_Components.push_back(std::move(component));
        }
    }
    return 1;
}

void CSearchCore::LoadTechnicianRows()
{
    auto& cache = g_SearchTechnicians();
    // Done before the department and unassigned rows are added, so the flag separates real
    // technicians from them here, in the load counts below and in the status test of Matches.
    for (auto& entry : cache)
        entry->bTechnician = 1;
    if (m_bIncludeDepartments) {
        for (const auto& name : g_SystemSettings.aszDepartments) {
            const std::string department(FixedText(name));
            // Unused department slots are empty and give no row.
            if (department.empty())
                continue;
            auto row = std::make_unique<CTechnicianSummary>();
            // The "@" goes only into the id shown in the list; strDepartment keeps the plain name,
            // which the ticket count below is asked for.
            row->strHelpDeskID = "@" + department;
            row->strDepartment = department;
            row->nRecNo = kDepartmentRecNo;
            row->bDepartment = 1;
            cache.push_back(std::move(row));
        }
    }
    // Added last, so FillList, which walks the cache backwards, puts this row at the top of an
    // unsorted list.
    if (m_bIncludeUnassigned) {
        auto row = std::make_unique<CTechnicianSummary>();
        row->strHelpDeskID = kUnassignedRow;
        row->nRecNo = kUnassignedRecNo;
        row->bUnassigned = 1;
        cache.push_back(std::move(row));
    }
    CBSync& sync = g_CBSync();
    // Each row falls into one of three cases: technician, department, or else the unassigned row.
    for (auto& row : cache) {
        int counts[5] = {};
        if (row->bTechnician)
            sync.GetTechPrio(row->strHelpDeskID, counts);
        else if (row->bDepartment)
            sync.GetDeptPrio(row->strDepartment, counts);
        else
            sync.GetUnassignedPrio(counts);
        // Five counts fold into three colours: counts of 1, 2, 3, 4, 5 give red 3, yellow 3 and
        // green 9, a total of 15.
        row->nRed = counts[0] + counts[1];
        row->nYellow = counts[2];
        row->nGreen = counts[3] + counts[4];
        // Keeps the maximum by which WorkLoadBar scales its bars, so it has to cover the
        // department and unassigned rows too.
        m_nLargestLoad = std::max(m_nLargestLoad, LoadTotal(*row));
    }
}

int CSearchCore::UdfCount() const
{
    // Equals the number of filled places at the front of m_nUdfMap, and so bounds the k that
    // ValueOf may look up there.
    return static_cast<int>(std::count_if(std::begin(m_bUdfShown), std::end(m_bUdfShown),
                                          [](int shown) { return shown != 0; }));
}

int CSearchCore::VendorFilterCount() const
{
    // The sum is a count as long as each flag is 0 or 1.
    return m_bVendorSales + m_bVendorLeasing + m_bVendorMaintenance + m_bVendorRepair
        + m_bVendorMaker;
}

std::vector<SearchByEntry> CSearchCore::FillSearchByList()
{
    // Cleared first, so that a field whose caption has since been removed does not keep its place
    // from an earlier call.
    std::fill(std::begin(m_nUdfMap), std::end(m_nUdfMap), 0);
    std::fill(std::begin(m_bUdfShown), std::end(m_bUdfShown), 0);
    return WithKind(Kind(), [this](auto kind) {
        using Entry = typename decltype(kind)::type;
        using T = KindTraits<Entry>;
        std::vector<SearchByEntry> entries;
        const int filters[kServices] = {m_bVendorSales, m_bVendorLeasing, m_bVendorMaintenance,
                                        m_bVendorRepair, m_bVendorMaker};
        for (int column = 0; column < kFixedColumns<Entry>; ++column) {
            // Service entries only for the services asked for, and none when the search is
            // limited to a single one.
            if (std::is_same_v<Entry, CVendorSummary> && IsServiceColumn(column)
                && (!filters[column - kFirstServiceColumn] || VendorFilterCount() == 1))
                continue;
            const auto& def = T::columns[column];
            // The entry carries its column number because skipped service entries make its place
            // in the drop list differ from it.
            entries.push_back({FixedCaption(def.captionId, def.fixedText), column});
        }
        if constexpr (T::labels != nullptr) {
            int k = 0;
            for (int n = 0; n < 7; ++n) {
                const std::string caption(FixedText((g_SystemSettings.*T::labels).aszText[n]));
                if (caption.empty())
                    continue;
                // Two tables record the same field: m_nUdfMap by column order, with numbers from
                // 1, and m_bUdfShown by field, from 0. Captions on fields 2 and 5 set map places 0
                // and 1 to 2 and 5, and shown places 1 and 4 to 1.
                m_nUdfMap[k] = n + 1;
                m_bUdfShown[n] = 1;
                entries.push_back({caption, kFixedColumns<Entry> + k});
                ++k;
            }
        }
        return entries;
    });
}

std::vector<std::string> CSearchCore::BuildColumns() const
{
    return WithKind(Kind(), [this](auto kind) {
        using Entry = typename decltype(kind)::type;
        using T = KindTraits<Entry>;
        std::vector<std::string> captions;
        // Unlike the search-by list, this takes every fixed column, vendor services included
        // whatever the filters, so that a caption's place in the result is its column number.
        for (const auto& def : T::columns)
            captions.push_back(FixedCaption(def.captionId, def.fixedText));
        if constexpr (T::labels != nullptr)
            for (int n = 0; n < 7; ++n)
                if (m_bUdfShown[n])
                    captions.emplace_back(FixedText((g_SystemSettings.*T::labels).aszText[n]));
        return captions;
    });
}

int CSearchCore::RowMatches(const SearchRow& row) const
{
    // Builds a matcher for this one row; FillList builds one and uses it for the whole cache. Both
    // share the memo of phonetic keys.
    return Matches(
        row,
        SearchKeyMatcher(m_strKey, m_bIgnoreCase, m_bContaining, m_bPhonetic, &m_PhoneticMemo));
}

int CSearchCore::Matches(const SearchRow& row, const SearchKeyMatcher& matcher) const
{
    return std::visit(
        [&](auto* e) -> int {
            using Entry = std::remove_cv_t<std::remove_pointer_t<decltype(e)>>;
            if (e->bDeleted)
                return 0;
            // With no column chosen, the status, vendor and assignment filters below are passed
            // over as well; only deleted entries stay out.
            if (m_nSearchBy == -1)
                return 1;
            // Records whose status begins with X stay out of the lists when the system says so.
            if constexpr (
                std::is_same_v<
                    Entry,
                    CUserSummary> || std::is_same_v<Entry, CLocationSummary> || std::is_same_v<Entry, CTechnicianSummary>) {
                // Department and unassigned rows are no persons, so the status rule does not apply
                // to them.
                bool person = true;
                if constexpr (std::is_same_v<Entry, CTechnicianSummary>)
                    person = e->bTechnician != 0;
                if (g_SystemSettings.bHideStatusX && person && !e->strStatus.empty()
                    && e->strStatus[0] == 'X')
                    return 0;
            }
            if constexpr (std::is_same_v<Entry, CVendorSummary>) {
                const int filters[kServices]
                    = {m_bVendorSales, m_bVendorLeasing, m_bVendorMaintenance, m_bVendorRepair,
                       m_bVendorMaker};
                // With all five filters on, the test is skipped, so vendors offering no service at
                // all are listed too. With sales and repair on, a vendor that only leases is left
                // out.
                if (VendorFilterCount() < kServices) {
                    bool offered = false;
                    for (int s = 0; s < kServices; ++s)
                        offered = offered || (filters[s] && ServiceOf(*e, kFirstServiceColumn + s));
                    if (!offered)
                        return 0;
                }
                // Here the service flag itself decides and the key is not used.
                if (IsServiceColumn(m_nSearchBy))
                    return ServiceOf(*e, m_nSearchBy) ? 1 : 0;
            }
            if constexpr (std::is_same_v<Entry, CEquipmentSummary>) {
                // Drops an item assigned to a user or location other than the one in the filter.
                // An item assigned to neither passes and still has to match the key.
                if (m_nMode == kSearchEquipmentWithComponents
                    && ((e->assign.bUser
                         && !EqualsIgnoringCase(e->assign.strAssignee, m_strFilterUser))
                        || (e->assign.bLocation
                            && !EqualsIgnoringCase(e->assign.strAssignee, m_strFilterLocation))))
                    return 0;
            }
            if constexpr (std::is_same_v<Entry, CTechnicianSummary>)
                if (m_nSearchBy == kWorkLoadColumn)
                    return 1;
            const std::string* value = ValueOf(*e, m_nSearchBy, m_nUdfMap, UdfCount());
            if (!value)
                return 0;
            // Tested before the matcher, so a blank value is listed whatever the key is.
            if (value->empty() && m_bIncludeBlanks)
                return 1;
            return matcher.Matches(*value);
        },
        row);
}

std::vector<SearchRow> CSearchCore::FillList() const
{
    // Built once, ahead of the loop, since key and options do not change during a fill.
    const SearchKeyMatcher matcher(m_strKey, m_bIgnoreCase, m_bContaining, m_bPhonetic,
                                   &m_PhoneticMemo);
    return WithKind(Kind(), [&](auto kind) {
        std::vector<SearchRow> rows;
        const auto& cache = KindTraits<typename decltype(kind)::type>::Cache();
        // Each row goes in above the one before it: the last cached entry comes first.
        for (auto it = cache.rbegin(); it != cache.rend(); ++it) {
            // The cache keeps ownership; the row is valid until the cache is emptied.
            const SearchRow row = it->get();
            if (Matches(row, matcher))
                rows.push_back(row);
        }
        return rows;
    });
}

std::string CSearchCore::CellText(const SearchRow& row, int column) const
{
    return std::visit(
        [&](auto* e) -> std::string {
            using Entry = std::remove_cv_t<std::remove_pointer_t<decltype(e)>>;
            if constexpr (std::is_same_v<Entry, CTechnicianSummary>)
                if (column == kWorkLoadColumn)
                    return {}; // drawn as a bar
            if constexpr (std::is_same_v<Entry, CVendorSummary>)
                if (IsServiceColumn(column))
                    return ServiceOf(*e, column) ? "YES" : "NO";
            if constexpr (std::is_same_v<Entry, CEquipmentSummary>)
                if (column == kAssignmentColumn) {
                    if (e->assign.bUnassigned)
                        return kUnassignedRow;
                    // The caption in front is for display only. Matching and sorting use the bare
                    // assignee from ValueOf, so a key is not compared with the caption.
                    return Caption(e->assign.bLocation ? 2008 : 2007) + ": "
                        + e->assign.strAssignee;
                }
            const std::string* value = ValueOf(*e, column, m_nUdfMap, UdfCount());
            return value ? *value : std::string();
        },
        row);
}

int CSearchCore::CompareSearchRows(const SearchRow& row1, const SearchRow& row2, int column) const
{
    return std::visit(
        [&](auto* a) -> int {
            using Entry = std::remove_cv_t<std::remove_pointer_t<decltype(a)>>;
            // Both rows have to be of the same kind; std::get throws std::bad_variant_access
            // otherwise.
            const Entry* b = std::get<Entry*>(row2);
            if constexpr (std::is_same_v<Entry, CTechnicianSummary>)
                if (column == kWorkLoadColumn)
                    return Sign(LoadTotal(*a) - LoadTotal(*b));
            if constexpr (std::is_same_v<Entry, CVendorSummary>)
                if (IsServiceColumn(column))
                    return Sign((ServiceOf(*a, column) ? 1 : 0) - (ServiceOf(*b, column) ? 1 : 0));
            if constexpr (std::is_same_v<Entry, CEquipmentSummary>)
                // Unassigned items come first, equal among themselves, so the order is a strict
                // weak one.
                if (column == kAssignmentColumn && (a->assign.bUnassigned || b->assign.bUnassigned))
                    return Sign(b->assign.bUnassigned - a->assign.bUnassigned);
            const std::string* v1 = ValueOf(*a, column, m_nUdfMap, UdfCount());
            const std::string* v2 = ValueOf(*b, column, m_nUdfMap, UdfCount());
            // Compares bytes, so letter case counts whatever the search options say: "Zebra" sorts
            // before "apple". Rows without a text are equal.
            return v1 && v2 ? Sign(v1->compare(*v2)) : 0;
        },
        row1);
}

namespace {

// A row's place in a sort by one column: first by rank, then by text (rows without a text to
// compare are equal). It orders rows as CompareSearchRows does, with the values looked up once
// per row instead of once per comparison.
struct SortKey
{
    // The load total, 0 or 1 for a vendor service, or 1 for an assigned and 0 for an unassigned
    // item; 0 for the remaining columns, where the text alone decides.
    int rank;
    // Points into the cached entry, so the cache must not change while keys are in use.
    const std::string* text;
    SearchRow row;
};

bool KeyBefore(const SortKey& a, const SortKey& b)
{
    if (a.rank != b.rank)
        return a.rank < b.rank;
    // False both ways when either text is missing, which makes such rows equal.
    return a.text && b.text && a.text->compare(*b.text) < 0;
}

} // namespace

void CSearchCore::Sort(std::vector<SearchRow>& rows, int column, bool reversed) const
{
    const int udfCount = UdfCount();
    std::vector<SortKey> keys;
    keys.reserve(rows.size());
    for (const SearchRow& row : rows) {
        keys.push_back(std::visit(
            [&](auto* e) -> SortKey {
                using Entry = std::remove_cv_t<std::remove_pointer_t<decltype(e)>>;
                if constexpr (std::is_same_v<Entry, CTechnicianSummary>)
                    if (column == kWorkLoadColumn)
                        return {LoadTotal(*e), nullptr, row};
                if constexpr (std::is_same_v<Entry, CVendorSummary>)
                    if (IsServiceColumn(column))
                        return {ServiceOf(*e, column) ? 1 : 0, nullptr, row};
                if constexpr (std::is_same_v<Entry, CEquipmentSummary>)
                    if (column == kAssignmentColumn && e->assign.bUnassigned)
                        return {0, nullptr, row}; // unassigned items first
                // The rank is 1 only for assigned equipment in the assignment column, which places
                // it after the unassigned items returned above with 0.
                return {std::is_same_v<Entry, CEquipmentSummary> && column == kAssignmentColumn,
                        ValueOf(*e, column, m_nUdfMap, udfCount), row};
            },
            row));
    }
    // Stable, so rows with equal values keep the order they had, which lets a sort by one column
    // refine an earlier one. Descending swaps the arguments instead of negating the result; a
    // negation would put equal rows before each other and break the ordering std::stable_sort
    // requires.
    std::stable_sort(keys.begin(), keys.end(), [reversed](const SortKey& a, const SortKey& b) {
        return reversed ? KeyBefore(b, a) : KeyBefore(a, b);
    });
    for (size_t i = 0; i < keys.size(); ++i)
        rows[i] = keys[i].row;
}

void CSearchCore::OnHeaderClick(std::vector<SearchRow>& rows, int column)
{
    m_nSortColumn = column;
    // From the start, clicks on column 3 sort ascending, descending, ascending and so on: the
    // second finds state 1 and the same column, the third finds state 2. A click on another column
    // begins ascending again.
    const bool reversed = m_nSortState == 1 && column == m_nPrevSortColumn;
    Sort(rows, column, reversed);
    m_nSortState = reversed ? 2 : 1;
    m_nPrevSortColumn = column;
}

void CSearchCore::OnSearchByChange(std::vector<SearchRow>& rows, int column)
{
    m_nSearchBy = column;
    // Filled anew, because the same key is now tested against another column and may let in rows
    // that were missing.
    rows = FillList();
    Sort(rows, column, false);
    m_nSortState = 1;
    // Also recorded as the previous column, so a header click on it right afterwards sorts
    // descending.
    m_nPrevSortColumn = m_nSortColumn = column;
}

int CSearchCore::IsKeylessColumn(int column) const
{
    // Has to name the same columns that Matches decides without the key.
    return (Kind() == SearchKind::Technicians && column == kWorkLoadColumn)
            || (Kind() == SearchKind::Vendors && IsServiceColumn(column))
        ? 1
        : 0;
}

WorkLoadSegments CSearchCore::WorkLoadBar(const CTechnicianSummary& row, int cellWidth) const
{
    // Whole pixels per ticket: a width of 105 and a largest load of 20 give 100 / 20 = 5, so
    // counts 3, 2, 1 become 15, 10 and 5 pixels. The division rounds down, so the longest bar can
    // end short: with a largest load of 30 the unit is 3 and the bar 90. Raising the load to at
    // least 1 avoids dividing by zero.
    const int unit = (cellWidth - 5) / std::max(m_nLargestLoad, 1);
    const auto part = [unit](int count) { return std::max(count, 0) * unit; };
    return {part(row.nRed), part(row.nYellow), part(row.nGreen)};
}

void CSearchCore::MarkDeleted(const SearchRow& row)
{
    // Only sets the flag Matches tests first. The entry stays in the cache, so rows already listed
    // keep pointing at a live object.
    std::visit([](auto* e) { e->bDeleted = 1; }, row);
}

long CSearchCore::RecordNo(const SearchRow& row)
{
    // The added technician rows give kDepartmentRecNo or kUnassignedRecNo here, which are no table
    // records.
    return std::visit([](auto* e) { return static_cast<long>(e->nRecNo); }, row);
}

// Scans the whole list and returns pointers into m_Components, valid until LoadCache fills it
// again. The result is empty when nothing belongs to the id.
std::vector<const CComponentRecord*> CSearchCore::ComponentsOf(const std::string& equipID) const
{
    std::vector<const CComponentRecord*> list;
    for (const CComponentRecord& c : m_Components)
        if (EqualsIgnoringCase(c.strEquipID, equipID))
            list.push_back(&c);
    return list;
}
