/*
 * Keeps the user's list of connection settings in memory and moves it to and from numbered
 * registry keys. Load reads the stored count, falls back to the old INI file when there is none,
 * then walks the keys from 1 to the count and adds client/server details from a second INI file in
 * the data directory. Save goes the other way and numbers the keys by position in the list.
 * Changes made in between stay in memory until Save runs.
 */
#include "CPathSettings.h"

#include "CRegistryKey.h"
#include "DeskPaths.h"
#include "IniFile.h"
#include "Paths.h"
#include "RegistryFile.h"

#include <QStandardPaths>

#include <cstdlib>
#include <optional>

namespace {

// The local static is created at the first call and shared by SetOldIniFile and OldIniFile; while
// it is empty the standard place applies.
std::optional<std::filesystem::path>& OldIniOverride()
{
    static std::optional<std::filesystem::path> file;
    return file;
}

std::string SettingKey(int n)
{
    std::string key = qv::data::kProductKey;
    key += "\\QuorvaneSetting";
    key += std::to_string(n);
    return key;
}

// "NumberOfSettings" as a number, or as the decimal text of a text or bytes; else 0.
int ReadCount(CRegistryValue& value)
{
    switch (value.GetType()) {
    case REG_DWORD:
        return static_cast<int>(value.GetDword());
    case REG_SZ:
    case REG_BINARY:
        // atoi gives 0 for text that does not start with a number, so Load treats such a count
        // like a missing one.
        return std::atoi(value.GetString());
    default:
        return 0;
    }
}

std::string Text(CRegistryKey& key, const char* name)
{
    return key.GetValue(name).GetString();
}

// Writes one setting into key QuorvaneSetting<n>; a key that cannot be opened is skipped.
void WriteSettingKey(int n, const PathSetting& setting)
{
    // Used by both Save and the migration, so the two write the same set of values.
    CRegistryKey key(REGKEY_CREATE);
    if (!key.Open(SettingKey(n).c_str(), HKEY_CURRENT_USER, KEY_ALL_ACCESS))
        return;
    key.GetValue("SettingNumber").SetString(std::to_string(setting.nNumber).c_str());
    key.GetValue("Title").SetString(setting.strTitle.c_str());
    key.GetValue("Path").SetString(setting.strPath.c_str());
    key.GetValue("Login").SetString(setting.strLogin.c_str());
    key.GetValue("Options").SetDword(setting.Options());
}

// Setting 1 "Default" from the old INI file; false when it names no data directory.
bool MigrateOldIni()
{
    const auto ini = CPathSettings::OldIniFile();
    const std::string isfiles = qv::os::GetPrivateProfileString("Quorvane", "isfiles", "", ini);
    if (isfiles.empty())
        return false;
    const std::string techid = qv::os::GetPrivateProfileString("Quorvane", "techid", "", ini, 5);
    const std::string serverId
        = qv::os::GetPrivateProfileString("ClientServer", "ServerID", "", ini);
    PathSetting setting;
    setting.nNumber = 1;
    setting.strTitle = "Default";
    setting.strPath = isfiles;
    setting.strLogin = techid;
    // A migrated setting has at least options 1 + 2 = 3; a server id adds 4 and a technician id
    // adds 8, which makes 15 with both.
    setting.bBit0 = setting.bDefault = true;
    setting.bClientServer = !serverId.empty();
    setting.bRemember = !techid.empty();
    // Only the key is written, not the count. Load then reads the setting back from key 1 like any
    // other.
    WriteSettingKey(1, setting);
    return true;
}

} // namespace

unsigned PathSetting::Options() const
{
    // A default setting with a remembered login, for example, gives 2 + 8 = 10. Load takes the
    // same bits apart again.
    return (bBit0 ? kSettingBit0 : 0) | (bDefault ? kSettingDefault : 0)
        | (bClientServer ? kSettingClientServer : 0) | (bRemember ? kSettingRemember : 0);
}

std::filesystem::path CPathSettings::OldIniFile()
{
    if (OldIniOverride())
        return *OldIniOverride();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const std::filesystem::path file = folder.toStdString() + "/Quorvane.ini";
    // If no existing file is found, the plain path is returned, so callers get a name either way.
    return qv::os::FindExisting(file).value_or(file);
}

void CPathSettings::SetOldIniFile(const std::filesystem::path& file)
{
    OldIniOverride() = file;
}

std::string ClientServerInfoFile(const std::string& dataDir)
{
    return BuildPath(dataDir, "QVCSINFO.INI");
}

void CPathSettings::Load()
{
    m_settings.clear();
    m_nLastNumber = -1;
    int count = 0;
    {
        // The block ends the life of the product key object before the migration writes below that
        // key.
        CRegistryKey product;
        if (product.Open(qv::data::kProductKey, HKEY_CURRENT_USER, KEY_READ))
            count = ReadCount(product.GetValue("NumberOfSettings"));
    }
    if (count <= 0) {
        if (!MigrateOldIni())
            return;
        // The migration wrote exactly one key, so the loop below reads that one.
        count = 1;
    }
    for (int n = 1; n <= count; ++n) {
        CRegistryKey key;
        // A missing key leaves a gap and does not end the walk: with a count of 3 and no key 2,
        // settings 1 and 3 are loaded.
        if (!key.Open(SettingKey(n).c_str(), HKEY_CURRENT_USER, KEY_READ))
            continue;
        m_nLastNumber = n;
        const unsigned options = key.GetValue("Options").GetDword();
        std::string serverId, processId, csFiles;
        const std::string path = Text(key, "Path");
        bool clientServer = options & kSettingClientServer;
        if (clientServer && !path.empty()) {
            if (const auto file
                = qv::os::FindExisting(qv::os::HostPath(ClientServerInfoFile(path)))) {
                serverId = qv::os::GetPrivateProfileString("InfoForClientInstall", "ServerID", "",
                                                           *file);
                processId = qv::os::GetPrivateProfileString("InfoForClientInstall", "ProcessID", "",
                                                            *file);
                csFiles
                    = qv::os::GetPrivateProfileString("InfoForClientInstall", "CSfiles", "", *file);
            }
        }
        // All three texts are needed. Stored options 7 with one of them missing load as 3, and a
        // later Save writes 3. The texts that were found are still passed on.
        if (serverId.empty() || processId.empty() || csFiles.empty())
            clientServer = false;
        AddSetting(n, Text(key, "Title"), path, Text(key, "Login"), serverId, processId, csFiles,
                   options & kSettingRemember, clientServer, options & kSettingDefault,
                   options & kSettingBit0);
    }
}

bool CPathSettings::Save() const
{
    int position = 0;
    // Positions name the keys: entries loaded from keys 1 and 3 are written to keys 1 and 2, so a
    // walk from 1 to the new count finds both.
    for (const PathSetting& setting : m_settings)
        WriteSettingKey(++position, setting);
    CRegistryKey product(REGKEY_CREATE);
    if (product.Open(qv::data::kProductKey, HKEY_CURRENT_USER, KEY_ALL_ACCESS))
        product.GetValue("NumberOfSettings").SetDword(static_cast<uint32_t>(m_settings.size()));
    return true;
}

int CPathSettings::AddSetting(int number, const std::string& title, const std::string& path,
                              const std::string& login, const std::string& serverId,
                              const std::string& processId, const std::string& csFiles,
                              bool remember, bool clientServer, bool isDefault, bool bit0)
{
    // After key 3 was the last one loaded, -1 gives 4. A number passed in explicitly does not move
    // the counter; Load sets it itself.
    if (number == -1)
        number = ++m_nLastNumber;
    // The values follow the order of the members in PathSetting, which differs from the parameter
    // order. Several neighbours share a type, so a member moved there would be filled wrongly
    // without a compile error.
    m_settings.push_back({number, title, path, login, remember, clientServer, isDefault, bit0,
                          serverId, processId, csFiles});
    return GetCount() - 1;
}

// The pointer goes into the vector and holds only until the next AddSetting or Load.
const PathSetting* CPathSettings::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? &m_settings[static_cast<size_t>(index)] : nullptr;
}

int CPathSettings::SetRemember(int index, bool remember)
{
    if (!IsValid(index))
        return 0;
    // This changes the list alone; the registry follows at the next Save.
    m_settings[static_cast<size_t>(index)].bRemember = remember;
    return 1;
}
