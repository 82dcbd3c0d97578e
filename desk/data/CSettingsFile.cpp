/*
 * Copies the settings block between g_SystemSettings and its file as raw bytes, so the block's
 * layout in memory is also its layout on disk.
 */
#include "CSettingsFile.h"

#include "DeskPaths.h"
#include "FileIo.h"
#include "Paths.h"

#include <cstring>
#include <fcntl.h>

using qv::data::FileDescriptor;

std::string CSettingsFile::FilePath()
{
    return qv::os::ResolvePath(FolderWithSeparator(g_szDataDir) + "ISHDR.FLE").string();
}

int CSettingsFile::Read()
{
    FileDescriptor file(::open(FilePath().c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return 0;
    static SystemSettings buffer; // too large for the stack; only the UI thread reads
    const long got = qv::data::ReadAll(file.get(), reinterpret_cast<char*>(&buffer), sizeof buffer);
    if (got < 0)
        return 0;
    // The copy waits until the read has succeeded, so an error midway leaves g_SystemSettings
    // whole. With got at 0 nothing changes, yet the result is still 1.
    std::memcpy(&g_SystemSettings, &buffer, static_cast<size_t>(got));
    return 1;
}

int CSettingsFile::Write()
{
    const std::string_view block(reinterpret_cast<const char*>(&g_SystemSettings),
                                 sizeof g_SystemSettings);
    return qv::data::ReplaceFileContents(FilePath(), block) ? 1 : 0;
}

CSettingsFile& g_SettingsFile()
{
    static CSettingsFile file;
    return file;
}
