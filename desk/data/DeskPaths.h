// The three folders every file is reached through, the functions that put one of them in front
// of a file name, and two small helpers of the grids and views.
//
// Joined paths keep the stored form (a backslash between folder and name); the engine and the
// host-path helpers turn them into host paths, which are also what messages show.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Folder texts of at most 259 characters, with or without a closing separator.
extern char g_szDataDir[260]; // the data directory chosen at login
extern char g_szTableDir[260]; // where the record tables are opened and created
extern char g_szProgramDir[260];

void PrefixDataFolder(std::string& name);
void PrefixProgramFolder(std::string& name);
void PrefixTableFolder(std::string& name);

// Replace the buffer's name by folder, backslash, name. 1 when done; 0, with the buffer
// unchanged, when the path with its NUL needs more than 260 bytes or more than `size`.
int MakeDataPath(char* buffer, size_t size);
int MakeTablePath(char* buffer, size_t size);
template<size_t N> int MakeDataPath(char (&buffer)[N])
{
    return MakeDataPath(buffer, N);
}
template<size_t N> int MakeTablePath(char (&buffer)[N])
{
    return MakeTablePath(buffer, N);
}

// The folder with one closing separator: a backslash appended unless it ends in one already
// (a slash counts too, for host folders); an empty folder gives a lone backslash.
std::string FolderWithSeparator(const char* folder);

// Folder and file name joined by one backslash: folder + name when the folder ends with a
// backslash, else folder + "\\" + name. BuildPath gives an empty text for a folder shorter than
// 3 characters or an empty name; JoinPath also joins directly when the name begins with a
// backslash, and gives an empty text for a name shorter than 2 characters. A slash counts as a
// backslash, for host folders.
std::string BuildPath(std::string_view folder, std::string_view name);
std::string JoinPath(std::string_view folder, std::string_view name);

// The host path of a file or folder of the data directory, given by its stored path relative to
// the directory ("VIEWS\\ABC900.VEW"): the path the file system takes and messages show, with
// the folders found whatever their case.
std::string HostDataPath(std::string_view relative);

// True for a bare file name: not empty, no "\\" or "/", no "..", no drive ("C:"), so that putting
// it behind a folder cannot lead outside that folder.
bool IsPlainFileName(std::string_view name);
// A name read from a data file (a view, template or attachment name) is checked with this before
// it is put behind a folder: 1 for an empty or bare name; otherwise the refusal naming it is
// shown and 0 returned.
int CheckStoredFileName(std::string_view name);

// A sort code carries a column and, when coded, a direction: column = code / 2, descending =
// code & 1. Uncoded or negative codes are a plain ascending column.
void SplitSortCode(int code, int& column, int& descending, int coded);

// Clears every quick-find criterion, so the next view load applies none.
void ResetQuickFind();
