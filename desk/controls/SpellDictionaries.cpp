/*
 * Finds dictionary files for the user's language and wraps Hunspell and MyThes so that callers
 * deal only in QString. Loading turns the locale into a list of names, looks for a pair of files
 * under each, and puts the resulting objects in two global pointers, which stay null when nothing
 * is loaded. Each wrapper remembers the encoding its dictionary names and converts words on the
 * way in and results on the way out. The settings, the data directory and any locale override must
 * be in place before loading.
 */
#include "SpellDictionaries.h"

#include "DeskPaths.h"
#include "Paths.h"
#include "SystemSettings.h"

#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>

#include <hunspell/hunspell.hxx>
#include <mythes.hxx>

#include <cstdlib>
#include <map>

CSpellChecker* g_pSpellChecker = nullptr;
CThesaurus* g_pThesaurus = nullptr;

namespace {

// Encodings named in dictionary files, as Qt knows them; an unknown one falls back to Latin-1.
QString NormalisedEncoding(const char* name)
{
    // Upper-casing first lets the comparisons below ignore the case used in the dictionary file.
    QString e = QString::fromLatin1(name ? name : "").trimmed().toUpper();
    if (e == QLatin1String("ISO8859-1") || e.isEmpty())
        return QStringLiteral("ISO-8859-1");
    // The prefix is eight characters long, so ISO8859-15 keeps its "15" and becomes ISO-8859-15.
    if (e.startsWith(QLatin1String("ISO8859-")))
        return QStringLiteral("ISO-8859-") + e.mid(8);
    if (e == QLatin1String("MICROSOFT-CP1251"))
        return QStringLiteral("windows-1251");
    return e;
}

std::string EncodeAs(const QString& encoding, const QString& text)
{
    if (encoding == QLatin1String("UTF-8"))
        return text.toStdString();
    QStringEncoder enc(encoding.toLatin1().constData());
    // Qt may not know the encoding a dictionary names; Latin-1 then serves here and in DecodeAs
    // alike, so both directions agree.
    if (!enc.isValid())
        return text.toLatin1().toStdString();
    const QByteArray bytes = enc.encode(text);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString DecodeAs(const QString& encoding, const char* bytes)
{
    if (!bytes)
        return {};
    if (encoding == QLatin1String("UTF-8"))
        return QString::fromUtf8(bytes);
    QStringDecoder dec(encoding.toLatin1().constData());
    if (!dec.isValid())
        return QString::fromLatin1(bytes);
    return dec.decode(QByteArray(bytes));
}

std::string g_spellLocale; // empty: the system's locale

// Variants of a language in the order the system numbers them; the walk goes down this list
// from the locale's own entry.
const std::map<std::string, std::vector<std::string>>& LanguageVariants()
{
    // Position matters here, not just membership: ES stands twice under "es", and the empty entry
    // under "en" is a place without a country, which the walk steps over.
    static const std::map<std::string, std::vector<std::string>> table {
        {"en", {"US", "GB", "AU", "CA", "NZ", "IE", "ZA", "JM", "", "BZ", "TT", "ZW", "PH"}},
        {"de", {"DE", "CH", "AT", "LU", "LI"}},
        {"fr", {"FR", "BE", "CA", "CH", "LU", "MC"}},
        {"it", {"IT", "CH"}},
        {"nl", {"NL", "BE"}},
        {"pt", {"BR", "PT"}},
        {"sv", {"SE", "FI"}},
        {"es", {"ES", "MX", "ES", "GT", "CR", "PA", "DO", "VE", "CO", "PE",
                "AR", "EC", "CL", "UY", "PY", "BO", "SV", "HN", "NI", "PR"}},
    };
    return table;
}

// Both files must be there, since neither half of a pair is of use alone; pathA and pathB are
// written only on success.
bool BothExist(const std::string& folder, const std::string& a, const std::string& b,
               std::string& pathA, std::string& pathB)
{
    const auto fa = qv::os::FindExisting(qv::os::HostPath(folder + a));
    const auto fb = qv::os::FindExisting(qv::os::HostPath(folder + b));
    if (!fa || !fb)
        return false;
    pathA = fa->string();
    pathB = fb->string();
    return true;
}

} // namespace

// The encoding is read from the Hunspell object, so m_hunspell must stay declared before
// m_encoding in the class.
CSpellChecker::CSpellChecker(const std::string& affixFile, const std::string& dictionaryFile)
    : m_hunspell(std::make_unique<Hunspell>(affixFile.c_str(), dictionaryFile.c_str())),
      m_encoding(NormalisedEncoding(m_hunspell->get_dic_encoding()))
{ }

// Defined here, where Hunspell is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
CSpellChecker::~CSpellChecker() = default;

std::string CSpellChecker::Encode(const QString& text) const
{
    return EncodeAs(m_encoding, text);
}

QString CSpellChecker::Decode(const std::string& bytes) const
{
    return DecodeAs(m_encoding, bytes.c_str());
}

bool CSpellChecker::Check(const QString& word) const
{
    // An empty word counts as correct and never reaches Hunspell.
    if (word.isEmpty())
        return true;
    return m_hunspell->spell(Encode(word));
}

QStringList CSpellChecker::Suggest(const QString& word) const
{
    QStringList out;
    for (const std::string& s : m_hunspell->suggest(Encode(word)))
        out << Decode(s);
    return out;
}

CThesaurus::CThesaurus(const std::string& indexFile, const std::string& dataFile)
    : m_thes(std::make_unique<MyThes>(indexFile.c_str(), dataFile.c_str())),
      m_encoding(NormalisedEncoding(m_thes->get_th_encoding()))
{ }

CThesaurus::~CThesaurus() = default;

std::vector<ThesaurusMeaning> CThesaurus::Lookup(const QString& word) const
{
    std::vector<ThesaurusMeaning> meanings;
    const std::string bytes = EncodeAs(m_encoding, word);
    if (bytes.empty())
        return meanings;
    mentry* entries = nullptr;
    const int count = m_thes->Lookup(bytes.c_str(), static_cast<int>(bytes.size()), &entries);
    for (int i = 0; i < count; ++i) {
        ThesaurusMeaning m;
        m.definition = DecodeAs(m_encoding, entries[i].defn);
        for (int j = 0; j < entries[i].count; ++j)
            m.synonyms << DecodeAs(m_encoding, entries[i].psyns[j]);
        meanings.push_back(std::move(m));
    }
    // MyThes allocated the entries, so they go back to it, but only after the loop has copied each
    // text into a QString.
    if (count > 0)
        m_thes->CleanUpAfterLookup(&entries, count);
    return meanings;
}

// Puts the locale itself first, then the language's variants from just before its country up to
// the top of the table, then en_US. For es_GT, found at index 3, that gives es_GT, es_ES, es_MX,
// es_ES, en_US; en_GB gives just en_GB and en_US. A language or country that is not in the table
// goes straight from its own name to en_US.
std::vector<std::string> SpellLocaleWalk(const std::string& locale)
{
    std::vector<std::string> names;
    const auto push = [&](const std::string& n) {
        // Drops only a repeat of the name just added; the same name may return later in the list.
        if (!n.empty() && (names.empty() || names.back() != n))
            names.push_back(n);
    };
    const size_t bar = locale.find('_');
    const std::string language = locale.substr(0, bar);
    const std::string country = bar == std::string::npos ? std::string() : locale.substr(bar + 1);
    push(locale);
    const auto& table = LanguageVariants();
    const auto it = table.find(language);
    if (it != table.end()) {
        const auto& variants = it->second;
        // The last entry of that country: the sublanguage the walk starts from.
        int at = -1;
        for (int i = 0; i < static_cast<int>(variants.size()); ++i)
            if (variants[static_cast<size_t>(i)] == country)
                at = i;
        // An unknown country leaves at as -1, so this loop does not run.
        for (int i = at - 1; i >= 0; --i)
            if (!variants[static_cast<size_t>(i)].empty())
                push(language + "_" + variants[static_cast<size_t>(i)]);
    }
    if (names.back() != "en_US")
        push("en_US");
    return names;
}

void SetSpellLocale(const std::string& locale)
{
    // Only stores the name; dictionaries already loaded stay until LoadSpellDictionaries runs
    // again.
    g_spellLocale = locale;
}

std::string SpellLocale()
{
    if (!g_spellLocale.empty())
        return g_spellLocale;
    return QLocale::system().name().toStdString();
}

// Tries both pairs under one name before moving to the next, so the name that supplies the spell
// checker can supply the thesaurus as well.
int LoadSpellDictionaries()
{
    const bool wantSpell = g_SystemSettings.bUseSpellChecker == 1;
    const bool wantThesaurus = g_SystemSettings.bUseThesaurus == 1;
    const std::string folder = FolderWithSeparator(g_szDataDir) + "reports\\";
    for (const std::string& name : SpellLocaleWalk(SpellLocale())) {
        std::string a, b;
        if (wantSpell && BothExist(folder, name + ".aff", name + ".dic", a, b)) {
            // Frees the checker of an earlier load before its pointer is overwritten.
            delete g_pSpellChecker;
            g_pSpellChecker = new CSpellChecker(a, b);
        }
        if (wantThesaurus
            && BothExist(folder, "th_" + name + ".idx", "th_" + name + ".dat", a, b)) {
            delete g_pThesaurus;
            g_pThesaurus = new CThesaurus(a, b);
        }
        if (g_pSpellChecker)
            break;
    }
    // A thesaurus that is switched on but not found does not count as a failure; only a missing
    // spell checker gives 0.
    return wantSpell && !g_pSpellChecker ? 0 : 1;
}

// Resetting the pointers makes a second call harmless and lets a later load start its search
// afresh.
void UnloadSpellDictionaries()
{
    delete g_pSpellChecker;
    g_pSpellChecker = nullptr;
    delete g_pThesaurus;
    g_pThesaurus = nullptr;
}
