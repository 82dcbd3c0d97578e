/*
 * Builds a data directory from the top down: the root, its subfolders, the tables, the tree file
 * and the settings. A root in which a table file is found is refused before the subfolders are
 * made. The global folder names are set next, because the table paths are built from them. The
 * first step that fails ends the run with its reason, and what was made before it stays on disk.
 */
#include "NewDataDirectory.h"

#include "CBKB.h"
#include "CSettingsFile.h"
#include "DeskPaths.h"
#include "FileIo.h"
#include "Paths.h"
#include "TableSchemas.h"

#include <cctype>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool IsTableFile(const fs::path& file)
{
    std::string ext = file.extension().string();
    // Lower case makes "CBTICK.DBF" and "cbtick.dbf" count alike; the cast is needed because
    // tolower is undefined for negative char values.
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".dbf" || ext == ".mdx" || ext == ".dbt";
}

bool SetFolder(char (&folder)[260], const std::string& dir)
{
    // A name of 259 characters still fits with its closing null; one of 260 is refused, since a
    // cut name would point at another folder.
    if (dir.size() >= sizeof folder)
        return false;
    std::snprintf(folder, sizeof folder, "%s", dir.c_str());
    return true;
}

} // namespace

const std::vector<std::string>& DataDirectoryFolders()
{
    static const std::vector<std::string> folders = {
        "ATTACH", "Docs", "help", "MEMOS", "NOTES", "PICS", "QVAUDIT", "QVBACKUP", "REPORTS", "VIEWS",
    };
    return folders;
}

bool CreateDataDirectory(const std::string& dir, std::string& error)
{
    const fs::path root = dir;
    std::error_code ec;
    fs::create_directories(root, ec);
    if (ec || !fs::is_directory(root)) {
        error = "cannot create the folder " + dir;
        return false;
    }
    for (const auto& entry : fs::directory_iterator(root, ec)) {
        if (IsTableFile(entry.path())) {
            error = dir + " already holds tables (" + entry.path().filename().string()
                + "); nothing was created";
            return false;
        }
    }
    // Both arrays hold 260 characters, so either both take the name or neither does. They keep it
    // even when a later step fails.
    if (!SetFolder(g_szDataDir, dir) || !SetFolder(g_szTableDir, dir)) {
        error = "the folder name is longer than " + std::to_string(sizeof g_szDataDir - 1)
            + " characters";
        return false;
    }
    for (const std::string& name : DataDirectoryFolders()) {
        // An existing folder of another case is the same folder on a copied server.
        if (qv::os::FindExisting(root / name))
            continue;
        // create_directory also returns false, without an error, for a folder that is already
        // there, so only false together with an error code is a failure.
        if (!fs::create_directory(root / name, ec) && ec) {
            error = "cannot create the folder " + (root / name).string();
            return false;
        }
    }

    struct Table
    {
        const char* name;
        int (*create)(const char* path);
    };
    // CBARCH is made by the creator of CBTICK, so a change to the ticket table's fields reaches
    // both tables.
    const Table tables[] = {
        {"CBVEND", CreateCBVEND},     {"CBEQUP", CreateCBEQUP},   {"CBCMPNT", CreateCBCMPNT},
        {"CBLOC", CreateCBLOC},       {"CBTECH", CreateCBTECH},   {"CBUSER", CreateCBUSER},
        {"CBTICK", CreateCBTICK},     {"CBARCH", CreateCBTICK},   {"CBKB", CreateCBKB},
        {"CBEQHIST", CreateCBEQHIST}, {"CBTRANS", CreateCBTRANS},
    };
    for (const Table& t : tables) {
        if (!t.create((FolderWithSeparator(g_szTableDir) + t.name).c_str())) {
            error = std::string("cannot create the table ") + t.name;
            return false;
        }
    }
    SetTreeFilePath();
    const std::string tree = qv::os::ResolvePath(g_szTreeFilePath).string();
    if (!qv::os::FileExists(tree) && !qv::data::ReplaceFileContents(tree, {})) {
        error = "cannot write " + tree;
        return false;
    }
    if (!qv::os::FileExists(CSettingsFile::FilePath())) {
        SetNewSettingsDefaults(g_SystemSettings);
        if (!g_SettingsFile().Write()) {
            error = "cannot write " + CSettingsFile::FilePath();
            return false;
        }
    }
    return true;
}
