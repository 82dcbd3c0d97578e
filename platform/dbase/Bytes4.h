// Little-endian numbers and the three-byte date of dBASE file headers.
#pragma once

#include <cstdint>
#include <ctime>

namespace dbase {

inline uint32_t Get32(const unsigned char* p)
{
    // The top byte is made unsigned before its shift, because as an int a value of 0x80 or more
    // would run into the sign bit. Bytes 34 12 00 00 give 0x1234.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline uint16_t Get16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline void Put32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

inline void Put16(unsigned char* p, uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

// Today as year - 1900, month, day.
inline void TodayYmd(unsigned char* out)
{
    std::time_t now = std::time(nullptr);
    std::tm tm {};
    localtime_r(&now, &tm);
    // tm_year already counts from 1900, so 2024 is stored as 124; tm_mon counts from 0, hence the
    // 1 added below.
    out[0] = static_cast<unsigned char>(tm.tm_year);
    out[1] = static_cast<unsigned char>(tm.tm_mon + 1);
    out[2] = static_cast<unsigned char>(tm.tm_mday);
}

} // namespace dbase
