// One edit of the settings block by a dialog. The edit starts from ISHDR.FLE as it is now; Cancel
// puts the block in memory back as it was; a commit writes only the bytes this edit changed over
// what the file holds at that moment, so a change another program made meanwhile is kept.
#pragma once

#include "SystemSettings.h"

#include <memory>

class CSettingsEdit
{
public:
    // Reads ISHDR.FLE into g_SystemSettings (a file that cannot be read leaves the block as it
    // is) and keeps a copy of the block as the edit's start.
    CSettingsEdit();
    ~CSettingsEdit();
    CSettingsEdit(const CSettingsEdit&) = delete;
    CSettingsEdit& operator=(const CSettingsEdit&) = delete;

    // g_SystemSettings back to the edit's start.
    void Restore();
    // Under the file's lock: reads ISHDR.FLE again, puts into it every byte in which
    // g_SystemSettings differs from the start, replaces the file in one rename and asks every
    // technician's program to read it again. g_SystemSettings then holds what was written and
    // becomes the new start. False, after "Unable to save the settings to %s.", when the file
    // cannot be locked, read or written; the file is then as it was.
    bool Commit();

    const SystemSettings& Start() const { return *m_start; }

private:
    std::unique_ptr<SystemSettings> m_start;
};
