// How the viewer shows the numbers of an audit: sizes in bytes, kb, MB or GB with two
// decimals, memory in whole megabytes, and percentages in hundredths.
#pragma once

#include <cstdint>
#include <string>

// Below 1,024 "N bytes"; then whole units of 1,024, 1,048,576 or 1,073,741,824 bytes with the
// remainder in hundredths of the unit, rounded down: "1.50 kb", "1.00 MB", "2.25 GB". A negative
// count is shown in bytes.
std::string FormatAuditSize(int64_t bytes);
// The value as decimal text put through the size rule.
std::string FormatAuditSize(const std::string& value);
// Whole megabytes, rounded down: "512 MB".
std::string FormatMegabytes(int64_t bytes);
// part * 10000 / whole, rounded down, as "75.00%"; empty when the whole is not above 0.
std::string FormatPercent(int64_t part, int64_t whole);
// A drive's used and free percentages; both empty when the total is not above the free bytes.
void DrivePercentages(int64_t total, int64_t freeBytes, std::string& used, std::string& free);
// Memory: used is total minus available over total, available over total.
void MemoryPercentages(int64_t total, int64_t available, std::string& used,
                       std::string& availablePercent);
