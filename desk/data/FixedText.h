// Fixed character arrays of the stored layouts and list rows: one way in, one way out.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace qv::data {

// Copies text into a fixed array, cut at its size less one or at an embedded NUL; the rest of
// the array is zeroed, so no stale bytes reach a file.
template<size_t N> void CopyField(char (&target)[N], std::string_view text)
{
    const size_t len = std::min({text.size(), N - 1, text.find('\0')});
    std::memcpy(target, text.data(), len);
    std::memset(target + len, 0, N - len);
}

} // namespace qv::data

// The text of a fixed array, never read beyond the array.
template<size_t N> std::string_view FixedText(const char (&text)[N])
{
    return {text, strnlen(text, N)};
}
