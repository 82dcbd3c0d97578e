// The size, megabyte and percentage texts of the audit pages.
#include "AuditTexts.h"

#include <gtest/gtest.h>

namespace {

TEST(AuditTexts, SizesTakeTheLargestUnitWithHundredthsRoundedDown)
{
    // 1048575 is one byte short of a megabyte, about 1023.999 kb, and shows 1023.99 rather than
    // rounding up to 1024.00. GB is the largest unit, so 4096 GB stays as it is, and negative
    // counts stay in bytes.
    const struct
    {
        int64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 bytes"},
        {1023, "1023 bytes"},
        {1024, "1.00 kb"},
        {1536, "1.50 kb"},
        {1048575, "1023.99 kb"},
        {1049600, "1.00 MB"},
        {1073741824, "1.00 GB"},
        {1073741824LL * 3 / 2, "1.50 GB"},
        {1073741824LL * 4096, "4096.00 GB"},
        {-5000, "-5000 bytes"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatAuditSize(c.bytes), c.text) << c.bytes;
}

TEST(AuditTexts, SizeTextsAreReadAsDecimalNumbers)
{
    EXPECT_EQ(FormatAuditSize(std::string("1536")), "1.50 kb");
    EXPECT_EQ(FormatAuditSize(std::string("")), "0 bytes");
    EXPECT_EQ(FormatAuditSize(std::string("Incorrect report from Windows")), "0 bytes");
    // The largest 64-bit count is one byte short of 8589934592 GB, so rounding down gives .99.
    EXPECT_EQ(FormatAuditSize(std::string("99999999999999999999999")), "8589934591.99 GB")
        << "a count beyond 64 bits stops at the largest one";
}

TEST(AuditTexts, MemoryShowsWholeMegabytesAndPercentages)
{
    std::string used, available;
    // Total first, then available: 536870912 less 134217728 leaves three quarters used.
    MemoryPercentages(536870912, 134217728, used, available);
    EXPECT_EQ(FormatMegabytes(536870912), "512 MB");
    EXPECT_EQ(FormatMegabytes(134217728), "128 MB");
    EXPECT_EQ(FormatMegabytes(1048575), "0 MB");
    EXPECT_EQ(used, "75.00%");
    EXPECT_EQ(available, "25.00%");
}

TEST(AuditTexts, PercentagesAreHundredthsRoundedDown)
{
    // Rounding goes towards minus infinity, so -33.333 becomes -33.34. A whole of zero or less
    // gives no text. In the last case, part times 10000 would not fit in 64 bits.
    const struct
    {
        int64_t part, whole;
        const char* text;
    } cases[] = {
        {5, 10000, "0.05%"}, {1, 3, "33.33%"}, {2, 3, "66.66%"},
        {10, 10, "100.00%"}, {0, 10, "0.00%"}, {-1, 3, "-33.34%"},
        {1, 0, ""},          {1, -10, ""},     {INT64_MAX, INT64_MAX, "100.00%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatPercent(c.part, c.whole), c.text) << c.part << " of " << c.whole;
}

TEST(AuditTexts, DrivePercentagesNeedATotalAboveTheFreeBytes)
{
    // Free bytes equal to the total give empty texts too. In the last case total minus free is
    // beyond the signed 64-bit range, and the free share lies just below -100, hence -100.01.
    const struct
    {
        int64_t total, freeBytes;
        const char *used, *free;
    } cases[] = {
        {1000, 250, "75.00%", "25.00%"},
        {1000, 1000, "", ""},
        {0, 0, "", ""},
        {100, 200, "", ""},
        {INT64_MAX, INT64_MIN, "200.00%", "-100.01%"},
    };
    for (const auto& c : cases) {
        // Filled beforehand so that an empty result proves the texts were cleared.
        std::string used = "x", free = "x";
        DrivePercentages(c.total, c.freeBytes, used, free);
        EXPECT_EQ(used, c.used) << c.total << "/" << c.freeBytes;
        EXPECT_EQ(free, c.free) << c.total << "/" << c.freeBytes;
    }
}

TEST(AuditTexts, MemoryOfNoTotalShowsNoPercentages)
{
    std::string used = "x", available = "x";
    MemoryPercentages(0, 0, used, available);
    EXPECT_EQ(used, "");
    EXPECT_EQ(available, "");
}

} // namespace
