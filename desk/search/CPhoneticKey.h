// Double Metaphone: two phonetic keys of a text, a primary and an alternate, so that names that
// sound alike compare equal. The keys are not cut to four letters: the search compares whole
// keys, and starting matches cut them itself.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

class CPhoneticKey
{
public:
    // The text is Windows-1252 bytes; the caller's copy is not changed.
    explicit CPhoneticKey(std::string_view text);

    // Computes both keys once per object. An empty text assigns neither string; otherwise the
    // primary is assigned, and the alternate only when some rule gave an alternate coding (so
    // a caller's alternate keeps what it held when none did).
    void Compute(std::string& primary, std::string& alternate);

    bool IsVowelAt(int position) const;
    bool IsSlavoGermanic() const;
    // False for a negative position; else whether the `length` bytes at the position (fewer
    // where the padded text ends) equal one of the candidates. An empty candidate never matches.
    bool MatchesAt(int position, int length,
                   std::initializer_list<std::string_view> candidates) const;
    void AddCode(std::string_view main);
    void AddCode(std::string_view main, std::string_view alternate);

private:
    // The byte at a position of the padded text; 0 outside it.
    char At(int position) const;
    // The rules of one letter: the codes they add and how far the position moves.
    int CodeVowel(int at);
    int CodePlain(int at);
    int CodeH(int at);
    int CodeM(int at);
    int CodeP(int at);
    int CodeC(int at);
    int CodeCH(int at);
    int CodeD(int at);
    int CodeG(int at);
    int CodeGH(int at);
    int CodeJ(int at);
    int CodeL(int at);
    int CodeR(int at);
    int CodeS(int at);
    int CodeSC(int at);
    int CodeT(int at);
    int CodeW(int at);
    int CodeX(int at);
    int CodeZ(int at);
    bool StartsGermanic() const;

    std::string m_strText; // upper-cased, then five blanks
    int m_nLength = 0; // without the blanks
    int m_nLast = -1;
    bool m_bAlternate = false;
    bool m_bSlavoGermanic = false;
    std::string m_strPrimary;
    std::string m_strAlternate;
};
