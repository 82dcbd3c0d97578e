// The connection settings store: the migration from the old INI file, the forgiving reading of
// the stored values, the client/server information file, and writing back to consecutive keys.
#include "CPathSettings.h"
#include "CRegistryKey.h"
#include "IniFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Key below HKEY_CURRENT_USER that holds the number of settings; the settings themselves are
// numbered subkeys of it.
const std::string kProduct = "Software\\SRVL Sarvello Software Applications\\Quorvane";

// Runs CPathSettings against a registry kept in a temporary folder and an old INI file beside it.
// Tests prepare raw registry values or INI entries with the helpers, load a settings object and
// compare both the object and what was stored. Loading may itself write to the registry, when it
// migrates the INI file, so the stored values are checked apart from the loaded ones.
class PathSettingsTest : public ::testing::Test
{
protected:
    qvtest::TempDir store;
    qvtest::TempDir data;
    std::filesystem::path ini = store / "QUORVANE.INI"; // found whatever its case

    PathSettingsTest()
    {
        // Redirected before a settings object is loaded, so the tests do not touch the user's real
        // settings.
        SetRegistryFolder(store.str());
        CPathSettings::SetOldIniFile(store / "Quorvane.ini");
    }
    static void Write(const std::string& key, const char* name, const char* text)
    {
        CRegistryKey k(REGKEY_CREATE);
        // A failed ASSERT returns from this helper only; the calling test is marked as failed but
        // goes on.
        ASSERT_TRUE(k.Open(key.c_str(), HKEY_CURRENT_USER, KEY_ALL_ACCESS));
        k.GetValue(name).SetString(text);
    }
    static void WriteNumber(const std::string& key, const char* name, uint32_t number)
    {
        CRegistryKey k(REGKEY_CREATE);
        ASSERT_TRUE(k.Open(key.c_str(), HKEY_CURRENT_USER, KEY_ALL_ACCESS));
        k.GetValue(name).SetDword(number);
    }
    static std::string Setting(int n) { return kProduct + "\\QuorvaneSetting" + std::to_string(n); }
    // The returned reference belongs to k, so the caller keeps k alive while using it. The result
    // of Open is not checked here.
    static CRegistryValue& Read(CRegistryKey& k, const std::string& key, const char* name)
    {
        k.Open(key.c_str(), HKEY_CURRENT_USER, KEY_READ);
        return k.GetValue(name);
    }
    void WriteOldIni(const char* isfiles, const char* techid, const char* serverId)
    {
        qv::os::WritePrivateProfileString("Quorvane", "isfiles", isfiles, ini);
        qv::os::WritePrivateProfileString("Quorvane", "techid", techid, ini);
        qv::os::WritePrivateProfileString("ClientServer", "ServerID", serverId, ini);
    }
    // Writes the three entries of a client/server file. An empty processId gives a file that
    // exists but is incomplete.
    void WriteClientServerInfo(const char* processId)
    {
        const auto file = data / "qvcsinfo.ini";
        qv::os::WritePrivateProfileString("InfoForClientInstall", "ServerID", "SRV1", file);
        qv::os::WritePrivateProfileString("InfoForClientInstall", "ProcessID", processId, file);
        qv::os::WritePrivateProfileString("InfoForClientInstall", "CSfiles", "C:\\CS", file);
    }
};

TEST_F(PathSettingsTest, TheOldIniFileGivesSettingOneDefaultAtEveryLoadUntilASave)
{
    WriteOldIni(data.str().c_str(), "JDOEX", "");
    // The second round repeats the migration over a setting 1 that the first round has already
    // stored.
    for (int load = 0; load < 2; ++load) {
        CPathSettings settings;
        settings.Load();
        ASSERT_EQ(settings.GetCount(), 1);
        const PathSetting* s = settings.GetAt(0);
        EXPECT_EQ(s->nNumber, 1);
        EXPECT_EQ(s->strTitle, "Default");
        EXPECT_EQ(s->strPath, data.str());
        EXPECT_EQ(s->strLogin, "JDOE") << "the id is read into four characters";
        EXPECT_TRUE(s->bDefault);
        EXPECT_TRUE(s->bBit0);
        EXPECT_TRUE(s->bRemember);
        EXPECT_FALSE(s->bClientServer);
        CRegistryKey k;
        // Options is a sum of bits: 1 is bBit0, 2 default, 4 client/server and 8 remember. Here 1
        // + 2 + 8 = 11.
        EXPECT_EQ(Read(k, Setting(1), "Options").GetDword(), 1u + 2u + 8u);
        EXPECT_STREQ(k.GetValue("SettingNumber").GetString(), "1");
        CRegistryKey product;
        // The migration stores the setting but not the count. While the count is missing, a load
        // goes back to the INI file.
        EXPECT_FALSE(Read(product, kProduct, "NumberOfSettings").HasValue());
    }
    // The INI file changes; without a save the setting follows it.
    WriteOldIni("/srv/other", "", "");
    CPathSettings again;
    again.Load();
    ASSERT_EQ(again.GetCount(), 1);
    EXPECT_EQ(again.GetAt(0)->strPath, "/srv/other");
    EXPECT_FALSE(again.GetAt(0)->bRemember);
    // From here on the registry counts: the path of the third INI file is no longer picked up.
    again.Save();
    WriteOldIni("/srv/third", "", "");
    CPathSettings saved;
    saved.Load();
    EXPECT_EQ(saved.GetAt(0)->strPath, "/srv/other");
}

TEST_F(PathSettingsTest, AServerIdNeedsACompleteClientServerFileToStayClientServer)
{
    struct Case
    {
        const char* name;
        const char* processId; // null: no file at all
        bool clientServer;
    };
    const Case cases[] = {
        {"no file", nullptr, false},
        {"a key empty", "", false},
        {"complete", "77", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the file of the previous case; a missing file is no error for this call.
        std::filesystem::remove(data / "qvcsinfo.ini");
        if (c.processId)
            WriteClientServerInfo(c.processId);
        WriteOldIni(data.str().c_str(), "", "SRV1");
        CPathSettings settings;
        settings.Load();
        ASSERT_EQ(settings.GetCount(), 1);
        const PathSetting* s = settings.GetAt(0);
        EXPECT_EQ(s->bClientServer, c.clientServer);
        EXPECT_EQ(s->strProcessID, c.clientServer ? "77" : (c.processId ? c.processId : ""));
        CRegistryKey k;
        // The stored options keep the client/server bit, 1 + 2 + 4 = 7, even where the loaded
        // setting has dropped it for want of a complete file.
        EXPECT_EQ(Read(k, Setting(1), "Options").GetDword(), 1u + 2u + 4u) << "stored as migrated";
    }
}

TEST_F(PathSettingsTest, NoOldDataDirectoryLeavesTheListEmptyAndWritesNothing)
{
    // A login and a server id alone make no setting; without a data directory nothing is migrated.
    WriteOldIni("", "JD", "SRV1");
    CPathSettings settings;
    settings.Load();
    EXPECT_EQ(settings.GetCount(), 0);
    EXPECT_FALSE(CRegistryKey::KeyExists(Setting(1).c_str(), HKEY_CURRENT_USER));
}

TEST_F(PathSettingsTest, StoredValuesAreReadForgivinglyAndMissingKeysAreSkipped)
{
    // The count is 3 but key 2 is left out, so the load returns two settings, which keep their
    // numbers 1 and 3.
    Write(kProduct, "NumberOfSettings", "3"); // a text
    Write(Setting(1), "Title", "Main");
    Write(Setting(1), "Path", "/srv/main");
    Write(Setting(1), "Options", "0x0A"); // remember and default, as hexadecimal text
    WriteNumber(Setting(3), "Title", 42); // a number where a text belongs
    WriteNumber(Setting(3), "Options", 1);
    CPathSettings settings;
    settings.Load();
    ASSERT_EQ(settings.GetCount(), 2);
    const PathSetting* first = settings.GetAt(0);
    EXPECT_EQ(first->nNumber, 1);
    EXPECT_TRUE(first->bRemember);
    EXPECT_TRUE(first->bDefault);
    EXPECT_FALSE(first->bBit0);
    const PathSetting* third = settings.GetAt(1);
    EXPECT_EQ(third->nNumber, 3);
    EXPECT_EQ(third->strTitle, "42");
    EXPECT_TRUE(third->bBit0);
    // With -1 the setting is appended and gets a number of its own, 4 after the existing 1 and 3.
    // The result is its index, 2.
    EXPECT_EQ(
        settings.AddSetting(-1, "New", "/srv/new", "", "", "", "", false, false, false, false), 2);
    EXPECT_EQ(settings.GetAt(2)->nNumber, 4);

    // Written back by position: keys 1 to 3, and the count as a number.
    ASSERT_TRUE(settings.Save());
    CRegistryKey product;
    CRegistryValue& count = Read(product, kProduct, "NumberOfSettings");
    EXPECT_EQ(count.GetType(), REG_DWORD);
    EXPECT_EQ(count.GetDword(), 3u);
    CRegistryKey second;
    // Key and setting number are separate: the setting numbered 3 is second in the list and
    // therefore goes to key 2.
    EXPECT_STREQ(Read(second, Setting(2), "SettingNumber").GetString(), "3");
    EXPECT_STREQ(second.GetValue("Title").GetString(), "42");
    CRegistryKey last;
    EXPECT_STREQ(Read(last, Setting(3), "Title").GetString(), "New");
    // Index 5 is past the three settings; the call answers 0.
    EXPECT_EQ(settings.SetRemember(5, true), 0);
}

} // namespace
