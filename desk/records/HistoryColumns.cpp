/*
 * Defines the history list's columns and turns one event into the texts of its row. Headers and
 * widths come from kColumns, the cells from HistoryRowTexts; they are matched by position alone,
 * so a column added, moved or removed must change in both places.
 */
#include "HistoryColumns.h"

#include "CBEqHist.h"
#include "CEquipmentPages.h"
#include "COleDateTime.h"
#include "Cp1252.h"

namespace {

struct HistoryColumn
{
    int captionId; // 0: the header as it stands
    const char* header; // else the name where the field has no caption
    int width;
};

// Rows with a caption number take the field's caption text, with the name here passed along; rows
// with 0 always show the name here.
constexpr HistoryColumn kColumns[kHistoryColumnCount] = {
    {2300, "Equipment ID", 100},  {0, "Date/Time", 150},
    {2200, "Tech ID", 50},        {0, "Event Type", 100},
    {0, "Description", 100},      {2251, "Vendor", 100},
    {0, "Amount", 100},           {0, "Evaluation", 100},
    {2001, "Ticket Number", 100}, {2335, "Component Type", 100},
    {2336, "Component ID", 100},  {2334, "Component Description", 100},
    {2337, "Serial Number", 100},
};

} // namespace

QString UnassignedTechText()
{
    return QStringLiteral("* Unassigned *");
}

QStringList HistoryColumnHeaders()
{
    QStringList headers;
    for (const HistoryColumn& column : kColumns)
        headers << (column.captionId ? FieldCaptionText(column.captionId, column.header)
                                     : QString::fromLatin1(column.header));
    return headers;
}

int HistoryColumnWidth(int column)
{
    // A column outside 0 to 12 gets the width 100 instead of reading past the table.
    return column >= 0 && column < kHistoryColumnCount ? kColumns[column].width : 100;
}

QString HistoryDateText(const COleDateTime& when)
{
    // Covers every status but valid, so neither a missing nor an invalid date reaches the getters
    // below.
    if (when.GetStatus() != COleDateTime::valid)
        return {};
    // Hours 0 and 12 both show as 12, and 13 becomes 1. So 13:05 on March 7, 2024 gives
    // "03/07/2024 01:05 PM", and five past midnight gives "12:05 AM".
    const int hour12 = when.GetHour() % 12 == 0 ? 12 : when.GetHour() % 12;
    return QStringLiteral("%1/%2/%3 %4:%5 %6")
        .arg(when.GetMonth(), 2, 10, QLatin1Char('0'))
        .arg(when.GetDay(), 2, 10, QLatin1Char('0'))
        .arg(when.GetYear(), 4, 10, QLatin1Char('0'))
        .arg(hour12, 2, 10, QLatin1Char('0'))
        .arg(when.GetMinute(), 2, 10, QLatin1Char('0'))
        .arg(when.GetHour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QStringList HistoryRowTexts(const CEquipHistoryRecord& event, const QString& noTech)
{
    using qv::os::FromCp1252;
    // Same order as kColumns. The stored strings are Windows-1252 and are converted for display;
    // noTech is already a QString and goes in unchanged.
    return {FromCp1252(event.strEquipID),
            HistoryDateText(event.dtDateTime),
            event.strTechID.empty() ? noTech : FromCp1252(event.strTechID),
            FromCp1252(event.strEventType),
            FromCp1252(event.strDesc),
            FromCp1252(event.strVendor),
            FromCp1252(event.strAmount),
            FromCp1252(event.strEvaluation),
            FromCp1252(event.strTicketNr),
            FromCp1252(event.strCType),
            FromCp1252(event.strCID),
            FromCp1252(event.strCmpntDesc),
            FromCp1252(event.strCSerNo)};
}
