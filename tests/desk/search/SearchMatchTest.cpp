// Matching a search key with a field value: starting and containing, letter case, blanks,
// one-character keys and matching by sound.
#include "SearchMatch.h"

#include <gtest/gtest.h>

namespace {

enum Mode { Starting = 0, Containing = 1 };

struct MatchCase
{
    const char* key;
    const char* value;
    int ignoreCase;
    Mode mode;
    int phonetic;
    int expected;
};

void PrintTo(const MatchCase& c, std::ostream* os)
{
    *os << "key '" << c.key << "' value '" << c.value << "' ignoreCase " << c.ignoreCase
        << (c.mode == Containing ? " containing" : " starting") << " phonetic " << c.phonetic;
}

class SearchMatchTest : public ::testing::TestWithParam<MatchCase>
{
};

TEST_P(SearchMatchTest, DecidesAsTheSearchDoes)
{
    const MatchCase& c = GetParam();
    EXPECT_EQ(MatchSearchKey(c.key, c.value, c.ignoreCase, c.mode, c.phonetic), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Plain, SearchMatchTest,
    ::testing::Values(
        // Blank values never match; an empty key matches every other value.
        MatchCase {"", "", 0, Starting, 0, 0}, MatchCase {"smi", "", 1, Containing, 1, 0},
        MatchCase {"", "anything", 0, Starting, 0, 1}, MatchCase {"", "x", 0, Containing, 1, 1},
        // Starting, with and without letter case.
        MatchCase {"smi", "Smith", 0, Starting, 0, 0},
        MatchCase {"smi", "smith", 0, Starting, 0, 1},
        MatchCase {"smi", "Smith", 1, Starting, 0, 1}, MatchCase {"smi", "sm", 1, Starting, 0, 0},
        MatchCase {"smi", "smi", 0, Starting, 0, 1}, MatchCase {"mit", "smith", 0, Starting, 0, 0},
        // Containing.
        MatchCase {"son", "Johnson", 0, Containing, 0, 1},
        MatchCase {"son", "Sonny", 0, Containing, 0, 0},
        MatchCase {"son", "Sonny", 1, Containing, 0, 1},
        MatchCase {"ny", "Sonny", 0, Containing, 0, 1},
        MatchCase {"son", "so", 1, Containing, 0, 0},
        // Windows-1252 letters of the upper half change case too.
        MatchCase {"\xE7"
                   "a",
                   "\xC7"
                   "A va",
                   1, Starting, 0, 1},
        MatchCase {"\xE7"
                   "a",
                   "\xC7"
                   "A va",
                   0, Starting, 0, 0}));

INSTANTIATE_TEST_SUITE_P(
    OneCharacterKey, SearchMatchTest,
    ::testing::Values(
        // Phonetic search with one character is a plain match without letter case.
        MatchCase {"s", "Smith", 0, Starting, 1, 1}, MatchCase {"s", "Jones", 0, Starting, 1, 0},
        MatchCase {"s", "Jones", 0, Containing, 1, 1}, MatchCase {"s", "Smith", 0, Starting, 0, 0},
        MatchCase {"c", "Kay", 0, Starting, 1, 0}));

INSTANTIATE_TEST_SUITE_P(
    BySound, SearchMatchTest,
    ::testing::Values(
        // Smith is SM0 / XMT: Smyth shares the primary, Schmidt's primary is Smith's alternate.
        MatchCase {"Smith", "Smyth", 0, Starting, 1, 1},
        MatchCase {"Smith", "Schmidt", 0, Starting, 1, 1},
        MatchCase {"Smith", "Jones", 0, Starting, 1, 0},
        // Starting: a longer value key is cut, a shorter one differs.
        MatchCase {"Smi", "Smithson", 0, Starting, 1, 1},
        MatchCase {"Smithson", "Smith", 0, Starting, 1, 0},
        // Containing: a key code anywhere in a value code.
        MatchCase {"Thompson", "Van Thompson", 1, Containing, 1, 1},
        MatchCase {"Thompson", "Van Thompson", 1, Starting, 1, 0},
        // Keys without codes are never tried: a key of no letters matches nothing.
        MatchCase {"12", "12 Main", 0, Starting, 1, 0},
        MatchCase {"Katherine", "Catherine", 0, Starting, 1, 1},
        MatchCase {"Philip", "Filip", 0, Starting, 1, 1}));

TEST(SearchKeyMatcher, PreparesTheKeyOnceForManyValues)
{
    const SearchKeyMatcher matcher("smith", 0, 0, 1);
    EXPECT_EQ(matcher.Matches("SMYTHE"), 1);
    EXPECT_EQ(matcher.Matches("Schmitt"), 1);
    EXPECT_EQ(matcher.Matches("Brown"), 0);
    EXPECT_EQ(matcher.Matches(""), 0);
}

TEST(PhoneticKeyMemo, GivesTheRulesKeysForNewTextsAndTextsMetBefore)
{
    PhoneticKeyMemo memo;
    for (int round = 0; round < 2; ++round) {
        for (const char* text : {"Smith", "Schmidt", "Xavier", "", "Smith "}) {
            SCOPED_TRACE(std::string(text) + (round ? " again" : ""));
            const PhoneticKeys expected = MakePhoneticKeys(text);
            const PhoneticKeys& got = memo.KeysOf(text);
            EXPECT_EQ(got.primary, expected.primary);
            EXPECT_EQ(got.alternate, expected.alternate);
        }
    }
    // A matcher with a memo answers as one without.
    const SearchKeyMatcher plain("Smith", 0, 1, 1);
    const SearchKeyMatcher memoised("Smith", 0, 1, 1, &memo);
    for (const char* value : {"Carl Smith", "Smyth", "Jones", "Schmitt", "Smith"})
        EXPECT_EQ(memoised.Matches(value), plain.Matches(value)) << value;
}

} // namespace
