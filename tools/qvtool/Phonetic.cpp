// qvtool phonetic: the Double Metaphone keys of words, as the Search dialog's phonetic search
// builds them.
#include "CPhoneticKey.h"
#include "Commands.h"

#include <cstdio>

namespace {

// The terminal's UTF-8 letters of Latin-1 become the single bytes of Windows-1252, which hold
// them at the same code points; any other text is taken as it is.
std::string ToAnsi(const std::string& word)
{
    std::string out;
    for (size_t i = 0; i < word.size(); ++i) {
        const auto b = static_cast<unsigned char>(word[i]);
        const auto next = i + 1 < word.size() ? static_cast<unsigned char>(word[i + 1]) : 0;
        if ((b == 0xC2 || b == 0xC3) && (next & 0xC0) == 0x80) {
            out += static_cast<char>(((b & 0x03) << 6) | (next & 0x3F));
            ++i;
        } else {
            out += word[i];
        }
    }
    return out;
}

} // namespace

int PhoneticKeys(const Args& args)
{
    if (args.empty())
        return Usage("phonetic WORD...");
    for (const std::string& word : args) {
        std::string primary, alternate;
        CPhoneticKey(ToAnsi(word)).Compute(primary, alternate);
        std::printf("%s\t%s\t%s\n", word.c_str(), primary.c_str(), alternate.c_str());
    }
    return 0;
}
