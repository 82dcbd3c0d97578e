#include "CSettingsFile.h"
#include "Commands.h"
#include "DeskPaths.h"
#include "Paths.h"
#include "TableSchemas.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

bool IsTableFile(const fs::path& file)
{
    std::string ext = file.extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".dbf" || ext == ".mdx" || ext == ".dbt";
}

} // namespace

// qvtool create-data DIR: a new data directory with every record table, empty, and the settings
// block with its defaults. A folder that holds tables already is left alone, and a settings
// block already there is kept, so no data is ever replaced.
int CreateData(const Args& args)
{
    if (args.size() != 1)
        return Usage("create-data DIR");
    const fs::path dir = args[0];
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        std::fprintf(stderr, "qvtool: cannot create the folder %s\n", args[0].c_str());
        return 1;
    }
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (IsTableFile(entry.path())) {
            std::fprintf(stderr, "qvtool: %s already holds tables (%s); nothing was created\n",
                         args[0].c_str(), entry.path().filename().c_str());
            return 1;
        }
    }
    if (!SetDataFolders(args[0]))
        return 1;
    UseConsoleMessages();

    struct Table
    {
        const char* name;
        int (*create)(const char* path);
    };
    const Table tables[] = {
        {"CBVEND", CreateCBVEND},     {"CBEQUP", CreateCBEQUP},   {"CBCMPNT", CreateCBCMPNT},
        {"CBLOC", CreateCBLOC},       {"CBTECH", CreateCBTECH},   {"CBUSER", CreateCBUSER},
        {"CBTICK", CreateCBTICK},     {"CBARCH", CreateCBTICK},   {"CBKB", CreateCBKB},
        {"CBEQHIST", CreateCBEQHIST}, {"CBTRANS", CreateCBTRANS},
    };
    for (const Table& t : tables) {
        if (!t.create((FolderWithSeparator(g_szTableDir) + t.name).c_str()))
            return 1;
    }
    if (!qv::os::FileExists(CSettingsFile::FilePath())) {
        SetNewSettingsDefaults(g_SystemSettings);
        if (!g_SettingsFile().Write()) {
            std::fprintf(stderr, "qvtool: cannot write %s\n", CSettingsFile::FilePath().c_str());
            return 1;
        }
    }
    std::printf("data directory created: %s\n", args[0].c_str());
    return 0;
}
