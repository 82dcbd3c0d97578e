// The spell checker and thesaurus of the process and the spell-checking edit: which
// dictionaries a locale finds, what gets underlined, the word at the caret and its corrections
// and synonyms in the context menu.
#include "CSpellEdit.h"
#include "DeskPaths.h"
#include "Screenshot.h"
#include "ScriptedUi.h"
#include "SpellDictionaries.h"
#include "SystemSettings.h"
#include "TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The dictionaries are the ones installed on the machine. fs::copy_file throws when its source
// does not exist, so without these packages the tests that copy from here fail rather than skip.
const fs::path kHunspell = "/usr/share/hunspell";
const fs::path kMythes = "/usr/share/mythes";

// A data directory with a REPORTS folder; dictionaries are copied in by name.
class SpellFixture : public ::testing::Test
{
protected:
    // Declared before reports, whose initialiser uses it; members are initialised in declaration
    // order, so swapping the two would build the path from an unconstructed directory.
    qvtest::TempDir dir;
    fs::path reports = dir / "REPORTS";
    // Copied while the fixture object is constructed, which is before SetUp and so before a test
    // can change a switch.
    SystemSettings saved = g_SystemSettings;
    // Both memcpy calls move sizeof savedDir bytes, so this array must not be larger than
    // g_szDataDir.
    char savedDir[260] {};

    void SetUp() override
    {
        fs::create_directories(reports);
        std::memcpy(savedDir, g_szDataDir, sizeof savedDir);
        std::snprintf(g_szDataDir, sizeof g_szDataDir, "%s", dir.str().c_str());
        // The spell checker and thesaurus are process-wide globals. Dropping them here keeps a
        // dictionary loaded by an earlier test from satisfying or spoiling the null checks of this
        // one.
        UnloadSpellDictionaries();
    }
    void TearDown() override
    {
        // TearDown runs before the members are destroyed, so the dictionaries are unloaded while
        // their folder still exists. After that the locale, the switches and the data directory
        // are put back for the next test.
        UnloadSpellDictionaries();
        SetSpellLocale({});
        g_SystemSettings = saved;
        std::memcpy(g_szDataDir, savedDir, sizeof savedDir);
    }
    // Call this before LoadSpellDictionaries, which decides by these two switches what to load and
    // what its return value reports on.
    void Switches(int spell, int thesaurus)
    {
        g_SystemSettings.bUseSpellChecker = static_cast<uint8_t>(spell);
        g_SystemSettings.bUseThesaurus = static_cast<uint8_t>(thesaurus);
    }
    // The Debian US English dictionary under another locale's name.
    void CopyEnglish(const std::string& name)
    {
        fs::copy_file(kHunspell / "en_US.aff", reports / (name + ".aff"));
        fs::copy_file(kHunspell / "en_US.dic", reports / (name + ".dic"));
    }
    void CopyThesaurus(const std::string& name)
    {
        fs::copy_file(kMythes / "th_en_US_v2.idx", reports / ("th_" + name + ".idx"));
        fs::copy_file(kMythes / "th_en_US_v2.dat", reports / ("th_" + name + ".dat"));
    }
    // A small German dictionary in Latin-1, so that which one loaded shows in its words.
    void WriteGerman(const std::string& name)
    {
        qvtest::WriteFile(reports / (name + ".aff"), "SET ISO8859-1\n");
        // The leading 3 is the word count that opens a .dic file. The literal is broken after \xdf
        // because a hex escape takes in every hex digit that follows, and the next letter, e, is
        // one. Both accented letters are single Latin-1 bytes, as the SET line of the .aff
        // announces.
        qvtest::WriteFile(reports / (name + ".dic"),
                          "3\nhallo\nStra\xdf"
                          "e\ncaf\xe9\n");
    }
};

// The walk starts with the locale itself, even an unknown one such as xx_YY, and ends with en_US,
// which is listed only once when it is also the start. Within a language the walk begins at the
// locale's own place in the chain: de_LI passes through de_LU, de_AT and de_CH to de_DE, while
// de_CH goes on to de_DE alone.
TEST(SpellLocaleWalk, GoesDownTheLanguageThenToUsEnglish)
{
    const struct
    {
        const char* locale;
        std::vector<std::string> walk;
    } cases[] = {
        {"de_CH", {"de_CH", "de_DE", "en_US"}},
        {"de_LI", {"de_LI", "de_LU", "de_AT", "de_CH", "de_DE", "en_US"}},
        {"de_DE", {"de_DE", "en_US"}},
        {"en_US", {"en_US"}},
        {"en_GB", {"en_GB", "en_US"}},
        {"fr_CA", {"fr_CA", "fr_BE", "fr_FR", "en_US"}},
        {"xx_YY", {"xx_YY", "en_US"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpellLocaleWalk(c.locale), c.walk) << c.locale;
}

// There is no de_CH file, but both later stops of the walk, de_DE and en_US, are present. The
// German words being known and "the" being unknown together show that the first hit is taken and
// the others are not added to it.
TEST_F(SpellFixture, SwissGermanFallsBackToGermanFiles)
{
    WriteGerman("de_DE");
    CopyEnglish("en_US");
    SetSpellLocale("de_CH");
    Switches(1, 0);
    EXPECT_EQ(LoadSpellDictionaries(), 1);
    // A fatal check, because the lines below dereference the pointer. The EXPECT form would go on
    // and crash the whole test program.
    ASSERT_NE(g_pSpellChecker, nullptr);
    EXPECT_TRUE(g_pSpellChecker->Check(QStringLiteral("hallo")));
    EXPECT_FALSE(g_pSpellChecker->Check(QStringLiteral("the"))) << "German stops the walk";
    // The word reaches the checker in the dictionary's Latin-1.
    EXPECT_TRUE(g_pSpellChecker->Check(QStringLiteral("caf\u00e9")));
    EXPECT_TRUE(g_pSpellChecker->Check(QStringLiteral("Stra\u00dfe")));
    EXPECT_EQ(g_pThesaurus, nullptr);
}

TEST_F(SpellFixture, NoOwnDictionaryEndsAtUsEnglish)
{
    CopyEnglish("en_US");
    SetSpellLocale("de_CH");
    Switches(1, 0);
    EXPECT_EQ(LoadSpellDictionaries(), 1);
    ASSERT_NE(g_pSpellChecker, nullptr);
    EXPECT_TRUE(g_pSpellChecker->Check(QStringLiteral("the")));
}

TEST_F(SpellFixture, SpellSwitchOnWithoutDictionaryReportsZero)
{
    // The thesaurus files are there on purpose: g_pThesaurus then stays null because its switch is
    // off, not because there was nothing to load.
    CopyThesaurus("en_US");
    SetSpellLocale("de_CH");
    Switches(1, 0);
    EXPECT_EQ(LoadSpellDictionaries(), 0);
    EXPECT_EQ(g_pSpellChecker, nullptr);
    EXPECT_EQ(g_pThesaurus, nullptr) << "the thesaurus was not switched on";
}

// The return value follows the spell checker whenever its switch is on, and the thesaurus when
// that alone is on. So the first load gives 1 with a null g_pSpellChecker, and the second gives 0
// although the thesaurus did load. The thesaurus walks from de_CH to en_US just as the dictionary
// does.
TEST_F(SpellFixture, ThesaurusAloneLoadsWithoutSpellChecker)
{
    CopyEnglish("en_US");
    CopyThesaurus("en_US");
    SetSpellLocale("de_CH");
    Switches(0, 1);
    EXPECT_EQ(LoadSpellDictionaries(), 1);
    EXPECT_EQ(g_pSpellChecker, nullptr);
    ASSERT_NE(g_pThesaurus, nullptr);
    const auto meanings = g_pThesaurus->Lookup(QStringLiteral("happy"));
    ASSERT_FALSE(meanings.empty());
    // Searching all meanings for a prefix keeps the check independent of the order of the entries
    // and of any text that follows the word.
    bool glad = false;
    for (const ThesaurusMeaning& m : meanings)
        for (const QString& s : m.synonyms)
            glad = glad || s.startsWith(QLatin1String("glad"));
    EXPECT_TRUE(glad);

    Switches(1, 1);
    // Removing the .aff alone is enough, since a dictionary needs both of its files. en_US is the
    // last stop of the walk, so nothing is left to fall back on.
    fs::remove(reports / "en_US.aff");
    UnloadSpellDictionaries();
    EXPECT_EQ(LoadSpellDictionaries(), 0) << "a missing spell dictionary is what counts";
    EXPECT_NE(g_pThesaurus, nullptr);
}

// The folder, the base name and the extension each differ in case from the usual spelling, and the
// .aff and .dic differ from each other. On a case-sensitive file system an exact path would find
// neither file.
TEST_F(SpellFixture, DictionaryNamesAreFoundWhateverTheirCase)
{
    fs::rename(reports, dir / "reports");
    // The later copies go through this member, so it has to follow the rename.
    reports = dir / "reports";
    fs::copy_file(kHunspell / "en_US.aff", reports / "EN_US.AFF");
    fs::copy_file(kHunspell / "en_US.dic", reports / "en_us.dic");
    SetSpellLocale("en_US");
    Switches(1, 0);
    EXPECT_EQ(LoadSpellDictionaries(), 1);
}

// The spell-checking edit with the US English dictionary and thesaurus.
class SpellEditFixture : public SpellFixture
{
protected:
    void SetUp() override
    {
        // The base must run first: it creates the folder the copies go into and points g_szDataDir
        // at it.
        SpellFixture::SetUp();
        CopyEnglish("en_US");
        CopyThesaurus("en_US");
        SetSpellLocale("en_US");
        Switches(1, 1);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests of this fixture
        // can rely on a loaded dictionary.
        ASSERT_EQ(LoadSpellDictionaries(), 1);
    }
    using Ranges = std::vector<std::pair<int, int>>;
};

// Each range is a start and a length, counted over the whole text and not per line: in "dgo.\nteh"
// the second word starts at 5. Text is split at blanks and line ends, and trailing delimiters are
// cut for the lookup but stay in the range. So "teh," is looked up as three characters and
// underlined as four, while "(dgo" keeps its bracket in the lookup.
TEST_F(SpellEditFixture, UnderlinesMisspeltWordsWithTheirTrailingPunctuation)
{
    const struct
    {
        const char* text;
        Ranges underlined;
    } cases[] = {
        {"the cat", {}},
        {"teh, cat", {{0, 4}}}, // looked up as "teh", underlined with its comma
        {"cat\tdgo", {{0, 7}}}, // a tab does not split: one unknown word
        {"cat\tdog", {{0, 7}}},
        {"the  dgo", {{5, 3}}}, // two blanks: an empty word between them counts as known
        {"dgo.\nteh", {{0, 4}, {5, 3}}},
        {"(dgo)", {{0, 5}}}, // only trailing delimiters are cut
        {"dog...", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        // A new edit for each row, because once UnderlineMisspelled has been called the underlines
        // follow later text changes and the check for an empty start would no longer hold.
        CSpellEdit edit;
        edit.setPlainText(QString::fromLatin1(c.text));
        EXPECT_EQ(edit.UnderlinedRanges(), Ranges {}) << "nothing before the first call";
        edit.UnderlineMisspelled();
        EXPECT_EQ(edit.UnderlinedRanges(), c.underlined) << c.text;
    }
}

TEST_F(SpellEditFixture, UnderlinesAreSolidDarkRedAndFollowTyping)
{
    CSpellEdit edit;
    edit.setPlainText(QStringLiteral("a dgo"));
    edit.UnderlineMisspelled();
    // The underlines are read from the layout of the first block, where highlighting is laid over
    // the text without becoming part of the document's own character formats.
    const auto formats = edit.document()->begin().layout()->formats();
    ASSERT_EQ(formats.size(), 1);
    EXPECT_EQ(formats[0].format.underlineStyle(), QTextCharFormat::SingleUnderline);
    EXPECT_EQ(formats[0].format.underlineColor(), QColor(200, 0, 0));
    edit.moveCursor(QTextCursor::End);
    // No second call to UnderlineMisspelled is made. The text becomes "a dgo teh", so the old
    // range stays at 2 and the new word is underlined at 6.
    QTest::keyClicks(&edit, QStringLiteral(" teh"));
    EXPECT_EQ(edit.UnderlinedRanges(), (Ranges {{2, 3}, {6, 3}}));
}

TEST_F(SpellEditFixture, NothingIsUnderlinedWithoutASpellChecker)
{
    // SetUp has loaded a dictionary that would underline both words, so it is taken away again
    // before the edit is used.
    UnloadSpellDictionaries();
    CSpellEdit edit;
    edit.setPlainText(QStringLiteral("teh dgo"));
    edit.UnderlineMisspelled();
    EXPECT_TRUE(edit.UnderlinedRanges().empty());
}

// The result is a start and an exclusive end. The start lies after the last blank or line end
// before the caret, and the end is the first delimiter from there: in "first\nteh. next" caret 8
// gives 6 to 9. Here a tab does end a word, unlike in the underlining, so "cat\tdog" yields "cat".
// No dictionary is involved, hence no fixture.
TEST(CaretWord, EndsAtTheFirstDelimiterAndNeverPastTheLine)
{
    const struct
    {
        const char* text;
        int caret;
        const char* word;
    } cases[] = {
        {"the dgo, cat", 5, "dgo"},
        {"the dgo, cat", 4, "dgo"},
        {"the dgo", 7, "dgo"}, // caret at the end
        {"first\nteh. next", 8, "teh"},
        {"say \"helo\" now", 6, "\"helo"}, // a delimiter first: the rest up to the blank
        {"x .abc def", 3, ".abc"},
        {"one\n;two\nthree", 5, ";two"},
        {"cat\tdog x", 1, "cat"},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        const auto [s, e] = CaretWord(text, c.caret);
        EXPECT_EQ(text.mid(s, e - s), QString::fromLatin1(c.word)) << c.text << " @" << c.caret;
    }
}

// Separators become "-", so one list comparison covers the entries, their grouping and their
// order. Submenus appear by title only and are not descended into.
QStringList Captions(const QMenu& menu)
{
    QStringList out;
    for (const QAction* a : menu.actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// Returns null when no entry with that title opens a submenu; a plain action of the same name does
// not count.
QMenu* SubMenu(const QMenu& menu, const QString& title)
{
    for (QAction* a : menu.actions())
        if (a->menu() && a->text() == title)
            return a->menu();
    return nullptr;
}

TEST_F(SpellEditFixture, MouseMenuOffersCorrectionsAndThesaurus)
{
    CSpellEdit edit;
    edit.setPlainText(QStringLiteral("I feel hapy today"));
    // textCursor() returns a copy, so moving it has no effect on the edit until setTextCursor
    // hands it back.
    QTextCursor c = edit.textCursor();
    // Position 9 lies inside "hapy", which covers 7 to 11. The caret picks the word, not the mouse
    // point: the same point is used again below for "feel".
    c.setPosition(9);
    edit.setTextCursor(c);
    auto menu = edit.BuildContextMenu(QPoint(10, 10));
    const QStringList base {"&Undo",   "-", "Cu&t",        "&Copy", "&Paste",
                            "&Delete", "-", "Select &All", "-",     "Corrections"};
    EXPECT_EQ(Captions(*menu), base) << "no thesaurus entry for a misspelt word";
    QMenu* corrections = SubMenu(*menu, QStringLiteral("Corrections"));
    ASSERT_NE(corrections, nullptr);
    ASSERT_FALSE(corrections->actions().isEmpty());
    // An entry's data is the number OnContextCommand expects. Corrections count from 1 and
    // synonyms from kFirstSynonymId.
    EXPECT_EQ(corrections->actions()[0]->data().toInt(), 1);
    // Only the presence of "happy" is checked, since the order of the suggestions is up to the
    // dictionary.
    EXPECT_TRUE(Captions(*corrections).contains(QStringLiteral("happy")));

    c.setPosition(3); // "feel"
    edit.setTextCursor(c);
    menu = edit.BuildContextMenu(QPoint(10, 10));
    QMenu* thesaurus = SubMenu(*menu, QStringLiteral("Thesaurus"));
    ASSERT_NE(thesaurus, nullptr);
    ASSERT_FALSE(thesaurus->actions().isEmpty());
    // The thesaurus menu has two levels: one submenu for each meaning, with the synonyms inside
    // it.
    QMenu* firstMeaning = thesaurus->actions()[0]->menu();
    ASSERT_NE(firstMeaning, nullptr);
    EXPECT_EQ(firstMeaning->actions()[0]->data().toInt(), CSpellEdit::kFirstSynonymId);
}

TEST_F(SpellEditFixture, KeyboardMenuOffersNeitherCorrectionsNorThesaurus)
{
    CSpellEdit edit;
    edit.setPlainText(QStringLiteral("hapy"));
    edit.show();
    QStringList shown;
    // The timer must be set before OnContextMenu, which does not return while the menu is open. It
    // fires in the menu's own event loop, notes the captions and closes the menu; without it the
    // test would hang. If no menu appears, the list stays empty and the comparison fails.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu) {
            shown = Captions(*menu);
            menu->close();
        }
    });
    // The point (-1, -1) marks a menu called from the keyboard. The word is misspelt, so a mouse
    // point would have brought up Corrections.
    edit.OnContextMenu(QPoint(-1, -1));
    EXPECT_EQ(
        shown,
        (QStringList {"&Undo", "-", "Cu&t", "&Copy", "&Paste", "&Delete", "-", "Select &All"}));
}

TEST_F(SpellEditFixture, ACorrectionReplacesExactlyTheCaretWord)
{
    const struct
    {
        const char* text;
        int caret;
        int choose; // 1: first correction; 50: first synonym
        const char* result;
    } cases[] = {
        {"the dgo, runs", 5, 1, "the dog, runs"},
        {"teh\ncat", 1, 1, "the\ncat"},
        {"a \"teh quick", 3, 0, "a \"teh quick"}, // dismissed: nothing changes
    };
    for (const auto& c : cases) {
        CSpellEdit edit;
        edit.setPlainText(QString::fromLatin1(c.text));
        QTextCursor cur = edit.textCursor();
        cur.setPosition(c.caret);
        edit.setTextCursor(cur);
        // The menu has to be built before the command: OnContextCommand receives only a number,
        // which refers to the entries gathered for the word at the caret.
        auto menu = edit.BuildContextMenu(QPoint(5, 5));
        edit.OnContextCommand(c.choose);
        EXPECT_EQ(edit.toPlainText(), QString::fromLatin1(c.result)) << c.text;
    }

    // A word starting with a delimiter is replaced up to its blank, not to the end of the text.
    CSpellEdit edit;
    // The word runs from 2 to 6, so the correction replaces the dot along with "teh".
    edit.setPlainText(QStringLiteral("a .teh quick brown"));
    QTextCursor cur = edit.textCursor();
    cur.setPosition(4);
    edit.setTextCursor(cur);
    auto menu = edit.BuildContextMenu(QPoint(5, 5));
    QMenu* corrections = SubMenu(*menu, QStringLiteral("Corrections"));
    ASSERT_NE(corrections, nullptr);
    // Taken from the menu before the command runs, so the expected text does not depend on which
    // suggestion the dictionary puts first.
    const QString first = corrections->actions()[0]->text();
    edit.OnContextCommand(1);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("a ") + first + QStringLiteral(" quick brown"));

    // A synonym takes the word's place the same way.
    edit.setPlainText(QStringLiteral("so happy, now"));
    cur = edit.textCursor();
    cur.setPosition(4);
    edit.setTextCursor(cur);
    menu = edit.BuildContextMenu(QPoint(5, 5));
    QMenu* meaning = SubMenu(*menu, QStringLiteral("Thesaurus"))->actions()[0]->menu();
    const QString synonym = meaning->actions()[0]->text();
    edit.OnContextCommand(CSpellEdit::kFirstSynonymId);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("so ") + synonym + QStringLiteral(", now"));
}

TEST_F(SpellEditFixture, TheLimitStopsTypingAndPastingButNotTheProgram)
{
    CSpellEdit edit;
    edit.SetLimitText(10);
    const QString longer(12, QLatin1Char('x'));
    edit.setPlainText(longer);
    EXPECT_EQ(edit.toPlainText(), longer) << "a longer text handed in stays whole";
    edit.setPlainText(QStringLiteral("123456789"));
    edit.moveCursor(QTextCursor::End);
    // The text has 9 of 10 characters, so "a" still fits and "b" is dropped.
    QTest::keyClicks(&edit, QStringLiteral("ab"));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("123456789a"));
    edit.setPlainText(QStringLiteral("1234567"));
    edit.moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(QStringLiteral("abcdef"));
    // Seven characters leave room for three, so the paste is cut to "abc" and not refused as a
    // whole.
    edit.paste();
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("1234567abc"));
}

TEST_F(SpellEditFixture, RendersItsUnderlines)
{
    CSpellEdit edit;
    edit.resize(360, 120);
    edit.setPlainText(
        QStringLiteral("The printer in room 12 dosn't print, teh toner is empty.\nCat\tdgo here."));
    edit.UnderlineMisspelled();
    // This only shows that a picture was produced; its pixels are not compared with anything.
    EXPECT_FALSE(qvtest::SaveScreenshot(&edit, QStringLiteral("spell_edit")).empty());
}

} // namespace
