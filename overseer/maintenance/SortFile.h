// The sort of a file of fixed-length binary records by up to five keys. Inputs larger than the
// working buffer are sorted in runs kept in work files and merged; the order is the same
// whatever the size: records with equal keys keep their input order.
#pragma once

#include <cstdint>
#include <string>

struct SortKey
{
    int32_t nPosition; // first byte of the key, counted from 1; 0 ends the key list
    int32_t nLength;
    char cOrder; // 'd' descending, anything else ascending
};

struct SortSpec
{
    int32_t nRecordLength;
    SortKey keys[5];
};

// Bytes of records held in memory at once; larger inputs go through work files.
inline constexpr size_t kSortBufferSize = 50000;

// Sorts the records of `input` into `output` (which may be the input: the input is read whole
// first). Keys compare byte by byte, letters without regard to case, bytes unsigned. A trailing
// partial record is not carried over. 0 done; -1 for sort keys that do not fit the
// records, a work file or the output that cannot be created or written; -2 when the input
// cannot be opened. Work files live in a private folder of their own and are gone at the end.
int SortFile(const std::string& input, const std::string& output, const SortSpec& spec,
             size_t bufferSize = kSortBufferSize);
