/*
 * Turns the raw counts of an audit into the short texts that the viewer shows. Sizes and
 * percentages are computed in whole hundredths with integer arithmetic, so no floating-point
 * rounding gets in. The public percentage functions end in PercentOf, which widens to 128 bits and
 * returns empty text for a whole of 0 or less.
 */
#include "AuditTexts.h"

#include "CAuditFileReader.h"

#include <cstdio>

std::string FormatAuditSize(int64_t bytes)
{
    char text[64];
    if (bytes < 1024) {
        std::snprintf(text, sizeof text, "%lld bytes", static_cast<long long>(bytes));
        return text;
    }
    struct Unit
    {
        int64_t size;
        const char* name;
    };
    static constexpr Unit units[]
        = {{1024LL * 1024 * 1024, "GB"}, {1024LL * 1024, "MB"}, {1024, "kb"}};
    // The table runs from the largest unit down, so the first match is the largest that fits; kb
    // stays as the starting choice.
    const Unit* unit = &units[2];
    for (const Unit& u : units)
        if (bytes >= u.size) {
            unit = &u;
            break;
        }
    // 1536 bytes leave 512 over one kb, and 512 * 100 / 1024 is 50, giving "1.50 kb".
    const int64_t hundredths = (bytes % unit->size) * 100 / unit->size;
    std::snprintf(text, sizeof text, "%lld.%02lld %s", static_cast<long long>(bytes / unit->size),
                  static_cast<long long>(hundredths), unit->name);
    return text;
}

std::string FormatAuditSize(const std::string& value)
{
    return FormatAuditSize(AuditNumber(value));
}

std::string FormatMegabytes(int64_t bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lld MB", static_cast<long long>(bytes / 1048576));
    return text;
}

namespace {

// 128 bits: a byte count of several terabytes times 10000 leaves 64 bits, and so may the
// difference of two damaged counts.
std::string PercentOf(__int128 part, int64_t whole)
{
    if (whole <= 0)
        return {};
    __int128 ratio = part * 10000;
    // Division truncates toward zero: -1 of 3 gives -3333 with a remainder, and the step below
    // makes it -3334, shown as "-33.34%".
    __int128 q = ratio / whole;
    if (ratio % whole != 0 && ratio < 0)
        --q; // rounded down, also below zero
    // The sign is printed apart because -50 / 100 is 0 and "-0.50%" would lose its minus.
    const bool negative = q < 0;
    const __int128 magnitude = negative ? -q : q;
    char text[64];
    std::snprintf(text, sizeof text, "%s%lld.%02d%%", negative ? "-" : "",
                  static_cast<long long>(magnitude / 100), static_cast<int>(magnitude % 100));
    return text;
}

} // namespace

std::string FormatPercent(int64_t part, int64_t whole)
{
    return PercentOf(part, whole);
}

void DrivePercentages(int64_t total, int64_t freeBytes, std::string& used, std::string& free)
{
    used.clear();
    free.clear();
    if (total <= freeBytes)
        return;
    // Both parts round down, so 1 free of 3 shows 66.66% and 33.33%, not a sum of 100.
    used = PercentOf(static_cast<__int128>(total) - freeBytes, total);
    free = FormatPercent(freeBytes, total);
}

void MemoryPercentages(int64_t total, int64_t available, std::string& used,
                       std::string& availablePercent)
{
    used = PercentOf(static_cast<__int128>(total) - available, total);
    availablePercent = FormatPercent(available, total);
}
