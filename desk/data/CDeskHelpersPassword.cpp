// The technician password code. Every program that verifies a login builds the same code, so
// the recipe below is part of the stored form of the PW field:
//
// - password part: PBKDF2-HMAC-SHA256 of the password bytes, salted with kSaltPrefix and the id
//   (its first four characters, trailing blanks removed), kIterations rounds, 32 bytes; read as
//   one big-endian number, its base-26 digits from the least significant give the letters A-Z
//   of positions 0, 1, 2 ... 19;
// - level part: HMAC-SHA256 keyed with positions 0-14, of the text "security level N" (N the
//   digit of the level), turned into four letters the same way, in positions 15-18.
//
// The level cannot be changed in the table without knowing the recipe, and a password cannot
// be recovered from the letters other than by trying passwords at about 50 ms each.
#include "CDeskHelpers.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <cstring>
#include <stdexcept>

namespace {

constexpr char kSaltPrefix[] = "Quorvane technician password ";
constexpr int kIterations = 200000; // about 50 ms on a current desktop processor
constexpr size_t kPasswordLetters = 15;
constexpr size_t kLevelLetters = 4;

using Digest = std::array<unsigned char, 32>;

// The first `count` base-26 digits of the digest as a big-endian number, least significant
// first, as capital letters.
void DigestToLetters(Digest digest, char* letters, size_t count)
{
    for (size_t n = 0; n < count; ++n) {
        unsigned remainder = 0;
        for (unsigned char& byte : digest) {
            const unsigned value = remainder * 256 + byte;
            byte = static_cast<unsigned char>(value / 26);
            remainder = value % 26;
        }
        letters[n] = static_cast<char>('A' + remainder);
    }
}

std::string_view SaltId(std::string_view id)
{
    id = id.substr(0, 4);
    while (!id.empty() && id.back() == ' ')
        id.remove_suffix(1);
    return id;
}

// The four letters of a level bound to the password letters of a code.
std::array<char, kLevelLetters> LevelLetters(int level, const char* passwordLetters)
{
    char message[] = "security level 0";
    message[sizeof message - 2] = static_cast<char>('0' + level);
    Digest mac {};
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), passwordLetters, static_cast<int>(kPasswordLetters),
              reinterpret_cast<const unsigned char*>(message), sizeof message - 1, mac.data(),
              &length)
        || length != mac.size())
        throw std::runtime_error("The security level could not be coded.");
    std::array<char, kLevelLetters> letters {};
    DigestToLetters(mac, letters.data(), letters.size());
    return letters;
}

bool AllCapitals(std::string_view text)
{
    for (char c : text)
        if (c < 'A' || c > 'Z')
            return false;
    return true;
}

} // namespace

void CDeskHelpers::EncodePassword(std::string_view id, std::string_view password, char (&code)[21])
{
    std::string salt = kSaltPrefix;
    salt += SaltId(id);
    Digest key {};
    // The derivation fails only when memory runs out; no code is better than a weak one.
    if (!PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                           reinterpret_cast<const unsigned char*>(salt.data()),
                           static_cast<int>(salt.size()), kIterations, EVP_sha256(),
                           static_cast<int>(key.size()), key.data()))
        throw std::runtime_error("The password could not be coded.");
    DigestToLetters(key, code, 20);
    code[20] = '\0';
}

int CDeskHelpers::EncodeSecurityLevel(int level, char (&code)[21])
{
    if (level < 0 || level > 9 || strnlen(code, sizeof code) < kPasswordLetters
        || !AllCapitals(std::string_view(code, kPasswordLetters)))
        return 0;
    const auto letters = LevelLetters(level, code);
    std::memcpy(code + kPasswordLetters, letters.data(), letters.size());
    code[kPasswordLetters + kLevelLetters] = '\0';
    return 1;
}

int CDeskHelpers::DecodeSecurityLevel(std::string_view code)
{
    while (!code.empty() && code.back() == ' ') // the field as stored, blank-padded
        code.remove_suffix(1);
    if (code.empty())
        return 9;
    if (code.size() != kPasswordLetters + kLevelLetters || !AllCapitals(code))
        return -1;
    for (int level = 0; level <= 9; ++level) {
        const auto letters = LevelLetters(level, code.data());
        if (code.substr(kPasswordLetters) == std::string_view(letters.data(), letters.size()))
            return level;
    }
    return -1;
}
