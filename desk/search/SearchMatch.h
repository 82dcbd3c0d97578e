// Whether a field value matches the Search dialog's key: plain (starting or containing, with or
// without letter case) or by sound through the Double Metaphone keys.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

// The two keys of a text, the alternate empty when the rules gave none.
struct PhoneticKeys
{
    std::string primary;
    std::string alternate;
};
PhoneticKeys MakePhoneticKeys(std::string_view text);

// The keys of texts met before, by the text itself: a search typed key by key builds the keys
// of each listed value once, not at every key stroke.
class PhoneticKeyMemo
{
public:
    const PhoneticKeys& KeysOf(std::string_view text);

private:
    static constexpr size_t kMaxTexts = 200000; // then the memo starts afresh
    std::unordered_map<std::string, PhoneticKeys> m_keys;
};

// One search key with its options, prepared once for testing many values.
class SearchKeyMatcher
{
public:
    // With a memo, the values' phonetic keys are taken from it and added to it.
    SearchKeyMatcher(std::string_view key, int ignoreCase, int containing, int phonetic,
                     PhoneticKeyMemo* memo = nullptr);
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
    PhoneticKeyMemo* m_pMemo;
};

// The search's test of one value against a key.
int MatchSearchKey(std::string_view key, std::string_view value, int ignoreCase, int containing,
                   int phonetic);
