// The technician password code and the security level it carries. Each code costs a slow key
// derivation, so the tests derive a handful and vary the cheap level part exhaustively.
#include "CDeskHelpers.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks the technician password code: EncodePassword turns id and password into 20 capital
// letters, EncodeSecurityLevel rewrites the end of that buffer in place, and DecodeSecurityLevel
// recovers the level from the result. The tests share one code derived in SetUpTestSuite and copy
// it into a buffer of their own before giving it a level. The last test recomputes both forms in
// Python and compares the letters.
std::string Code(std::string_view id, std::string_view password)
{
    // Twenty letters and the NUL. The "?" filling is no capital, so a position left unwritten
    // would fail IsCapitals.
    char code[21];
    std::memset(code, '?', sizeof code);
    CDeskHelpers::EncodePassword(id, password, code);
    return code;
}

bool IsCapitals(const std::string& text)
{
    // An empty text passes too, which is why callers check the size separately.
    return text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos;
}

class PasswordCode : public testing::Test
{
protected:
    // Runs once before the first test of the suite, so the shared code costs a single derivation.
    static void SetUpTestSuite() { s_code = Code("JD", "secret"); }
    static std::string s_code; // of technician JD with password "secret"
};
std::string PasswordCode::s_code;

TEST_F(PasswordCode, EveryLevelDecodesBackAndAnyChangedLetterLosesIt)
{
    ASSERT_EQ(s_code.size(), 20u);
    ASSERT_TRUE(IsCapitals(s_code)) << s_code;
    for (int level = 0; level <= 9; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        char code[21];
        std::memcpy(code, s_code.c_str(), sizeof code);
        ASSERT_EQ(CDeskHelpers::EncodeSecurityLevel(level, code), 1);
        const std::string stored = code;
        // The first 15 letters stay and four level letters replace the last five, so the code
        // shrinks from 20 to 19.
        ASSERT_EQ(stored.size(), 19u);
        EXPECT_TRUE(IsCapitals(stored));
        EXPECT_EQ(stored.substr(0, 15), s_code.substr(0, 15)) << "the password part stays";
        EXPECT_EQ(CDeskHelpers::DecodeSecurityLevel(stored), level);
        EXPECT_EQ(CDeskHelpers::DecodeSecurityLevel(stored + "   "), level) << "blank-padded field";

        // Every other letter in every position: the level part is bound to the whole code.
        for (size_t pos = 0; pos < stored.size(); ++pos) {
            // Ten levels, 19 positions and 25 other letters make 4750 decodes, affordable because
            // decoding does not repeat the slow derivation.
            for (char letter = 'A'; letter <= 'Z'; ++letter) {
                if (letter == stored[pos])
                    continue;
                std::string altered = stored;
                altered[pos] = letter;
                const int decoded = CDeskHelpers::DecodeSecurityLevel(altered);
                // An altered code may give -1 or some other level; what is ruled out is the level
                // it was stored with.
                EXPECT_NE(decoded, level) << altered;
                EXPECT_GE(decoded, -1);
                EXPECT_LE(decoded, 9);
            }
        }
    }
}

TEST_F(PasswordCode, TheCodeDependsOnIdAndPasswordAndNothingElse)
{
    EXPECT_EQ(Code("JD", "secret"), s_code) << "the login builds the same code again";
    EXPECT_NE(Code("AB", "secret"), s_code) << "the id salts the code";
    EXPECT_NE(Code("JD", "secreT"), s_code);
    // Only the id as stored counts: four characters, blank-padded.
    EXPECT_EQ(Code("JD  ", "secret"), s_code);
}

TEST_F(PasswordCode, AnEmptyPasswordCodesLikeAnyOtherText)
{
    const std::string empty = Code("JD", "");
    EXPECT_EQ(empty.size(), 20u);
    EXPECT_TRUE(IsCapitals(empty));
    EXPECT_NE(empty, s_code);
    EXPECT_NE(empty, Code("AB", "")) << "no shared code for technicians without a password";
}

TEST_F(PasswordCode, CodesCarryNoLevelWhenEmptyOrMalformed)
{
    // An empty or blank field reads as level 9, whereas a code whose level letters do not fit
    // gives -1.
    EXPECT_EQ(CDeskHelpers::DecodeSecurityLevel(""), 9);
    EXPECT_EQ(CDeskHelpers::DecodeSecurityLevel("                    "), 9);
    EXPECT_EQ(CDeskHelpers::DecodeSecurityLevel(s_code), -1) << "never given a level";
    EXPECT_EQ(CDeskHelpers::DecodeSecurityLevel(s_code.substr(0, 19)), -1);
    EXPECT_EQ(CDeskHelpers::DecodeSecurityLevel(s_code.substr(0, 18)), -1);
    EXPECT_EQ(CDeskHelpers::DecodeSecurityLevel("ABCDEFGHIJKLMNOPQR5"), -1);

    char code[21];
    std::memcpy(code, s_code.c_str(), sizeof code);
    for (int level : {-1, 10})
        EXPECT_EQ(CDeskHelpers::EncodeSecurityLevel(level, code), 0) << level;
    EXPECT_EQ(std::string(code), s_code) << "left unchanged";
    // Fourteen letters, one fewer than the level part is computed from, so the call returns 0 and
    // leaves the buffer as it was.
    char shortCode[21] = "ABCDEFGHIJKLMN";
    EXPECT_EQ(CDeskHelpers::EncodeSecurityLevel(3, shortCode), 0);
    EXPECT_STREQ(shortCode, "ABCDEFGHIJKLMN");
}

// The code follows its documented recipe, checked by an independent implementation, so that
// every program of the system (and a rebuilt one) verifies the same stored codes.
TEST_F(PasswordCode, FollowsTheRecipeThatEveryProgramShares)
{
    // letters() reads the digest as one big-endian number and emits base-26 digits, lowest first:
    // 27 would give "BB", from 27 % 26 = 1 and then 1. The level letters come from an HMAC keyed
    // with the first 15 code letters, with the level as a decimal digit in the message.
    const char* script = R"(
import hashlib, hmac, sys
def letters(digest, count):
    n = int.from_bytes(digest, 'big')
    out = ''
    for _ in range(count):
        out += chr(65 + n % 26)
        n //= 26
    return out
tech, password, level = sys.argv[1].encode('cp1252'), sys.argv[2].encode('cp1252'), sys.argv[3]
salt = b'Quorvane technician password ' + tech[:4].rstrip(b' ')
code = letters(hashlib.pbkdf2_hmac('sha256', password, salt, 200000, 32), 20)
mac = hmac.new(code[:15].encode(), b'security level ' + level.encode(), 'sha256').digest()
print(code, code[:15] + letters(mac, 4))
)";
    const auto result = qvtest::RunProcess({"/usr/bin/python3", "-c", script, "JD", "secret", "7"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    char code[21];
    std::memcpy(code, s_code.c_str(), sizeof code);
    ASSERT_EQ(CDeskHelpers::EncodeSecurityLevel(7, code), 1);
    // The script prints the plain code and the code with its level on one line, and print adds the
    // newline.
    EXPECT_EQ(result.output, s_code + " " + code + "\n");
}

} // namespace
