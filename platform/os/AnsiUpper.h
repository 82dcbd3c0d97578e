// Upper-casing of Windows-1252 text as the system's ANSI character set does it: the ASCII letters,
// the accented letters of the upper half and the three letters of the 0x80 row.
#pragma once

#include <string>
#include <string_view>

inline char AnsiUpperChar(char c)
{
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7))
        return static_cast<char>(b - 0x20);
    switch (b) {
    case 0x9A:
        return static_cast<char>(0x8A); // s caron
    case 0x9C:
        return static_cast<char>(0x8C); // oe
    case 0x9E:
        return static_cast<char>(0x8E); // z caron
    case 0xFF:
        return static_cast<char>(0x9F); // y diaeresis
    default:
        return c;
    }
}

inline void AnsiUpper(std::string& text)
{
    for (char& c : text)
        c = AnsiUpperChar(c);
}

inline std::string AnsiUpperCopy(std::string text)
{
    AnsiUpper(text);
    return text;
}

// Whether `text` equals `upper`, a text already upper-cased, without regard to letter case.
inline bool AnsiEqualsUpper(std::string_view text, std::string_view upper)
{
    if (text.size() != upper.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (AnsiUpperChar(text[i]) != upper[i])
            return false;
    return true;
}
