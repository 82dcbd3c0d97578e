// The Search dialog's memory in the technician profile and what its OK hands back.
#include "CSearchCore.h"

#include "DataMessages.h"
#include "TechProfile.h"

#include <algorithm>
#include <numeric>

namespace {

// Gives each slot its own index and the default width, for a kind whose layout was never stored.
void DefaultLayout(int (&order)[kSearchColumnSlots], int (&widths)[kSearchColumnSlots])
{
    std::iota(std::begin(order), std::end(order), 0);
    std::fill(std::begin(widths), std::end(widths), kDefaultColumnWidth);
}

void StoredLayout(const SearchSettings& record, int (&order)[kSearchColumnSlots],
                  int (&widths)[kSearchColumnSlots])
{
    std::copy(std::begin(record.anColumnOrder), std::end(record.anColumnOrder), order);
    std::copy(std::begin(record.anColumnWidth), std::end(record.anColumnWidth), widths);
}

// The e-mail address of a user or technician row; none for other rows.
const std::string& EmailOf(const SearchRow& row)
{
    // Static because the function returns a reference; a local string would be gone before the
    // caller read it.
    static const std::string none;
    if (const auto* user = std::get_if<CUserSummary*>(&row))
        return (*user)->strEMailAddr;
    if (const auto* tech = std::get_if<CTechnicianSummary*>(&row))
        return (*tech)->strEMailAddr;
    return none;
}

} // namespace

// Takes a zero width in the second column as the sign of a record that was never written. The mark
// goes into nSearchField, which LoadSettings and LoadComponentLayout test before they use anything
// else in the record.
void MarkUnusedSearchSettings(TechProfile& profile)
{
    for (SearchSettings& record : profile.aSearch)
        if (record.anColumnWidth[1] == 0)
            record.nSearchField = kSearchNeverStored;
}

// Makes sure the profile is there before pointing into it. The pointer leads to the live record,
// so writing through it changes the profile directly, even from a const method.
SearchSettings* CSearchCore::SettingsRecord(SearchKind kind) const
{
    EnsureTechProfile();
    return &g_pTechProfile->aSearch[SettingsIndexOf(kind)];
}

// Brings the kind's options and layout into the members. For a record never stored, only the
// search column and the layout are set; the option flags keep the values they had.
void CSearchCore::LoadSettings()
{
    SearchSettings& record = *SettingsRecord(Kind());
    if (record.nSearchField == kSearchNeverStored) {
        m_nSearchBy = 0;
        DefaultLayout(m_anColumnOrder, m_anColumnWidth);
    } else {
        m_bIncludeBlanks = record.bIncludeBlanks == 1;
        // Phonetic search implies ignoring case. The record is corrected first because
        // m_bIgnoreCase is read from it after OnPhonetic; a stored 0 would otherwise undo what
        // OnPhonetic has just set.
        if (record.bPhonetic == 1)
            record.bIgnoreCase = 1;
        OnPhonetic(record.bPhonetic == 1);
        m_bIgnoreCase = record.bIgnoreCase == 1;
        m_bContaining = record.bContaining == 1;
        m_nSearchBy = record.nSearchField;
        StoredLayout(record, m_anColumnOrder, m_anColumnWidth);
    }
    // Keeps a stored width of zero or less from giving a column that can't be seen.
    for (int& width : m_anColumnWidth)
        if (width <= 0)
            width = 10;
}

// Reads the components' record whatever kind this search lists, and fills the caller's arrays so
// that the main list's own layout members stay as they are.
void CSearchCore::LoadComponentLayout(int (&order)[kSearchColumnSlots],
                                      int (&widths)[kSearchColumnSlots]) const
{
    const SearchSettings& record = *SettingsRecord(SearchKind::Components);
    if (record.nSearchField == kSearchNeverStored)
        DefaultLayout(order, widths);
    else
        StoredLayout(record, order, widths);
}

std::vector<int> CSearchCore::ColumnOrder(int columnCount) const
{
    // A stored order must name each existing column exactly once; one written before a
    // user-defined caption was added or removed names columns that are not there.
    const int count = std::min(columnCount, kSearchColumnSlots);
    // Only the slots of existing columns are compared. With three columns, 2,0,1 sorts to 0,1,2
    // and is used as stored. If the third column is new, its slot holds the -1 written by
    // SaveSettings; 2,0,-1 then fails the comparison and the plain order 0,1,2 is returned.
    std::vector<int> order(m_anColumnOrder, m_anColumnOrder + count);
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> identity(static_cast<size_t>(count));
    std::iota(identity.begin(), identity.end(), 0);
    return sorted == identity ? order : identity;
}

// Writes the current options and the given layout into the profile record in memory. Storing the
// search column also replaces the never-stored mark, so the next LoadSettings uses this record.
void CSearchCore::SaveSettings(const std::vector<int>& order, const std::vector<int>& widths)
{
    SearchSettings& record = *SettingsRecord(Kind());
    record.nSearchField = m_nSearchBy;
    for (int i = 0; i < kSearchColumnSlots; ++i) {
        const auto at = static_cast<size_t>(i);
        // Slots past the last column get -1, which ColumnOrder later recognises as no column.
        // Widths past the end of the given list keep their earlier value instead.
        record.anColumnOrder[i] = at < order.size() ? order[at] : -1;
        if (at < widths.size())
            record.anColumnWidth[i] = widths[at];
    }
    record.bIncludeBlanks = m_bIncludeBlanks ? 1 : 0;
    record.bIgnoreCase = m_bIgnoreCase ? 1 : 0;
    record.bContaining = m_bContaining ? 1 : 0;
    record.bPhonetic = m_bPhonetic ? 1 : 0;
}

// Changes the members only; the profile keeps its old order until SaveSettings runs.
void CSearchCore::ResetColumnOrder()
{
    std::iota(std::begin(m_anColumnOrder), std::end(m_anColumnOrder), 0);
}

void CSearchCore::ResetColumnWidths()
{
    std::fill(std::begin(m_anColumnWidth), std::end(m_anColumnWidth), kDefaultColumnWidth);
}

// Turning phonetic search on forces ignore-case and locks that option. Turning it off unlocks the
// option but leaves ignore-case set, since the earlier choice isn't remembered.
void CSearchCore::OnPhonetic(int on)
{
    m_bPhonetic = on ? 1 : 0;
    m_bIgnoreCaseEnabled = on ? 0 : 1;
    if (on)
        m_bIgnoreCase = 1;
}

// Copies the selection into the result members. Returns 0 when nothing is selected, or when a
// single requested e-mail address is missing; in the second case the message has been shown and
// the name or id members are already filled. Otherwise returns 1.
int CSearchCore::FillResults(const std::vector<SearchRow>& selected,
                             const CComponentRecord* component)
{
    if (selected.empty())
        return 0;
    // Apart from the e-mail list, results come from the first selected row, even with several rows
    // selected.
    const SearchRow& chosen = selected.front();
    const auto setComponent = [this](const CComponentRecord& c) {
        m_strComponentID = c.strCID;
        m_strComponentSerial = c.strSerNo;
        m_strComponentType = c.strType;
        m_strComponentDesc = c.strDesc;
    };
    // The addresses of the selected rows, when the caller asked for them.
    const auto takeEmail = [&](const char* missing) {
        if (!m_bReturnEmail)
            return 1;
        // Rows without an address are skipped, so addresses a, none and b give "a;b". Several
        // selected rows without any address leave an empty list and still count as success, unlike
        // the single case below.
        if (m_bMultiSelect) {
            m_strEmailList.clear();
            for (const SearchRow& row : selected) {
                const std::string& address = EmailOf(row);
                if (address.empty())
                    continue;
                if (!m_strEmailList.empty())
                    m_strEmailList += ";";
                m_strEmailList += address;
            }
            return 1;
        }
        m_strEmail = EmailOf(chosen);
        if (!m_strEmail.empty())
            return 1;
        DataMessageBox(missing);
        return 0;
    };
    // Department and unassigned rows carry no record, and vendors hand back only the name.
    if (Kind() != SearchKind::Vendors && RecordNo(chosen) > 0)
        m_nRecordNo = RecordNo(chosen);
    // Each std::get relies on the row being of the kind that Kind() reports; a row of another kind
    // would throw std::bad_variant_access.
    switch (Kind()) {
    case SearchKind::Users: {
        const auto& user = *std::get<CUserSummary*>(chosen);
        m_strUserName = user.strName;
        m_strUserNumber = user.strUserNumber;
        return takeEmail("User has no email address");
    }
    case SearchKind::Locations:
        m_strLocationID = std::get<CLocationSummary*>(chosen)->strLocationID;
        return 1;
    case SearchKind::Technicians: {
        const auto& tech = *std::get<CTechnicianSummary*>(chosen);
        m_strTechID = tech.strHelpDeskID;
        // A technician ANN in department IT becomes "ANN@IT" when departments are included.
        // Without that option, without a department, or on a row that is no technician, the key is
        // the plain id.
        m_strTechKey = tech.bTechnician && !tech.strDepartment.empty() && m_bIncludeDepartments
            ? tech.strHelpDeskID + "@" + tech.strDepartment
            : tech.strHelpDeskID;
        m_strTechDept = tech.strDepartment;
        m_bIsTechnician = tech.bTechnician;
        m_bIsDepartment = tech.bDepartment;
        m_bIsUnassigned = tech.bUnassigned;
        return takeEmail("Technician has no email address");
    }
    case SearchKind::Equipment: {
        const auto& item = *std::get<CEquipmentSummary*>(chosen);
        m_strEquipmentID = item.strEquipID;
        m_strEquipmentType = item.strType;
        // The component is optional: with none selected, the equipment alone is handed back and
        // the component members keep their previous values.
        if (m_nMode == kSearchEquipmentWithComponents && component)
            setComponent(*component);
        return 1;
    }
    case SearchKind::Components:
        setComponent(*std::get<CComponentRecord*>(chosen));
        return 1;
    case SearchKind::Vendors:
        m_strVendorName = std::get<CVendorSummary*>(chosen)->strName;
        return 1;
    }
    return 1;
}
