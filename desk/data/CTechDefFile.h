// The old per-technician definition file QV<id>.DEF, one fixed record of 7,393 bytes, read once
// to give the technician a profile when the profile table is first created.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TechProfile;

class CTechDefFile
{
public:
    static constexpr size_t kRecordSize = 7393;

    virtual ~CTechDefFile() = default;

    // Reads QV<techId>.DEF of the data directory; 1, or 0 after "Could not open %s" with the
    // buffer cleared. A shorter file leaves the rest zero.
    int Read(const std::string& techId);
    // Clears the block and fills it from the definition.
    void ConvertToProfile(TechProfile& profile) const;

    const std::vector<char>& Buffer() const { return m_buffer; }

private:
    std::vector<char> m_buffer;
};

// 1 with the technician id of a definition file name ("QV" in any case, then the id up to the
// first "."), at most 28 characters; 0 for other names.
int TechIdFromDefFileName(std::string_view fileName, std::string& techId);
