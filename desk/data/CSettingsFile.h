// ISHDR.FLE, the file that holds nothing but the settings block, read and written whole.
#pragma once

#include "SystemSettings.h"

#include <string>

class CSettingsFile
{
public:
    CSettingsFile() = default;
    virtual ~CSettingsFile() = default;
    CSettingsFile(const CSettingsFile&) = delete;
    CSettingsFile& operator=(const CSettingsFile&) = delete;

    // Reads ISHDR.FLE of the data directory into g_SystemSettings: 1 when read, 0 with the block
    // unchanged when the file cannot be opened or read. A short file fills only its length.
    int Read();
    // Writes g_SystemSettings whole to ISHDR.FLE: 1 when written, 0 when not. The block goes to
    // a temporary file first and replaces the old file in one rename, so no reader ever meets
    // a half-written block and a failed write leaves the old file as it was.
    int Write();

    // The host path of ISHDR.FLE in the data directory (found whatever its case).
    static std::string FilePath();
};

// The program's one settings-file object, built on first use.
CSettingsFile& g_SettingsFile();
