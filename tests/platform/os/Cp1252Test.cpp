/*
 * Checks the conversion between Windows-1252 bytes and QString in both directions: a table of
 * known pairs, a round trip over the 256 byte values, and the replacement of characters the code
 * page lacks.
 */
#include "Cp1252.h"

#include <gtest/gtest.h>

using qv::os::FromCp1252;
using qv::os::ToCp1252;

TEST(Cp1252, TheHighControlRangeUsesTheWindowsTable)
{
    struct Case
    {
        unsigned char byte;
        char16_t ch;
    };
    const Case cases[] = {
        {0x41, u'A'},      {0x80, u'\u20AC'}, {0x85, u'\u2026'}, {0x8A, u'\u0160'},
        {0x91, u'\u2018'}, {0x92, u'\u2019'}, {0x93, u'\u201C'}, {0x96, u'\u2013'},
        {0x99, u'\u2122'}, {0x9F, u'\u0178'}, {0xA0, u'\u00A0'}, {0xE9, u'\u00E9'},
        {0xFF, u'\u00FF'},
    };
    for (const auto& c : cases) {
        std::string byte(1, static_cast<char>(c.byte));
        QString text = FromCp1252(byte);
        ASSERT_EQ(text.size(), 1);
        EXPECT_EQ(text.at(0).unicode(), c.ch) << "byte " << int(c.byte);
        EXPECT_EQ(ToCp1252(text), byte) << "byte " << int(c.byte);
    }
}

TEST(Cp1252, EveryByteSurvivesARoundTrip)
{
    // Code page 1252 assigns no character to 0x81, 0x8D, 0x8F, 0x90 and 0x9D, yet these must also
    // come back unchanged, so decoding may not merge them into one substitute.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(ToCp1252(FromCp1252(all)), all);
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    EXPECT_EQ(ToCp1252(QString::fromUtf8("caf\u00e9 \u4e2d x")), "caf\xe9 ? x");
    // One character outside the basic plane is one question mark, not two.
    EXPECT_EQ(ToCp1252(QString::fromUtf8("a\U0001F600b")), "a?b");
    // Em dash and euro sign lie above U+00FF but have bytes, 0x97 and 0x80.
    EXPECT_EQ(ToCp1252(QString::fromUtf8("\u2014\u20ac")), "\x97\x80");
}
