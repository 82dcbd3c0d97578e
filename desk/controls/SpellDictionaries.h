// The process-wide spell checker and thesaurus behind every spell-checking edit: loaded once
// after the login from the REPORTS folder of the data directory, freed once at exit.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

class Hunspell;
class MyThes;

// The spell checker of the process; words cross into it in the dictionary's own encoding.
class CSpellChecker
{
public:
    CSpellChecker(const std::string& affixFile, const std::string& dictionaryFile);
    ~CSpellChecker();
    bool Check(const QString& word) const;
    QStringList Suggest(const QString& word) const;
    QString Encoding() const { return m_encoding; }

private:
    std::string Encode(const QString& text) const;
    QString Decode(const std::string& bytes) const;
    std::unique_ptr<Hunspell> m_hunspell;
    QString m_encoding;
};

// One meaning of a thesaurus look-up: its definition and its synonyms.
struct ThesaurusMeaning
{
    QString definition;
    QStringList synonyms;
};

class CThesaurus
{
public:
    CThesaurus(const std::string& indexFile, const std::string& dataFile);
    ~CThesaurus();
    // The meanings of a word as given (callers lower-case it first).
    std::vector<ThesaurusMeaning> Lookup(const QString& word) const;

private:
    std::unique_ptr<MyThes> m_thes;
    QString m_encoding;
};

extern CSpellChecker* g_pSpellChecker;
extern CThesaurus* g_pThesaurus;

// The locale names tried in turn for a locale ("de_CH" gives de_CH, de_DE, en_US): the same
// language's variants that the system numbers below it, then US English.
std::vector<std::string> SpellLocaleWalk(const std::string& locale);

// Where the user's locale comes from; tests put their own in place. Empty: the system's.
void SetSpellLocale(const std::string& locale);
std::string SpellLocale();

// Loads the spell checker and thesaurus that the settings block switches on. 0 when the spell
// checker is switched on and no dictionary pair was found, else 1.
int LoadSpellDictionaries();
void UnloadSpellDictionaries();
