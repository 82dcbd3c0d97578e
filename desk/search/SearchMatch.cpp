/*
 * Tests field values against a search key, character by character or by the codes CPhoneticKey
 * computes. The matcher prepares its key once, then Matches sends each non-empty value down the
 * plain or the phonetic path. A caller's memo can carry the values' codes from one matcher to the
 * next; MatchSearchKey uses none.
 */
#include "SearchMatch.h"

#include "AnsiUpper.h"
#include "CPhoneticKey.h"

PhoneticKeys MakePhoneticKeys(std::string_view text)
{
    PhoneticKeys keys;
    CPhoneticKey(text).Compute(keys.primary, keys.alternate);
    return keys;
}

// The reference survives later insertions, but a later call that finds the memo full clears it and
// ends every reference handed out before.
const PhoneticKeys& PhoneticKeyMemo::KeysOf(std::string_view text)
{
    const std::string key(text);
    if (auto it = m_keys.find(key); it != m_keys.end())
        return it->second;
    if (m_keys.size() >= kMaxTexts)
        m_keys.clear();
    return m_keys.emplace(key, MakePhoneticKeys(text)).first->second;
}

SearchKeyMatcher::SearchKeyMatcher(std::string_view key, int ignoreCase, int containing,
                                   int phonetic, PhoneticKeyMemo* memo)
    : m_strKey(key), m_bIgnoreCase(ignoreCase || phonetic), m_bContaining(containing != 0),
      m_bPhonetic(phonetic && key.size() > 1), m_pMemo(memo)
{
    // A one-character key such as "s" with phonetic set has m_bPhonetic false but m_bIgnoreCase
    // true, so it is upper-cased here and compared plainly.
    if (m_bPhonetic)
        m_keys = MakePhoneticKeys(key);
    else if (m_bIgnoreCase)
        AnsiUpper(m_strKey);
}

int SearchKeyMatcher::Matches(std::string_view value) const
{
    if (value.empty())
        return 0;
    if (m_strKey.empty())
        return 1;
    return m_bPhonetic ? MatchesPhonetic(value) : MatchesPlain(value);
}

int SearchKeyMatcher::MatchesPlain(std::string_view value) const
{
    const size_t size = m_strKey.size();
    // Keeps equalAt(0) from reading past the end of a value shorter than the key.
    if (value.size() < size)
        return 0;
    const auto equalAt = [&](size_t start) {
        for (size_t i = 0; i < size; ++i) {
            const char c = m_bIgnoreCase ? AnsiUpperChar(value[start + i]) : value[start + i];
            if (c != m_strKey[i])
                return false;
        }
        return true;
    };
    if (!m_bContaining)
        return equalAt(0) ? 1 : 0;
    // Key "AB" in value "xab", ignoring case: start 0 compares X with A and fails, start 1 fits
    // and is still allowed, as 1 + 2 <= 3.
    for (size_t start = 0; start + size <= value.size(); ++start)
        if (equalAt(start))
            return 1;
    return 0;
}

int SearchKeyMatcher::MatchesPhonetic(std::string_view value) const
{
    PhoneticKeys own;
    if (!m_pMemo)
        own = MakePhoneticKeys(value);
    const PhoneticKeys& codes = m_pMemo ? m_pMemo->KeysOf(value) : own;
    // A pair is tried only when both of its codes are non-empty. Starting: the value's code cut
    // to the key's length equals it, so a shorter value code never does.
    const auto test = [this](const std::string& v, const std::string& k) {
        if (v.empty() || k.empty())
            return false;
        return m_bContaining ? v.find(k) != std::string::npos : v.compare(0, k.size(), k) == 0;
    };
    for (const std::string* k : {&m_keys.primary, &m_keys.alternate})
        for (const std::string* v : {&codes.primary, &codes.alternate})
            if (test(*v, *k))
                return 1;
    return 0;
}

int MatchSearchKey(std::string_view key, std::string_view value, int ignoreCase, int containing,
                   int phonetic)
{
    return SearchKeyMatcher(key, ignoreCase, containing, phonetic).Matches(value);
}
