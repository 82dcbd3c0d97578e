/*
 * Builds paths below the data, table and program folders, checks file names, and holds the search
 * state shared by the program. The folder variables are read at each call, so they must be filled
 * before a path is built; an empty one yields a path starting with a backslash. Paths are joined
 * with backslashes, and HostDataPath passes the result through ResolvePath for use on the host.
 */
#include "DeskPaths.h"

#include "DataMessages.h"
#include "Paths.h"
#include "QuickFind.h"

#include <cstring>

char g_szDataDir[260];
char g_szTableDir[260];
char g_szProgramDir[260];
QuickFindState g_QuickFind;

namespace {

constexpr size_t kPathBuffer = 260;

int MakePath(const char* folder, char* buffer, size_t size)
{
    // The buffer is both the name and the destination, so the path is assembled in a separate
    // string. If it does not fit with its terminating zero, the buffer keeps the bare name.
    const std::string path = FolderWithSeparator(folder) + buffer;
    if (path.size() + 1 > kPathBuffer || path.size() + 1 > size)
        return 0;
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return 1;
}

// A slash counts as a backslash, for host folders.
bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

} // namespace

std::string FolderWithSeparator(const char* folder)
{
    std::string text = folder ? folder : "";
    if (text.empty() || (text.back() != '\\' && text.back() != '/'))
        text += '\\';
    return text;
}

void PrefixDataFolder(std::string& name)
{
    name.insert(0, FolderWithSeparator(g_szDataDir));
}

void PrefixProgramFolder(std::string& name)
{
    name.insert(0, FolderWithSeparator(g_szProgramDir));
}

void PrefixTableFolder(std::string& name)
{
    name.insert(0, FolderWithSeparator(g_szTableDir));
}

int MakeDataPath(char* buffer, size_t size)
{
    return MakePath(g_szDataDir, buffer, size);
}

int MakeTablePath(char* buffer, size_t size)
{
    return MakePath(g_szTableDir, buffer, size);
}

std::string BuildPath(std::string_view folder, std::string_view name)
{
    // The shortest folder accepted has three characters, such as "C:\".
    if (folder.size() < 3 || name.empty())
        return {};
    std::string path(folder);
    if (!IsSeparator(path.back()))
        path += '\\';
    return path += name;
}

std::string JoinPath(std::string_view folder, std::string_view name)
{
    if (name.size() < 2)
        return {};
    std::string path(folder);
    // Adds a backslash when neither side brings a separator; if both do, both stay.
    if (!((!path.empty() && IsSeparator(path.back())) || IsSeparator(name.front())))
        path += '\\';
    return path += name;
}

std::string HostDataPath(std::string_view relative)
{
    return qv::os::ResolvePath(FolderWithSeparator(g_szDataDir).append(relative)).string();
}

bool IsPlainFileName(std::string_view name)
{
    const bool drive = name.size() >= 2 && name[1] == ':';
    // Two dots are refused anywhere, so "a..b" fails as well.
    return !name.empty() && !drive && name.find_first_of("\\/") == std::string_view::npos
        && name.find("..") == std::string_view::npos;
}

int CheckStoredFileName(std::string_view name)
{
    // An empty name counts as no file and passes, although IsPlainFileName rejects it.
    if (name.empty() || IsPlainFileName(name))
        return 1;
    DataMessageBox("The file name \"" + std::string(name)
                       + "\" was refused.\n\nA name stored in the data files may not contain "
                         "\"\\\", \"/\" or \"..\", nor begin with a drive.",
                   qv::data::kBoxError);
    return 0;
}

void SplitSortCode(int code, int& column, int& descending, int coded)
{
    // A coded value carries the direction in its lowest bit: 7 means column 3, descending.
    // Negative codes pass through unchanged.
    if (coded && code >= 0) {
        column = code / 2;
        descending = code & 1;
    } else {
        column = code;
        descending = 0;
    }
}

void ResetQuickFind()
{
    // Ending each text at its first character empties it as a C string; the remaining bytes stay.
    for (char* text : {g_QuickFind.szAssignTo, g_QuickFind.szPriority, g_QuickFind.szStatus,
                       g_QuickFind.szCategory, g_QuickFind.szProduct, g_QuickFind.szSymptom,
                       g_QuickFind.szResCode, g_QuickFind.szDepartment, g_QuickFind.szEquipType,
                       g_QuickFind.szCompType, g_QuickFind.szEquipNr, g_QuickFind.szCompID,
                       g_QuickFind.szCompSerNo, g_QuickFind.szCallKey})
        text[0] = '\0';
    g_QuickFind.nListMode = 0;
    g_QuickFind.nRecordKind = 0;
    g_QuickFind.bOpenOnly = 0;
}
