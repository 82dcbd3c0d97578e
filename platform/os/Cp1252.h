// Windows-1252 text at the GUI edge: stored texts are bytes, widgets show Unicode.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace qv::os {

// Every byte maps to one character; the five bytes the code page leaves undefined become the
// C1 control characters of the same value, so any byte string survives a round trip.
QString FromCp1252(std::string_view bytes);

// Characters outside the code page become '?'.
std::string ToCp1252(const QString& text);

// One character of the code page, or 0 when the character has no byte.
char16_t Cp1252ToUnicode(unsigned char byte);
int UnicodeToCp1252(char16_t ch); // -1 when unmapped

} // namespace qv::os
