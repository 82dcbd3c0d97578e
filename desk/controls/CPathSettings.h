// The connection settings of this user: numbered settings, each naming a data directory, kept in
// the settings store under the product key. A user without any gets setting 1 "Default" from
// the INI file of earlier versions at every load, until a save writes "NumberOfSettings".
//
// Texts are the bytes as stored (Windows-1252).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Option bits of "Options".
inline constexpr unsigned kSettingBit0 = 1;
inline constexpr unsigned kSettingDefault = 2;
inline constexpr unsigned kSettingClientServer = 4;
inline constexpr unsigned kSettingRemember = 8;

struct PathSetting
{
    int nNumber = -1; // the n of its key QuorvaneSetting<n>
    std::string strTitle;
    std::string strPath;
    std::string strLogin;
    bool bRemember = false;
    bool bClientServer = false; // cleared on load when the client/server information is incomplete
    bool bDefault = false;
    bool bBit0 = false;
    std::string strServerID; // from QVCSINFO.INI of the data directory
    std::string strProcessID;
    std::string strCSFiles;

    unsigned Options() const;
};

class CPathSettings
{
public:
    // Replaces the list by the stored settings, migrating from the old INI file when there are
    // none.
    void Load();
    // Writes the list to consecutive keys from QuorvaneSetting1 and "NumberOfSettings"; true.
    bool Save() const;

    // Appends an entry; number -1 takes the last number handed out + 1. The entry's position.
    int AddSetting(int number, const std::string& title, const std::string& path,
                   const std::string& login, const std::string& serverId,
                   const std::string& processId, const std::string& csFiles, bool remember,
                   bool clientServer, bool isDefault, bool bit0);

    int GetCount() const { return static_cast<int>(m_settings.size()); }
    // Null outside 0 .. count-1.
    const PathSetting* GetAt(int index) const;
    bool IsValid(int index) const { return GetAt(index) != nullptr; }
    // 0 when the position holds no entry.
    int SetRemember(int index, bool remember);

    // The old INI file ("Quorvane.ini" in the user's configuration folder); tests point it
    // elsewhere.
    static std::filesystem::path OldIniFile();
    static void SetOldIniFile(const std::filesystem::path& file);

private:
    std::vector<PathSetting> m_settings;
    int m_nLastNumber = -1;
};

// The path of the client/server information file of a data directory.
std::string ClientServerInfoFile(const std::string& dataDir);
