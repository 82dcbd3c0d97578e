/*
 * Turns a text into its two Double Metaphone keys, which are equal for words that sound alike.
 * Compute upper-cases and pads the text, then walks it from left to right and picks a rule for
 * each letter from a table. A rule looks at the neighbouring letters, adds its codes through
 * AddCode and returns how many letters it has used up. The rules share the text, its length and
 * the Slavo-Germanic flag, which Compute must set before the walk. An object serves one Compute
 * call, because the keys grow by appending and the padding stays on the text.
 */
#include "CPhoneticKey.h"

#include "AnsiUpper.h"

#include <array>
#include <utility>

namespace {
constexpr char kCedilla = static_cast<char>(0xC7); // upper-case c cedilla
constexpr char kTilde = static_cast<char>(0xD1); // upper-case n tilde
constexpr int kPadding = 5; // look-aheads past the last letter read blanks
} // namespace

CPhoneticKey::CPhoneticKey(std::string_view text)
{
    m_strText.reserve(text.size() + kPadding); // the padding then needs no second allocation
    m_strText.assign(text);
}

// Any position may be asked for: the padding reads as a blank, and a place before the start or
// past the padding gives '\0', which equals no letter. The rules can therefore look around without
// bounds checks of their own.
char CPhoneticKey::At(int position) const
{
    return position >= 0 && position < static_cast<int>(m_strText.size())
        ? m_strText[static_cast<size_t>(position)]
        : '\0';
}

// Bounded by the real length, not the padded one. Y counts as a vowel.
bool CPhoneticKey::IsVowelAt(int position) const
{
    if (position < 0 || position >= m_nLength)
        return false;
    switch (At(position)) {
    case 'A':
    case 'E':
    case 'I':
    case 'O':
    case 'U':
    case 'Y':
        return true;
    default:
        return false;
    }
}

// Looks at the whole text, so a W or K anywhere changes the rules for letters far from it.
bool CPhoneticKey::IsSlavoGermanic() const
{
    return m_strText.find('W') != std::string::npos || m_strText.find('K') != std::string::npos
        || m_strText.find("CZ") != std::string::npos || m_strText.find("WITZ") != std::string::npos;
}

// The length must equal that of the candidates, since one of another size is skipped. A negative
// position gives false, which lets rules look back from the first letters.
bool CPhoneticKey::MatchesAt(int position, int length,
                             std::initializer_list<std::string_view> candidates) const
{
    if (position < 0 || position >= static_cast<int>(m_strText.size()))
        return false;
    // Near the end substr returns fewer characters than asked for, and such a short part matches
    // no candidate of full length.
    const std::string_view part = std::string_view(m_strText).substr(static_cast<size_t>(position),
                                                                     static_cast<size_t>(length));
    // Byte by byte: the parts are a few letters, shorter than a library compare's set-up.
    for (std::string_view candidate : candidates) {
        if (candidate.empty() || candidate.size() != part.size())
            continue;
        size_t i = 0;
        while (i < part.size() && part[i] == candidate[i])
            ++i;
        if (i == part.size())
            return true;
    }
    return false;
}

void CPhoneticKey::AddCode(std::string_view main)
{
    m_strPrimary += main;
    m_strAlternate += main;
}

// An empty alternate means the same code for both keys. A blank alternate adds nothing to the
// second key but still marks it as different: ("L", " ") adds L to the primary alone, and ("",
// "R") adds R to the alternate alone.
void CPhoneticKey::AddCode(std::string_view main, std::string_view alternate)
{
    m_strPrimary += main;
    if (!alternate.empty()) {
        m_bAlternate = true;
        if (alternate != " ")
            m_strAlternate += alternate;
    } else if (!main.empty() && main != " ") {
        m_strAlternate += main;
    }
}

// The outputs are written only where there is something to give: an empty text leaves both
// untouched, and alternate is untouched when no rule told the two keys apart.
void CPhoneticKey::Compute(std::string& primary, std::string& alternate)
{
    // Taken before the padding is added, so that m_nLast is the last real letter and the walk
    // stops ahead of the blanks.
    m_nLength = static_cast<int>(m_strText.size());
    if (m_nLength < 1)
        return;
    m_nLast = m_nLength - 1;
    m_bAlternate = false;
    // The rules compare with capitals, so this comes before the Slavo-Germanic test and the walk.
    AnsiUpper(m_strText);
    m_strText.append(kPadding, ' ');
    m_bSlavoGermanic = IsSlavoGermanic();

    // The first letter of these pairs is silent, so "KNIGHT" starts at its N. Rules that ask for
    // position 0 then do not apply to that N.
    int at = 0;
    if (MatchesAt(0, 2, {"GN", "KN", "PN", "WR", "PS"}))
        at = 1;
    // "XAVIER" gives S here and F for its V; its final R goes to the alternate alone, so the keys
    // are SF and SFR.
    if (At(0) == 'X') { // an initial X sounds as S
        AddCode("S");
        ++at;
    }
    // The rule of each letter; any other character adds nothing and moves on by one.
    using Rule = int (CPhoneticKey::*)(int);
    // Built once and shared by all objects, as it holds member pointers and no state. The index
    // goes through unsigned char because the two Latin-1 letters are negative where char is
    // signed.
    static const auto rules = [] {
        std::array<Rule, 256> table {};
        const std::pair<std::string_view, Rule> letters[]
            = {{"AEIOUY", &CPhoneticKey::CodeVowel}, {"BFKNQV\xC7\xD1", &CPhoneticKey::CodePlain},
               {"C", &CPhoneticKey::CodeC},          {"D", &CPhoneticKey::CodeD},
               {"G", &CPhoneticKey::CodeG},          {"H", &CPhoneticKey::CodeH},
               {"J", &CPhoneticKey::CodeJ},          {"L", &CPhoneticKey::CodeL},
               {"M", &CPhoneticKey::CodeM},          {"P", &CPhoneticKey::CodeP},
               {"R", &CPhoneticKey::CodeR},          {"S", &CPhoneticKey::CodeS},
               {"T", &CPhoneticKey::CodeT},          {"W", &CPhoneticKey::CodeW},
               {"X", &CPhoneticKey::CodeX},          {"Z", &CPhoneticKey::CodeZ}};
        for (const auto& [set, rule] : letters)
            for (char c : set)
                table[static_cast<unsigned char>(c)] = rule;
        return table;
    }();
    // Every rule returns at least 1, so the walk ends. A rule may step past m_nLength, which the
    // condition allows for.
    while (at < m_nLength) {
        const Rule rule = rules[static_cast<unsigned char>(At(at))];
        at += rule ? (this->*rule)(at) : 1;
    }
    primary = m_strPrimary;
    if (m_bAlternate)
        alternate = m_strAlternate;
}

int CPhoneticKey::CodePlain(int at)
{
    // Letters of one code each; a doubled one reads as one, except the two Latin-1 letters.
    static constexpr struct
    {
        char letter;
        const char* code;
        bool doubles;
    } kCodes[] = {{'B', "P", true}, {'F', "F", true}, {'K', "K", true},       {'N', "N", true},
                  {'Q', "K", true}, {'V', "F", true}, {kCedilla, "S", false}, {kTilde, "N", false}};
    const char letter = At(at);
    for (const auto& c : kCodes)
        if (c.letter == letter) {
            AddCode(c.code);
            return c.doubles && At(at + 1) == letter ? 2 : 1;
        }
    return 1;
}

int CPhoneticKey::CodeH(int at)
{
    // Only between vowels or at the start before a vowel.
    if ((at == 0 || IsVowelAt(at - 1)) && IsVowelAt(at + 1)) {
        AddCode("H");
        // The vowel is passed over together with the H, as it would add nothing this far into the
        // text.
        return 2;
    }
    return 1;
}

int CPhoneticKey::CodeM(int at)
{
    AddCode("M");
    // The B of "-UMB" and "-UMBER" is silent.
    if ((MatchesAt(at - 1, 3, {"UMB"}) && (at + 1 == m_nLast || MatchesAt(at + 2, 2, {"ER"})))
        || At(at + 1) == 'M')
        return 2;
    // "DUMB" and "PLUMBER" have returned 2 above, which drops the B: their keys are TM and PLMR.
    return 1;
}

int CPhoneticKey::CodeP(int at)
{
    if (At(at + 1) == 'H') {
        AddCode("F");
        return 2;
    }
    AddCode("P");
    // A B after P is swallowed too: "CAMPBELL" becomes KMPL.
    return MatchesAt(at + 1, 1, {"P", "B"}) ? 2 : 1;
}

// Tests the start of the whole text, not the current letter. The blank keeps "VANCE" out, but
// "VAN" on its own matches through the padding.
bool CPhoneticKey::StartsGermanic() const
{
    return MatchesAt(0, 4, {"VAN ", "VON "}) || MatchesAt(0, 3, {"SCH"});
}

int CPhoneticKey::CodeVowel(int at)
{
    // Only an initial vowel is coded, and every one as A.
    if (at == 0)
        AddCode("A");
    return 1;
}

// The tests run from special to general and the first match returns, so their order matters: CH
// must be taken before the plain C at the end, and CIA before the double C.
int CPhoneticKey::CodeC(int at)
{
    // "-ACH-" of German words, but not "BACHI", "MACHER" aside.
    if (at > 1 && !IsVowelAt(at - 2) && MatchesAt(at - 1, 3, {"ACH"}) && At(at + 2) != 'I'
        && (At(at + 2) != 'E' || MatchesAt(at - 2, 6, {"BACHER", "MACHER"}))) {
        AddCode("K");
        return 2;
    }
    if (at == 0 && MatchesAt(at, 6, {"CAESAR"})) {
        AddCode("S");
        return 2;
    }
    if (MatchesAt(at, 4, {"CHIA"})) {
        AddCode("K");
        return 2;
    }
    if (MatchesAt(at, 2, {"CH"}))
        return CodeCH(at);
    if (MatchesAt(at, 2, {"CZ"}) && !MatchesAt(at - 2, 4, {"WICZ"})) {
        AddCode("S", "X");
        return 2;
    }
    if (MatchesAt(at + 1, 3, {"CIA"})) {
        AddCode("X");
        return 3;
    }
    // "MCC" at the start is kept out and falls through to the last lines, which code both letters
    // as one K.
    if (MatchesAt(at, 2, {"CC"}) && !(at == 1 && At(0) == 'M')) {
        if (MatchesAt(at + 2, 1, {"I", "E", "H"}) && !MatchesAt(at + 2, 2, {"HU"})) {
            // "ACCIDENT", "SUCCEED": KS; "BACCI", "BERTUCCI": X.
            if ((at == 1 && At(at - 1) == 'A') || MatchesAt(at - 1, 5, {"UCCEE", "UCCES"}))
                AddCode("KS");
            else
                AddCode("X");
            return 3;
        }
        // "BACCHUS" ends up here through the HU exception and becomes PKS.
        AddCode("K");
        return 2;
    }
    if (MatchesAt(at, 2, {"CK", "CG", "CQ"})) {
        AddCode("K");
        return 2;
    }
    if (MatchesAt(at, 2, {"CI", "CE", "CY"})) {
        if (MatchesAt(at, 3, {"CIO", "CIE", "CIA"}))
            AddCode("S", "X");
        else
            AddCode("S");
        return 2;
    }
    AddCode("K");
    // A C, Q or G after a blank joins this one, so "MAC CAFFREY" has a single K for both.
    if (MatchesAt(at + 1, 2, {" C", " Q", " G"}))
        return 3;
    if (MatchesAt(at + 1, 1, {"C", "K", "Q"}) && !MatchesAt(at + 1, 2, {"CE", "CI"}))
        return 2;
    return 1;
}

int CPhoneticKey::CodeCH(int at)
{
    // "MICHAEL" gets the keys MKL and MXL.
    if (at > 0 && MatchesAt(at, 4, {"CHAE"})) {
        AddCode("K", "X");
        return 2;
    }
    // Greek roots at the start: "CHARACTER", "CHORUS", "CHEMISTRY", but not "CHORE".
    if (at == 0
        && (MatchesAt(at + 1, 5, {"HARAC", "HARIS"})
            || MatchesAt(at + 1, 3, {"HOR", "HYM", "HIA", "HEM"}))
        && !MatchesAt(0, 5, {"CHORE"})) {
        AddCode("K");
        return 2;
    }
    // A hard CH gives K. The blank in the last set is met at the end of a text, where "KOCH" reads
    // the padding and becomes KK. "CHURCH" fails all these tests twice: X for the first CH, then X
    // or K for the second, so its keys are XRX and XRK.
    if (StartsGermanic() || MatchesAt(at - 2, 6, {"ORCHES", "ARCHIT", "ORCHID"})
        || MatchesAt(at + 2, 1, {"T", "S"})
        || ((MatchesAt(at - 1, 1, {"A", "O", "U", "E"}) || at == 0)
            && MatchesAt(at + 2, 1, {"L", "R", "N", "M", "B", "H", "F", "V", "W", " "}))) {
        AddCode("K");
    } else if (at > 0) {
        if (MatchesAt(0, 2, {"MC"}))
            AddCode("K");
        else
            AddCode("X", "K");
    } else {
        AddCode("X");
    }
    return 2;
}

int CPhoneticKey::CodeD(int at)
{
    if (MatchesAt(at, 2, {"DG"})) {
        if (MatchesAt(at + 2, 1, {"I", "E", "Y"})) { // "EDGE"
            AddCode("J");
            return 3;
        }
        AddCode("TK"); // "EDGAR"
        return 2;
    }
    AddCode("T");
    return MatchesAt(at, 2, {"DT", "DD"}) ? 2 : 1;
}

int CPhoneticKey::CodeG(int at)
{
    // GH has rules of its own and must be taken out before the tests below see the G.
    if (At(at + 1) == 'H')
        return CodeGH(at);
    if (At(at + 1) == 'N') {
        // With a vowel in front at the very start both letters sound in the primary: "AGNES" gives
        // AKNS and ANS.
        if (at == 1 && IsVowelAt(0) && !m_bSlavoGermanic)
            AddCode("KN", "N");
        else if (!MatchesAt(at + 2, 2, {"EY"}) && At(at + 1) != 'Y' && !m_bSlavoGermanic)
            AddCode("N", "KN");
        else
            AddCode("KN");
        return 2;
    }
    if (MatchesAt(at + 1, 2, {"LI"}) && !m_bSlavoGermanic) { // "TAGLIARO"
        AddCode("KL", "L");
        return 2;
    }
    // An initial G before these letters may be hard or soft: "GERALD" gives KRLT and JRLT.
    if (at == 0
        && (At(at + 1) == 'Y'
            || MatchesAt(at + 1, 2,
                         {"ES", "EP", "EB", "EL", "EY", "IB", "IL", "IN", "IE", "EI", "ER"}))) {
        AddCode("K", "J");
        return 2;
    }
    // "BURGER" is hard first, PRKR and PRJR. "DANGER" is kept out and reaches the next test, where
    // the soft sound comes first: TNJR and TNKR.
    if ((MatchesAt(at + 1, 2, {"ER"}) || At(at + 1) == 'Y')
        && !MatchesAt(0, 6, {"DANGER", "RANGER", "MANGER"}) && !MatchesAt(at - 1, 1, {"E", "I"})
        && !MatchesAt(at - 1, 3, {"RGY", "OGY"})) {
        AddCode("K", "J");
        return 2;
    }
    if (MatchesAt(at + 1, 1, {"E", "I", "Y"}) || MatchesAt(at - 1, 4, {"AGGI", "OGGI"})) {
        if (StartsGermanic() || MatchesAt(at + 1, 2, {"ET"}))
            AddCode("K");
        else if (MatchesAt(at + 1, 4, {"IER "}))
            AddCode("J");
        else
            AddCode("J", "K");
        return 2;
    }
    AddCode("K");
    return At(at + 1) == 'G' ? 2 : 1;
}

int CPhoneticKey::CodeGH(int at)
{
    // After a consonant the H is silent: "BURGH" becomes PRK.
    if (at > 0 && !IsVowelAt(at - 1)) {
        AddCode("K");
        return 2;
    }
    if (at == 0) { // "GHISLANE", "GHOST"
        AddCode(At(at + 2) == 'I' ? "J" : "K");
        return 2;
    }
    // Silent after B, H or D a few letters back: "HUGH", "BOUGH", "BROUGHTON".
    if ((at > 1 && MatchesAt(at - 2, 1, {"B", "H", "D"}))
        || (at > 2 && MatchesAt(at - 3, 1, {"B", "H", "D"}))
        || (at > 3 && MatchesAt(at - 4, 1, {"B", "H"})))
        return 2;
    if (at > 2 && At(at - 1) == 'U' && MatchesAt(at - 3, 1, {"C", "G", "L", "R", "T"}))
        AddCode("F"); // "LAUGH", "TOUGH"
    else if (At(at - 1) != 'I')
        AddCode("K");
    return 2;
}

int CPhoneticKey::CodeJ(int at)
{
    // "JOSE" alone has a blank at index 4 and becomes HS; "JOSEPH" has a P there and gets JSF and
    // HSF.
    if (MatchesAt(at, 4, {"JOSE"}) || MatchesAt(0, 4, {"SAN "})) {
        if ((at == 0 && At(at + 4) == ' ') || MatchesAt(0, 4, {"SAN "}))
            AddCode("H");
        else
            AddCode("J", "H");
        return 1;
    }
    // The branches depend on their order: the start is settled first, then a J between a vowel and
    // A or O, then the last letter. The final branch adds nothing beside the listed consonants.
    if (at == 0)
        AddCode("J", "A"); // "YANKELOVICH" spelled with a J
    else if (IsVowelAt(at - 1) && !m_bSlavoGermanic && (At(at + 1) == 'A' || At(at + 1) == 'O'))
        AddCode("J", "H");
    else if (at == m_nLast)
        AddCode("J", " ");
    else if (!MatchesAt(at + 1, 1, {"L", "T", "K", "S", "N", "M", "B", "Z"})
             && !MatchesAt(at - 1, 1, {"S", "K", "L"}))
        AddCode("J");
    return At(at + 1) == 'J' ? 2 : 1;
}

// In "CABRILLO" the LL stands at 5 of 8 letters, which is m_nLength - 3, so the keys are KPRL and
// KPR.
int CPhoneticKey::CodeL(int at)
{
    if (At(at + 1) != 'L') {
        AddCode("L");
        return 1;
    }
    // Spanish "-ILLO", "-ILLA", "-ALLE": the alternate drops the L sound.
    if ((at == m_nLength - 3 && MatchesAt(at - 1, 4, {"ILLO", "ILLA", "ALLE"}))
        || ((MatchesAt(m_nLast - 1, 2, {"AS", "OS"}) || MatchesAt(m_nLast, 1, {"A", "O"}))
            && MatchesAt(at - 1, 4, {"ALLE"})))
        AddCode("L", " ");
    else
        AddCode("L");
    return 2;
}

int CPhoneticKey::CodeR(int at)
{
    // French final "-IER": the R is silent in the primary.
    if (at == m_nLast && !m_bSlavoGermanic && MatchesAt(at - 2, 2, {"IE"})
        && !MatchesAt(at - 4, 2, {"ME", "MA"}))
        AddCode("", "R");
    else
        AddCode("R");
    return At(at + 1) == 'R' ? 2 : 1;
}

int CPhoneticKey::CodeS(int at)
{
    if (MatchesAt(at - 1, 3, {"ISL", "YSL"})) // "ISLAND", "CARLISLE"
        return 1;
    // Returns 1, as the U adds nothing anyway: "SUGAR" gives XKR and SKR.
    if (at == 0 && MatchesAt(at, 5, {"SUGAR"})) {
        AddCode("X", "S");
        return 1;
    }
    // SH is normally X, but S before these Germanic endings, where the H belongs to the next
    // syllable.
    if (MatchesAt(at, 2, {"SH"})) {
        AddCode(MatchesAt(at + 1, 4, {"HEIM", "HOEK", "HOLM", "HOLZ"}) ? "S" : "X");
        return 2;
    }
    if (MatchesAt(at, 3, {"SIO", "SIA"}) || MatchesAt(at, 4, {"SIAN"})) {
        if (m_bSlavoGermanic)
            AddCode("S");
        else
            AddCode("S", "X");
        return 3;
    }
    // The X alternate lets English and German spellings meet: "SMITH" gives SM0 and XMT, and
    // "SCHMIDT" gives XMT and SMT, so they share XMT.
    if ((at == 0 && MatchesAt(at + 1, 1, {"M", "N", "L", "W"})) || MatchesAt(at + 1, 1, {"Z"})) {
        AddCode("S", "X");
        return MatchesAt(at + 1, 1, {"Z"}) ? 2 : 1;
    }
    if (MatchesAt(at, 2, {"SC"}))
        return CodeSC(at);
    if (at == m_nLast && MatchesAt(at - 2, 2, {"AI", "OI"})) // French "-AIS", "-OIS"
        AddCode("", "S");
    else
        AddCode("S");
    return MatchesAt(at + 1, 1, {"S", "Z"}) ? 2 : 1;
}

int CPhoneticKey::CodeSC(int at)
{
    // "SCHOOL" takes the Dutch branch and becomes SKL, while "SCHMIDT" has a consonant at index 3
    // and gets X with S as alternate.
    if (At(at + 2) == 'H') {
        if (MatchesAt(at + 3, 2, {"OO", "ER", "EN", "UY", "ED", "EM"})) { // Dutch
            if (MatchesAt(at + 3, 2, {"ER", "EN"}))
                AddCode("X", "SK");
            else
                AddCode("SK");
        } else if (at == 0 && !IsVowelAt(3) && At(3) != 'W') {
            AddCode("X", "S");
        } else {
            AddCode("X");
        }
        return 3;
    }
    AddCode(MatchesAt(at + 2, 1, {"I", "E", "Y"}) ? "S" : "SK");
    return 3;
}

int CPhoneticKey::CodeT(int at)
{
    if (MatchesAt(at, 4, {"TION"}) || MatchesAt(at, 3, {"TIA", "TCH"})) {
        AddCode("X");
        return 3;
    }
    // The digit 0 is the code for the English TH sound. "THOMAS" has OM after it and gets a plain
    // T, so its key is TMS.
    if (MatchesAt(at, 2, {"TH"}) || MatchesAt(at, 3, {"TTH"})) {
        if (MatchesAt(at + 2, 2, {"OM", "AM"}) || StartsGermanic())
            AddCode("T");
        else
            AddCode("0", "T");
        return 2;
    }
    AddCode("T");
    return MatchesAt(at + 1, 1, {"T", "D"}) ? 2 : 1;
}

int CPhoneticKey::CodeW(int at)
{
    if (MatchesAt(at, 2, {"WR"})) {
        AddCode("R");
        return 2;
    }
    // Does not return, so an initial W still runs through the tests below. "WILSON" gets A or F
    // here and ends as ALSN and FLSN.
    if (at == 0 && (IsVowelAt(at + 1) || MatchesAt(at, 2, {"WH"}))) {
        if (IsVowelAt(at + 1))
            AddCode("A", "F");
        else
            AddCode("A");
    }
    // Polish "-EWSKI" and a final W after a vowel: silent in the primary.
    if ((at == m_nLast && IsVowelAt(at - 1))
        || MatchesAt(at - 1, 5, {"EWSKI", "EWSKY", "OWSKI", "OWSKY"}) || MatchesAt(0, 3, {"SCH"})) {
        AddCode("", "F");
        return 1;
    }
    // "FILIPOWICZ" gives FLPTS and FLPFX; all four letters of the ending are used up.
    if (MatchesAt(at, 4, {"WICZ", "WITZ"})) {
        AddCode("TS", "FX");
        return 4;
    }
    return 1;
}

int CPhoneticKey::CodeX(int at)
{
    // French final "-IAUX", "-EAUX", "-AUX", "-OUX" is silent.
    if (!(at == m_nLast
          && (MatchesAt(at - 3, 3, {"IAU", "EAU"}) || MatchesAt(at - 2, 2, {"AU", "OU"}))))
        AddCode("KS");
    // A C after the X is covered by KS: "EXCEL" becomes AKSL.
    return MatchesAt(at + 1, 1, {"C", "X"}) ? 2 : 1;
}

int CPhoneticKey::CodeZ(int at)
{
    if (At(at + 1) == 'H') { // Chinese "ZHAO"
        AddCode("J");
        return 2;
    }
    // "PIZZA" gives PS and PTS. In a Slavo-Germanic text a Z past the start gets the same pair
    // unless a T comes before it.
    if (MatchesAt(at + 1, 2, {"ZO", "ZI", "ZA"})
        || (m_bSlavoGermanic && at > 0 && At(at - 1) != 'T'))
        AddCode("S", "TS");
    else
        AddCode("S");
    return At(at + 1) == 'Z' ? 2 : 1;
}
