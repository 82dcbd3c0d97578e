/*
 * Maps a criterion row to the part of the filter block that holds it, to test or clear it, and
 * words date bounds for display. Statuses and priorities have their own slots and switch; other
 * criteria share two arrays indexed by nList.
 */
#include "FilterCriteria.h"

#include "CViewFilter.h"
#include "DateKeys.h"

#include <cstdio>
#include <cstring>

bool CriterionSet(const CViewDef& view, const FilterCriterion& criterion)
{
    switch (criterion.kind) {
    case kCriterionStatuses:
        return view.filter.use.bUseStatuses != 0;
    case kCriterionPriorities:
        return view.filter.use.bUsePriorities != 0;
    case kCriterionList:
        break;
    }
    // Only list criteria get here; the others carry -1 in nList, which must not be used as an
    // index. The flag decides, not the presence of a list.
    return view.filter.use.abLists[criterion.nList] != 0;
}

void ClearCriterion(CViewDef& view, const FilterCriterion& criterion)
{
    ViewFilterBlock& f = view.filter;
    switch (criterion.kind) {
    case kCriterionStatuses:
        std::memset(f.szStatuses, 0, sizeof f.szStatuses);
        f.use.bUseStatuses = 0;
        return;
    case kCriterionPriorities:
        std::memset(f.szPriorities, 0, sizeof f.szPriorities);
        f.use.bUsePriorities = 0;
        return;
    case kCriterionList:
        break;
    }
    // Frees the items and empties the slot, but does not know the flag, which is cleared
    // separately.
    CViewFilter::FreeList(&f.aListSlots[criterion.nList]);
    f.use.abLists[criterion.nList] = 0;
}

std::string FilterBoundText(const ViewDateBound& bound, bool international)
{
    char text[40];
    switch (bound.cKind) {
    case kDateFixed: {
        // A result that is not eight characters long is shown as an empty date mask.
        const std::string mmddyyyy = DateKeyToMMDDYYYY(bound.nValue);
        if (mmddyyyy.size() != 8)
            return "  /  /    ";
        const std::string first = mmddyyyy.substr(0, 2), second = mmddyyyy.substr(2, 2);
        return (international ? second + "/" + first : first + "/" + second) + "/"
            + mmddyyyy.substr(4);
    }
    case kDateEarliest:
        return "Earliest";
    case kDateLatest:
        return "Latest";
    case kDateTodayPlus:
        if (bound.nValue == 0)
            return "Current date";
        // A negative number brings its own sign: -7 gives "Current -7", 7 gives "Current +7".
        std::snprintf(text, sizeof text, bound.nValue < 0 ? "Current %ld" : "Current +%ld",
                      static_cast<long>(bound.nValue));
        return text;
    case kDateYearStart:
        return "Begin Year";
    case kDateMonthStart:
        return "Begin Month";
    case kDateWeekStart:
        return "Begin Week";
    default:
        return {};
    }
}
