#include "SettingsEdit.h"

#include "CBSync.h"
#include "CSettingsFile.h"
#include "DataMessages.h"
#include "FileIo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using qv::data::FileDescriptor;

namespace {

// Waits for the write lock of the whole file. The lock is the one every writer of the block
// takes on the file itself; a writer that replaced the file meanwhile leaves us holding the
// old one, so the path is opened again until the locked file is the named one.
bool OpenLocked(const std::string& path, FileDescriptor& file)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        file.Reset(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
        if (file.get() < 0)
            return false;
        struct flock fl = {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        int rc;
        do
            rc = ::fcntl(file.get(), F_OFD_SETLKW, &fl);
        while (rc != 0 && errno == EINTR);
        if (rc != 0)
            return false;
        if (qv::data::IsStillNamed(file.get(), path))
            return true;
    }
    return false;
}

void ReportFailure(const std::string& path)
{
    char text[1024];
    std::snprintf(text, sizeof text, "Unable to save the settings to %s.", path.c_str());
    DataMessageBox(text, qv::data::kBoxError);
}

} // namespace

CSettingsEdit::CSettingsEdit() : m_start(std::make_unique<SystemSettings>())
{
    g_SettingsFile().Read();
    *m_start = g_SystemSettings;
}

CSettingsEdit::~CSettingsEdit() = default;

void CSettingsEdit::Restore()
{
    g_SystemSettings = *m_start;
}

bool CSettingsEdit::Commit()
{
    const std::string path = CSettingsFile::FilePath();
    FileDescriptor file;
    if (!OpenLocked(path, file)) {
        ReportFailure(path);
        return false;
    }
    // A short or new file takes the edit's start for the bytes it lacks.
    auto merged = std::make_unique<SystemSettings>(*m_start);
    if (qv::data::ReadAll(file.get(), reinterpret_cast<char*>(merged.get()), sizeof *merged) < 0) {
        ReportFailure(path);
        return false;
    }
    const auto* start = reinterpret_cast<const unsigned char*>(m_start.get());
    const auto* now = reinterpret_cast<const unsigned char*>(&g_SystemSettings);
    auto* out = reinterpret_cast<unsigned char*>(merged.get());
    for (size_t i = 0; i < sizeof(SystemSettings); ++i)
        if (now[i] != start[i])
            out[i] = now[i];
    const std::string_view bytes(reinterpret_cast<const char*>(merged.get()), sizeof *merged);
    if (!qv::data::ReplaceFileContents(path, bytes)) {
        ReportFailure(path);
        return false;
    }
    file.Close();
    g_SystemSettings = *merged;
    *m_start = *merged;
    g_CBSync().SetHeaderUpdatedForAll();
    return true;
}
