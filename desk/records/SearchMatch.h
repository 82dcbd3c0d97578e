// Whether a field value matches the Search dialog's key: plain (starting or containing, with or
// without letter case) or by sound through the Double Metaphone keys.
#pragma once

#include <string>
#include <string_view>

// The two keys of a text, the alternate empty when the rules gave none.
struct PhoneticKeys
{
    std::string primary;
    std::string alternate;
};
PhoneticKeys MakePhoneticKeys(std::string_view text);

// One search key with its options, prepared once for testing many values.
class SearchKeyMatcher
{
public:
    SearchKeyMatcher(std::string_view key, int ignoreCase, int containing, int phonetic);
    // 1 when the value matches the key, else 0. An empty value never matches; an empty key
    // matches every other value. A one-character key is never compared by sound: phonetic then
    // only means ignoring case.
    int Matches(std::string_view value) const;

private:
    int MatchesPlain(std::string_view value) const;
    int MatchesPhonetic(std::string_view value) const;

    std::string m_strKey; // upper-cased when case is ignored
    bool m_bIgnoreCase;
    bool m_bContaining;
    bool m_bPhonetic; // by sound: only for keys of two or more characters
    PhoneticKeys m_keys;
};

// The search's test of one value against a key.
int MatchSearchKey(std::string_view key, std::string_view value, int ignoreCase, int containing,
                   int phonetic);
