/*
 * Moves a block of user-defined values between memory and consecutive table fields. ReadFields and
 * WriteFields walk the same positions with a running number, so the order of their four loops must
 * stay alike; dates pass through the two text conversions on the way.
 */
#include "CUdfValues.h"

#include "CCBase.h"
#include "CDeskHelpers.h"
#include "KeyFind.h"


namespace {

void AssignText(DATA4* table, int n, std::string_view text)
{
    if (FIELD4* field = d4fieldJ(table, n))
        f4assignN(field, text.data(), static_cast<unsigned>(text.size()));
}

} // namespace

CUdfValues::CUdfValues() = default;

CUdfValues::~CUdfValues() = default;

void CUdfValues::ReadFields(DATA4* table, int firstField)
{
    int n = firstField;
    for (std::string& text : UDFS)
        text = qv::data::TrimmedField(table, n++);
    // With firstField 20 the seven texts took fields 20 to 26, so the dates are 27 to 29.
    for (COleDateTime& date : UDFD)
        date = DateFromText(qv::data::TrimmedField(table, n++));
    for (std::string& text : UDFL)
        text = qv::data::TrimmedField(table, n++);
    for (std::string& text : UDFC)
        text = qv::data::TrimmedField(table, n++);
}

void CUdfValues::WriteFields(DATA4* table, int firstField) const
{
    int n = firstField;
    for (const std::string& text : UDFS)
        AssignText(table, n++, text);
    for (const COleDateTime& date : UDFD)
        AssignText(table, n++, DateText(date));
    for (const std::string& text : UDFL)
        AssignText(table, n++, text);
    for (const std::string& text : UDFC)
        AssignText(table, n++, text);
}

std::string CUdfValues::DateText(const COleDateTime& date)
{
    return CCBase::StoredDate(date);
}

COleDateTime CUdfValues::DateFromText(std::string_view text)
{
    // Blank text has to be settled first: it does not begin with a digit either, so its null would
    // be turned into invalid further down.
    if (text.empty())
        return {};
    COleDateTime date = CDeskHelpers::ParseDateTime(text, "", 1, 0);
    // ParseDateTime gives null for a text that does not begin with a digit; a stored text
    // that is there but forms no date is a date that is not valid.
    if (date.GetStatus() == COleDateTime::null)
        date.SetStatus(COleDateTime::invalid);
    return date;
}
