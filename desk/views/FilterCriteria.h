// The criteria of a view filter as the filter dialogs show them: each criterion's check box,
// its picker button, its caption and the part of the filter block it edits.
#pragma once

#include "CViewDef.h"

#include <string>

enum FilterCriterionKind { kCriterionList, kCriterionStatuses, kCriterionPriorities };

struct FilterCriterion
{
    int nCheckId;
    int nButtonId;
    const char* pszCaption;
    FilterCriterionKind kind;
    int nList; // ViewListIndex of a list criterion, else -1
};

// The criteria in the order of the dialog's left column, then the three technician groups.
inline constexpr FilterCriterion kFilterCriteria[] = {
    {2044, 7003, "Departments", kCriterionList, kListDepartments},
    {2007, 7004, "Users", kCriterionList, kListUsers},
    {2008, 7005, "Locations", kCriterionList, kListLocations},
    {2005, 7006, "Statuses", kCriterionStatuses, -1},
    {2003, 7007, "Priorities", kCriterionPriorities, -1},
    {2010, 7008, "Categories", kCriterionList, kListCategories},
    {2009, 7009, "Products", kCriterionList, kListProducts},
    {2011, 7010, "Symptoms", kCriterionList, kListSymptoms},
    {2012, 7011, "Resolutions", kCriterionList, kListResCodes},
    {2039, 7012, "Equipment Types", kCriterionList, kListEquipTypes},
    {2041, 7013, "Component Types", kCriterionList, kListCompTypes},
    {2013, 7014, "Technicians", kCriterionList, kListTakenBy},
    {2016, 7019, "Technicians", kCriterionList, kListResolvedBy},
    {2002, 7024, "Technicians", kCriterionList, kListAssigned},
};

// The criterion of a picker button; null for another id.
inline const FilterCriterion* CriterionOfButton(int buttonId)
{
    for (const FilterCriterion& c : kFilterCriteria)
        if (c.nButtonId == buttonId)
            return &c;
    return nullptr;
}

// Whether the record holds the criterion.
bool CriterionSet(const CViewDef& view, const FilterCriterion& criterion);
// Frees a list and clears its flag; clears the slots and the switch of statuses or priorities.
void ClearCriterion(CViewDef& view, const FilterCriterion& criterion);

// The text of a date bound as the filter dialogs show it: a fixed date as MM/DD/YYYY (day
// first when `international`), else the name of the relative form.
std::string FilterBoundText(const ViewDateBound& bound, bool international);
