/*
 * Checks how an equipment history record becomes display text: first the date format alone, then a
 * whole row, the headers and two column widths. Both tests call free functions directly and share
 * no state.
 */
#include "HistoryColumns.h"
#include "CBEqHist.h"
#include "COleDateTime.h"

#include <gtest/gtest.h>

namespace {

TEST(HistoryColumns, DatesShowInTwelveHourFormWithLeadingZeros)
{
    // Hour 0 must show as 12 AM and hour 12 as 12 PM. Seconds are dropped, not rounded, so 9:30:59
    // stays 09:30.
    const struct
    {
        COleDateTime when;
        const char* shown;
    } cases[] = {
        {COleDateTime(2026, 3, 5, 0, 7, 0), "03/05/2026 12:07 AM"},
        {COleDateTime(2026, 3, 5, 9, 30, 59), "03/05/2026 09:30 AM"},
        {COleDateTime(2026, 12, 31, 12, 0, 0), "12/31/2026 12:00 PM"},
        {COleDateTime(2026, 12, 31, 23, 59, 0), "12/31/2026 11:59 PM"},
        {COleDateTime(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HistoryDateText(c.when), QString::fromLatin1(c.shown)) << c.shown;
    // February 30 does not exist, so the text must be empty; QString equality treats null and
    // empty alike.
    COleDateTime invalid;
    invalid.SetDateTime(2026, 2, 30, 0, 0, 0);
    EXPECT_EQ(HistoryDateText(invalid), QString());
}

TEST(HistoryColumns, RowTextsFollowTheColumnsAndShowAnEmptyTechnicianAsAsked)
{
    CEquipHistoryRecord event;
    event.strEquipID = "PC-1";
    event.dtDateTime = COleDateTime(2026, 1, 2, 13, 4, 0);
    event.strEventType = "Repair";
    // The single byte E9 is é in Latin-1, and must arrive as the same character that C3 A9 encodes
    // in UTF-8.
    event.strDesc = "Fan \xe9";
    event.strVendor = "Acme";
    event.strAmount = "12.50";
    event.strEvaluation = "Good";
    event.strTicketNr = "000042";
    event.strCType = "Disk";
    event.strCID = "D1";
    event.strCmpntDesc = "SSD";
    event.strCSerNo = "SN9";
    // strTechID is still unset here, so the second argument fills index 2.
    const QStringList texts = HistoryRowTexts(event, UnassignedTechText());
    ASSERT_EQ(texts.size(), kHistoryColumnCount);
    EXPECT_EQ(texts,
              (QStringList {"PC-1", "01/02/2026 01:04 PM", "* Unassigned *", "Repair",
                            QString::fromUtf8("Fan \xc3\xa9"), "Acme", "12.50", "Good", "000042",
                            "Disk", "D1", "SSD", "SN9"}));
    EXPECT_EQ(HistoryRowTexts(event, {}).at(2), QString());
    event.strTechID = "JD";
    EXPECT_EQ(HistoryRowTexts(event, UnassignedTechText()).at(2), QStringLiteral("JD"));
    const QStringList headers = HistoryColumnHeaders();
    ASSERT_EQ(headers.size(), kHistoryColumnCount);
    for (const QString& header : headers)
        EXPECT_FALSE(header.isEmpty()) << "every column has a header without custom captions";
    // Indexes count from zero: 1 is the date, 2 the technician.
    EXPECT_EQ(HistoryColumnWidth(1), 150);
    EXPECT_EQ(HistoryColumnWidth(2), 50);
}

} // namespace
