// The registry key and value cache over the settings store: every kind of value written, read,
// enumerated and deleted; keys created, found and opened on demand; names in any case.
#include "CRegistryKey.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

namespace {

// Tests CRegistryKey and its cache of CRegistryValue objects against store files in a temporary
// folder, named through SetRegistryFolder. Open loads the stored values, GetValue returns a
// reference into the cache, and a set changes the cache first and returns true only when the store
// was written too. Many tests therefore write through one key object and verify through a second
// one opened afterwards, which can only know what reached the store. The later tests bring in a
// second process and a changing configuration folder.
const char* const kKey
    = "Software\\SRVL Sarvello Software Applications\\Quorvane\\QuorvaneSetting1";
const char* const kProduct = "Software\\SRVL Sarvello Software Applications\\Quorvane";

// Every test gets its own folder and so begins with an empty store. The folder setting is global
// to the program, and each construction points it at the new directory.
class RegistryKeyTest : public ::testing::Test
{
protected:
    qvtest::TempDir dir;
    RegistryKeyTest() { SetRegistryFolder(dir.str()); }
    std::string StoreText() const
    {
        // The current user's keys lie under "user" in the chosen folder, in one text file for the
        // whole product key.
        return qvtest::ReadFile(dir / "user/SRVL Sarvello Software Applications/Quorvane.reg");
    }
};

// One kind of value: how to set it, what each getter should then return and how the file shows it.
struct ValueCase
{
    const char* name;
    int type;
    std::function<bool(CRegistryValue&)> set;
    // A std::string rather than a char pointer, because a list value contains NULs that belong to
    // the expected text.
    std::string text; // GetString, whole length
    uint32_t number; // GetDword
    // Null where the file's spelling is not checked.
    const char* stored; // the line in the store's file
};

// Every getter works on every kind. The blob bytes '4', '2', 0, 0xFF read as text "42", ending at
// the NUL, and as number 42; the text "0x1F" reads as 31; the double word 0x80000001 reads as
// "2147483649", so it is treated as unsigned. In the file, backslashes and quotes in texts are
// escaped with a backslash.
std::vector<ValueCase> ValueCases()
{
    return {
        {"Title", REG_SZ, [](CRegistryValue& v) { return v.SetString("Main office"); },
         "Main office", 0, "\"Title\"=\"Main office\""},
        {"Path", REG_SZ, [](CRegistryValue& v) { return v.SetString("F:\\QV\\DATA \"new\""); },
         "F:\\QV\\DATA \"new\"", 0, "\"Path\"=\"F:\\\\QV\\\\DATA \\\"new\\\"\""},
        {"Accents", REG_SZ, [](CRegistryValue& v) { return v.SetString("caf\xE9 \x80"); },
         "caf\xE9 \x80", 0, nullptr},
        {"Hex text", REG_SZ, [](CRegistryValue& v) { return v.SetString("0x1F"); }, "0x1F", 31,
         nullptr},
        {"Options", REG_DWORD, [](CRegistryValue& v) { return v.SetDword(10); }, "10", 10,
         "\"Options\"=dword:0000000a"},
        {"TopBit", REG_DWORD, [](CRegistryValue& v) { return v.SetDword(0x80000001u); },
         "2147483649", 0x80000001u, "\"TopBit\"=dword:80000001"},
        {"Blob", REG_BINARY, [](CRegistryValue& v) { return v.SetBinary("42\0\xFF", 4); }, "42", 42,
         "\"Blob\"=hex:34,32,00,ff"},
        {"Names", REG_MULTI_SZ, [](CRegistryValue& v) { return v.SetMultiString("ab\0c\0\0", 6); },
         std::string("ab\0c\0\0", 6), 0, "\"Names\"=hex(7):61,62,00,63,00,00"},
    };
}

TEST_F(RegistryKeyTest, EveryKindIsWrittenReadEnumeratedAndDeleted)
{
    const auto cases = ValueCases();
    {
        // The inner block destroys this key before the file is read and before the second key is
        // opened.
        CRegistryKey key(REGKEY_CREATE);
        ASSERT_TRUE(key.Open(kKey, HKEY_CURRENT_USER, KEY_READ | KEY_WRITE));
        for (const ValueCase& c : cases) {
            SCOPED_TRACE(c.name);
            CRegistryValue& value = key.GetValue(c.name);
            // Asking for an unknown name adds an entry without a type, which the setter then
            // fills.
            EXPECT_EQ(value.GetType(), REG_NONE);
            EXPECT_TRUE(c.set(value));
            EXPECT_TRUE(value.IsWritten());
        }
    }
    const std::string file = StoreText();
    for (const ValueCase& c : cases) {
        if (c.stored) {
            // The added newline makes the match run to the end of the line, so a stored value with
            // extra characters behind it fails.
            EXPECT_NE(file.find(std::string(c.stored) + "\n"), std::string::npos)
                << c.name << " in\n"
                << file;
        }
    }

    // A new key object loads them all with their kinds.
    CRegistryKey key;
    // Opened without the create flag, so success also shows that the first key made it.
    ASSERT_TRUE(key.Open(kKey, HKEY_CURRENT_USER, KEY_READ | KEY_WRITE));
    ASSERT_EQ(key.GetValueCount(), cases.size());
    std::vector<std::string> listed;
    for (size_t i = 0; i < key.GetValueCount(); ++i)
        listed.push_back(key.GetValueAt(i).Name());
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(std::find(listed.begin(), listed.end(), c.name), listed.end());
        CRegistryValue& value = key.GetValue(c.name);
        EXPECT_EQ(value.GetType(), c.type);
        EXPECT_TRUE(value.HasValue());
        // HasValue tells that the cache holds data, IsWritten that a set through this object
        // reached the store; after loading only the first is true.
        EXPECT_FALSE(value.IsWritten()) << "loading writes nothing";
        // Built with the explicit length, since the list value would otherwise be compared only up
        // to its first NUL.
        EXPECT_EQ(std::string(value.GetString(), value.GetStringLength()), c.text);
        EXPECT_EQ(value.GetDword(), c.number);
    }
    EXPECT_EQ(key.GetValue("Names").Texts(), (std::vector<std::string> {"ab", "c"}));
    EXPECT_EQ(key.GetValue("Blob").Bytes(), (std::vector<uint8_t> {'4', '2', 0, 0xFF}));

    // Deleted one by one, from the store and from the cache; the key itself stays.
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(key.DeleteValue(c.name));
        EXPECT_FALSE(key.DeleteValue(c.name)) << "already gone";
        // A fresh key shows that the value is gone from the store and not just from the first
        // key's cache.
        CRegistryKey again;
        ASSERT_TRUE(again.Open(kKey, HKEY_CURRENT_USER, KEY_READ));
        EXPECT_EQ(again.GetValue(c.name).GetType(), REG_NONE);
    }
    EXPECT_EQ(key.GetValueCount(), 0u);
    EXPECT_TRUE(CRegistryKey::KeyExists(kKey, HKEY_CURRENT_USER));
}

TEST_F(RegistryKeyTest, AKeyOpenedWithCreateIsMadeAndLoadsNoValues)
{
    EXPECT_FALSE(KeyExists(kKey, HKEY_CURRENT_USER));
    CRegistryKey plain;
    EXPECT_FALSE(plain.Open(kKey, HKEY_CURRENT_USER, KEY_READ)) << "not created without flag 1";
    // The refused Open must not leave a key behind.
    EXPECT_FALSE(KeyExists(kKey, HKEY_CURRENT_USER));

    CRegistryKey key(REGKEY_CREATE);
    ASSERT_TRUE(key.Open(kKey, HKEY_CURRENT_USER, KEY_READ | KEY_WRITE));
    EXPECT_TRUE(key.IsOpen());
    EXPECT_EQ(key.GetValueCount(), 0u);
    EXPECT_TRUE(KeyExists(kKey, HKEY_CURRENT_USER));
    EXPECT_TRUE(
        KeyExists("software\\sRVL sarvello software applications\\QUORVANE\\quorvanesetting1",
                  HKEY_CURRENT_USER));
    // Only the deeper key was opened, so creating it makes its parent exist as well.
    EXPECT_TRUE(KeyExists(kProduct, HKEY_CURRENT_USER));
    EXPECT_FALSE(
        KeyExists((std::string(kProduct) + "\\QuorvaneSetting2").c_str(), HKEY_CURRENT_USER));
    EXPECT_FALSE(KeyExists(kKey, HKEY_LOCAL_MACHINE)) << "the machine's store is another file";
    key.Close();
    EXPECT_FALSE(key.IsOpen());
}

TEST_F(RegistryKeyTest, PathsOutsideTheProductKeyAreNotOpened)
{
    // The last path begins with the text of the product key but names a different key, so the
    // comparison has to end at a whole name. The third is the parent of the product key.
    for (const char* path : {"Software\\Other", "", "Software\\SRVL Sarvello Software Applications",
                             "Software\\SRVL Sarvello Software Applications\\QuorvaneX"}) {
        // Create flag and full access are both given, so the path alone is the reason for the
        // refusal.
        CRegistryKey key(REGKEY_CREATE);
        EXPECT_FALSE(key.Open(path, HKEY_CURRENT_USER, KEY_ALL_ACCESS)) << path;
    }
}

TEST_F(RegistryKeyTest, NamesMatchInAnyCase)
{
    {
        CRegistryKey key(REGKEY_CREATE);
        ASSERT_TRUE(key.Open(kKey, HKEY_CURRENT_USER, KEY_ALL_ACCESS));
        key.GetValue("Title").SetString("one");
        // Equal addresses show that both spellings reach one cache entry; a second entry would
        // also raise the count below.
        EXPECT_EQ(&key.GetValue("TITLE"), &key.GetValue("Title"));
        EXPECT_EQ(key.GetValueCount(), 1u);
    }
    // A key and a value reached in other cases replace the stored ones.
    CRegistryKey key;
    ASSERT_TRUE(
        key.Open("SOFTWARE\\srvl SARVELLO software APPLICATIONS\\quorvane\\QUORVANESETTING1",
                 HKEY_CURRENT_USER, KEY_ALL_ACCESS));
    EXPECT_STREQ(key.GetValue("tItLe").GetString(), "one");
    key.GetValue("tItLe").SetString("two");
    CRegistryKey again;
    ASSERT_TRUE(again.Open(kKey, HKEY_CURRENT_USER, KEY_READ));
    ASSERT_EQ(again.GetValueCount(), 1u);
    // The name keeps the spelling of its first writing, while the value is the one set through the
    // other spelling.
    EXPECT_EQ(again.GetValueAt(0).Name(), "Title");
    EXPECT_STREQ(again.GetValueAt(0).GetString(), "two");
}

TEST_F(RegistryKeyTest, ASetWhileTheKeyIsClosedChangesOnlyTheCache)
{
    CRegistryKey key(REGKEY_CREATE);
    CRegistryValue& never = key.GetValue("Login");
    // False means "not stored" and not "ignored": the value is kept, as the next lines show.
    EXPECT_FALSE(never.SetString("AB"));
    EXPECT_TRUE(never.HasValue());
    EXPECT_FALSE(never.IsWritten());
    EXPECT_STREQ(never.GetString(), "AB");

    ASSERT_TRUE(key.Open(kKey, HKEY_CURRENT_USER, KEY_ALL_ACCESS));
    key.Close();
    EXPECT_FALSE(key.GetValue("Login").SetString("CD"));
    EXPECT_STREQ(key.GetValue("Login").GetString(), "CD");
    CRegistryKey again;
    ASSERT_TRUE(again.Open(kKey, HKEY_CURRENT_USER, KEY_READ));
    // The key exists from the Open above but holds nothing: a value set before opening is not
    // written later by Open or Close.
    EXPECT_EQ(again.GetValueCount(), 0u);
}

TEST_F(RegistryKeyTest, NamesThatWouldBeKeysAreNotWritten)
{
    CRegistryKey key(REGKEY_CREATE);
    ASSERT_TRUE(key.Open(kKey, HKEY_CURRENT_USER, KEY_ALL_ACCESS));
    // A separator in a name could be taken for a path to another key, and an empty name names no
    // value, so these stay in the cache.
    for (const char* name : {"a/b", "a\\b", ""}) {
        EXPECT_FALSE(key.GetValue(name).SetString("x")) << name;
        EXPECT_STREQ(key.GetValue(name).GetString(), "x") << "kept in the cache";
    }
    CRegistryKey again;
    ASSERT_TRUE(again.Open(kKey, HKEY_CURRENT_USER, KEY_READ));
    EXPECT_EQ(again.GetValueCount(), 0u);
    // The key "a" below kKey must not have come into being from "a\\b" or "a/b".
    EXPECT_FALSE(KeyExists((std::string(kKey) + "\\a").c_str(), HKEY_CURRENT_USER));
}

TEST_F(RegistryKeyTest, WithoutTheSetValueRightNothingIsWritten)
{
    CRegistryKey key(REGKEY_CREATE);
    // The create flag still makes the key, since the rights limit the writing of values and not
    // the creation; the reader below can open it.
    ASSERT_TRUE(key.Open(kKey, HKEY_CURRENT_USER, KEY_QUERY_VALUE));
    EXPECT_FALSE(key.GetValue("Options").SetDword(3));
    EXPECT_EQ(key.GetValue("Options").GetDword(), 3u);
    CRegistryKey again;
    ASSERT_TRUE(again.Open(kKey, HKEY_CURRENT_USER, KEY_READ));
    EXPECT_EQ(again.GetValueCount(), 0u);
}

TEST_F(RegistryKeyTest, OpenOnDemandHoldsNoHandleBetweenAccesses)
{
    // The key is made first, because the on-demand key below is opened without the create flag.
    CRegistryKey created(REGKEY_CREATE);
    ASSERT_TRUE(created.Open(kKey, HKEY_CURRENT_USER, KEY_ALL_ACCESS));
    created.GetValue("Path").SetString("F:\\DATA");
    created.Close();

    CRegistryKey key(REGKEY_ON_DEMAND);
    ASSERT_TRUE(key.Open(kKey, HKEY_CURRENT_USER, KEY_ALL_ACCESS));
    // Open succeeds and yet leaves no handle; each later access opens the key for itself and
    // closes it again.
    EXPECT_FALSE(key.IsOpen());
    EXPECT_STREQ(key.GetValue("Path").GetString(), "F:\\DATA");
    for (uint32_t n : {1u, 2u, 3u}) {
        EXPECT_TRUE(key.GetValue("Options").SetDword(n));
        EXPECT_TRUE(key.GetValue("Options").IsWritten());
        EXPECT_FALSE(key.IsOpen());
        // A separate reader in each round shows that every set was stored at once and not held
        // back until a close.
        CRegistryKey reader;
        ASSERT_TRUE(reader.Open(kKey, HKEY_CURRENT_USER, KEY_READ));
        EXPECT_EQ(reader.GetValue("Options").GetDword(), n);
    }
    EXPECT_TRUE(key.DeleteValue("path"));
    EXPECT_FALSE(key.IsOpen());
}

TEST_F(RegistryKeyTest, ReloadBeforeEachGetSeesOtherWriters)
{
    CRegistryKey watcher(REGKEY_CREATE | REGKEY_RELOAD);
    ASSERT_TRUE(watcher.Open(kKey, HKEY_CURRENT_USER, KEY_READ));
    CRegistryKey cached(0);
    ASSERT_TRUE(cached.Open(kKey, HKEY_CURRENT_USER, KEY_READ));
    // Both references are taken before the writer acts. The reload therefore happens inside
    // GetString, and a caller may hold on to a value and still see changes.
    CRegistryValue& watched = watcher.GetValue("Title");
    CRegistryValue& stale = cached.GetValue("Title");
    EXPECT_STREQ(watched.GetString(), "");

    CRegistryKey writer;
    ASSERT_TRUE(writer.Open(kKey, HKEY_CURRENT_USER, KEY_ALL_ACCESS));
    writer.GetValue("Title").SetString("Branch");
    EXPECT_STREQ(watched.GetString(), "Branch");
    EXPECT_STREQ(stale.GetString(), "") << "the plain cache is read once";
}

TEST_F(RegistryKeyTest, TextsAndBytesConvertToNumbers)
{
    struct Case
    {
        const char* text;
        uint32_t number;
    };
    // The prefix selects the base as in C: "0x1F" is 31 and "017" is 1 * 8 + 7 = 15. Leading
    // blanks are skipped and reading stops at the first character that is no digit. 4294967296,
    // one more than 32 bits hold, stays at the maximum instead of wrapping to 0.
    const Case cases[] = {
        {"123", 123},
        {"0x1F", 31},
        {"017", 15},
        {"abc", 0},
        {"", 0},
        {"  42 apples", 42},
        {"4294967295", 0xFFFFFFFFu},
        {"4294967296", 0xFFFFFFFFu},
        {"-1", 0xFFFFFFFFu},
    };
    // Never opened: conversions work on the cache alone, so the results of the setters are not
    // checked.
    CRegistryKey key;
    for (const Case& c : cases) {
        CRegistryValue& text = key.GetValue("Text");
        text.SetString(c.text);
        EXPECT_EQ(text.GetDword(), c.number) << c.text;
        CRegistryValue& bytes = key.GetValue("Bytes");
        if (*c.text) {
            // The length includes the NUL, so the bytes hold a complete text and convert by the
            // same rules.
            bytes.SetBinary(c.text, std::strlen(c.text) + 1);
            EXPECT_EQ(bytes.GetDword(), c.number) << c.text;
        }
    }
    EXPECT_EQ(key.GetValue("Never set").GetDword(), 0u);
    EXPECT_STREQ(key.GetValue("Never set").GetString(), "");
}

TEST_F(RegistryKeyTest, ListsAreSplitAtTheirNuls)
{
    struct Case
    {
        std::string data;
        std::vector<std::string> texts;
    };
    // A missing end mark is tolerated, as in the three bytes of "a\0b", and an empty text between
    // two others is kept. A lone NUL is a list without texts.
    const Case cases[] = {
        {std::string("a\0b\0\0", 5), {"a", "b"}}, {std::string("a\0\0b\0\0", 6), {"a", "", "b"}},
        {std::string("a\0b", 3), {"a", "b"}},     {std::string("\0", 1), {}},
        {std::string("one\0", 4), {"one"}},
    };
    CRegistryKey key;
    for (const Case& c : cases) {
        CRegistryValue& list = key.GetValue("List");
        list.SetMultiString(c.data.data(), c.data.size());
        EXPECT_EQ(list.Texts(), c.texts);
        std::string joined;
        for (const auto& t : c.texts)
            joined += t + '\0';
        // GetString returns the list in normal form, each text with its NUL and one more to end
        // it: {"a", "b"} takes 2 + 2 + 1 = 5 bytes, even when only 3 were given.
        joined += '\0';
        EXPECT_EQ(std::string(list.GetString(), list.GetStringLength()), joined);
    }
    // Nothing to set: bytes of length 0 change nothing.
    CRegistryValue& bytes = key.GetValue("Bytes");
    EXPECT_FALSE(bytes.SetBinary("x", 0));
    EXPECT_EQ(bytes.GetType(), REG_NONE);
    EXPECT_FALSE(bytes.HasValue());
}

TEST_F(RegistryKeyTest, LongTextsAreCutToTheBuffer)
{
    CRegistryKey key(REGKEY_CREATE);
    ASSERT_TRUE(key.Open(kKey, HKEY_CURRENT_USER, KEY_ALL_ACCESS));
    const std::string longText(3000, 'x');
    key.GetValue("Long").SetString(longText.c_str());
    // One byte of the buffer is kept for the NUL. The cut happens before storing, so the key
    // opened next finds the same length.
    EXPECT_EQ(std::strlen(key.GetValue("Long").GetString()), kRegistryTextSize - 1);
    CRegistryKey again;
    ASSERT_TRUE(again.Open(kKey, HKEY_CURRENT_USER, KEY_READ));
    EXPECT_EQ(again.GetValue("Long").GetStringLength(), kRegistryTextSize - 1);
}

// Runs as a process of its own, with the store folder and the number as arguments. Exit code 1
// means the key did not open and 2 that the value was not written, so a failure tells which step
// it was.
QV_TEST_CHILD(registry_writer)
{
    SetRegistryFolder(args.at(0));
    CRegistryKey key(REGKEY_CREATE);
    if (!key.Open(kKey, HKEY_CURRENT_USER, KEY_ALL_ACCESS))
        return 1;
    return key.GetValue("Options").SetDword(std::stoul(args.at(1))) ? 0 : 2;
}

TEST_F(RegistryKeyTest, AnotherProgramsValuesAreSeenAtTheNextOpen)
{
    CRegistryKey key(REGKEY_CREATE);
    ASSERT_TRUE(key.Open(kKey, HKEY_CURRENT_USER, KEY_ALL_ACCESS));
    key.GetValue("Title").SetString("mine");
    const auto result
        = qvtest::RunProcess(qvtest::ChildCommand("registry_writer", {dir.str(), "8"}));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // Opening again, without a Close in between, reloads the cache and so brings in the child's
    // value.
    ASSERT_TRUE(key.Open(kKey, HKEY_CURRENT_USER, KEY_ALL_ACCESS));
    EXPECT_EQ(key.GetValue("Options").GetDword(), 8u);
    EXPECT_EQ(key.GetValue("Options").GetType(), REG_DWORD);
    // Both values share one file, so the child's write must have preserved the text stored before
    // it ran.
    EXPECT_STREQ(key.GetValue("Title").GetString(), "mine");
}

// A program whose configuration folder changes (a new private one per session) reads and writes
// the store of the folder named now, never the one it met first.
TEST(RegistryStore, TheUsersStoreFollowsTheConfigurationFolderOfTheMoment)
{
    // An empty name lifts the fixed folder that earlier tests may have set, so the environment
    // variable decides where the store lies.
    SetRegistryFolder("");
    qvtest::TempDir first, second;
    const auto write = [](const char* text) {
        CRegistryKey key(REGKEY_CREATE);
        // The value is set only if the key opened, and the lambda is true only when both steps
        // succeeded.
        return key.Open(kKey, HKEY_CURRENT_USER, KEY_ALL_ACCESS)
            && key.GetValue("Path").SetString(text);
    };
    const auto read = [] {
        CRegistryKey key;
        // A marker of its own separates a missing key from a key whose value is empty.
        if (!key.Open(kKey, HKEY_CURRENT_USER, KEY_READ))
            return std::string("(no key)");
        return std::string(key.GetValue("Path").GetString());
    };
    {
        qvtest::ScopedEnv config("XDG_CONFIG_HOME", first.str());
        ASSERT_TRUE(write("first"));
    }
    {
        qvtest::ScopedEnv config("XDG_CONFIG_HOME", second.str());
        // The first folder's key was written just before in this same process and must not show
        // through here.
        EXPECT_EQ(read(), "(no key)");
        ASSERT_TRUE(write("second"));
        // The file lies directly below the configuration folder, without the "user" level that a
        // fixed folder has.
        EXPECT_TRUE(
            std::filesystem::exists(second / "SRVL Sarvello Software Applications/Quorvane.reg"));
    }
    qvtest::ScopedEnv config("XDG_CONFIG_HOME", first.str());
    // Going back finds the first text unchanged, so the write to the second folder did not touch
    // this store.
    EXPECT_EQ(read(), "first");
}

} // namespace
