// Double Metaphone keys: the reference words, the letters of the upper half, texts without
// letters, letter case, and the alternate left alone when no rule gives one.
#include "CPhoneticKey.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct KeyCase
{
    const char* text;
    const char* primary;
    const char* alternate; // nullptr: the caller's alternate keeps its value
};

class PhoneticKeyTest : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(PhoneticKeyTest, GivesTheReferenceKeys)
{
    const KeyCase& c = GetParam();
    std::string primary = "untouched", alternate = "untouched";
    CPhoneticKey(c.text).Compute(primary, alternate);
    EXPECT_EQ(primary, c.primary) << c.text;
    EXPECT_EQ(alternate, c.alternate ? c.alternate : "untouched") << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Words, PhoneticKeyTest,
    ::testing::Values(
        KeyCase {"Accident", "AKSTNT", nullptr}, KeyCase {"Knightsbridge", "NTSPRJ", nullptr},
        KeyCase {"Schwarzenegger", "XRSNKR", "XFRTSNKR"},
        KeyCase {"Wittgenstein", "ATJNSTN", "FTKNSTN"}, KeyCase {"Smith", "SM0", "XMT"},
        KeyCase {"Schmidt", "XMT", "SMT"}, KeyCase {"Xavier", "SF", "SFR"},
        KeyCase {"Caesar", "SSR", nullptr}, KeyCase {"Jose", "HS", nullptr},
        KeyCase {"Raj", "RJ", "R"}, KeyCase {"Arnow", "ARN", "ARNF"},
        KeyCase {"Thompson", "TMPSN", nullptr}, KeyCase {"a", "A", nullptr},
        KeyCase {"h", "", nullptr}, KeyCase {"\xC7", "S", nullptr}, KeyCase {"\xE7", "S", nullptr},
        KeyCase {"\xF1o\xF1o", "NN", nullptr},
        // Beyond four letters nothing is cut.
        KeyCase {"Constantinople", "KNSTNTNPL", nullptr},
        // No letters: an empty primary and no alternate.
        KeyCase {"12-34 '.", "", nullptr},
        // Blanks take part in the rules but add no code.
        KeyCase {"San Jacinto", "SNHSNT", nullptr}, KeyCase {"Van Cheever", "FNKFR", nullptr},
        KeyCase {"Mac Caffrey", "MKFR", nullptr}, KeyCase {"Gough", "KF", nullptr},
        KeyCase {"Hugh", "H", nullptr}, KeyCase {"Edge", "AJ", nullptr},
        KeyCase {"Cabrillo", "KPRL", "KPR"}, KeyCase {"Sugar", "XKR", "SKR"},
        KeyCase {"Zhao", "J", nullptr}, KeyCase {"Tichner", "TXNR", "TKNR"},
        KeyCase {"Breaux", "PR", nullptr}));

TEST(PhoneticKey, LetterCaseDoesNotChangeTheKeys)
{
    for (const char* word : {"Schwarzenegger", "wittgenstein", "XAVIER",
                             "Mc\xE7"
                             "Ahon"}) {
        std::string upper(word);
        for (char& c : upper)
            if ((c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) == 0xE7)
                c = static_cast<char>(c - 0x20);
        std::string p1, a1, p2, a2;
        CPhoneticKey(word).Compute(p1, a1);
        CPhoneticKey(upper).Compute(p2, a2);
        EXPECT_EQ(p1, p2) << word;
        EXPECT_EQ(a1, a2) << word;
    }
}

TEST(PhoneticKey, AnEmptyTextAssignsNothing)
{
    std::string primary = "P", alternate = "A";
    CPhoneticKey("").Compute(primary, alternate);
    EXPECT_EQ(primary, "P");
    EXPECT_EQ(alternate, "A");
}

TEST(PhoneticKey, TheCallersTextIsNotChanged)
{
    const std::string text = "smith";
    std::string primary, alternate;
    CPhoneticKey key(text);
    key.Compute(primary, alternate);
    EXPECT_EQ(text, "smith");
}

TEST(PhoneticKey, LookupsStayInsideThePaddedText)
{
    std::string p, a;
    CPhoneticKey key("ab");
    key.Compute(p, a);
    EXPECT_FALSE(key.MatchesAt(-1, 2, {"AB"}));
    EXPECT_TRUE(key.MatchesAt(0, 2, {"", "XY", "AB"}));
    EXPECT_TRUE(key.MatchesAt(1, 3, {"B  "}));
    EXPECT_TRUE(key.MatchesAt(6, 2, {" "})); // cut where the padding ends
    EXPECT_FALSE(key.MatchesAt(7, 1, {" "}));
    EXPECT_FALSE(key.MatchesAt(0, 0, {""}));
    EXPECT_TRUE(key.IsVowelAt(0));
    EXPECT_FALSE(key.IsVowelAt(2)); // a blank of the padding
    EXPECT_FALSE(key.IsVowelAt(-1));
}

} // namespace
