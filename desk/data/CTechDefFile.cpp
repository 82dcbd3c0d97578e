/*
 * Turns an old definition record into the current profile block. Read brings the raw bytes into
 * m_buffer, and ConvertToProfile then moves them by offset: blocks of fixed size, then texts, then
 * the nine arrays. The offsets are plain byte positions, so a change to the layout of TechProfile
 * must be matched here.
 */
#include "CTechDefFile.h"

#include "DataMessages.h"
#include "DeskPaths.h"
#include "Paths.h"
#include "TechProfile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>

namespace {

// A block of bytes copied as it is: old offset, size, profile offset.
struct ByteField
{
    size_t from, size, to;
};

constexpr ByteField kByteFields[] = {
    {3, 1, 3},     {152, 7, 4},    {159, 2, 11},  {161, 3, 13},    {266, 3, 116},
    {273, 3, 119}, {276, 4, 2130}, {282, 9, 122}, {293, 1, 131},   {294, 20, 2110},
    {391, 2, 132}, {395, 8, 136},  {403, 9, 144}, {421, 12, 162},  {433, 8, 174},
    {441, 2, 182}, {543, 1, 284},  {559, 4, 300}, {6128, 1, 1649},
};

// A text copied up to its terminator and never beyond its target: old offset, profile offset,
// the target's size.
struct TextField
{
    size_t from, to, targetSize;
};

constexpr size_t kOldPrograms = 1280, kOldArrays = 2086, kOldMenus = 5430;
constexpr size_t kOldPrintTemplates = 6389, kOldMailTemplates = 6467;

std::vector<TextField> TextFields()
{
    std::vector<TextField> fields = {
        {164, 11273, 255},  {443, 184, 100},    {544, 285, 11},    {5626, 11528, 255},
        {5826, 12363, 255}, {6028, 11783, 255}, {6129, 1650, 416},
    };
    for (size_t k = 0; k < 5; ++k)
        fields.push_back({821 + 51 * k, 304 + 51 * k, 51});
    // Each 280-byte target group is 255 bytes of program text followed by 25 of menu text. With k
    // = 1 they come from 1380 and 5441 and go to 9643 and 9898.
    for (size_t k = 0; k < 6; ++k) {
        fields.push_back({kOldPrograms + 100 * k, 9363 + 280 * k, 255});
        fields.push_back({kOldMenus + 11 * k, 9618 + 280 * k, 25});
    }
    constexpr size_t kPrintTargets[] = {559, 684, 809, 934, 1059, 1184};
    for (size_t k = 0; k < 6; ++k)
        fields.push_back({kOldPrintTemplates + 13 * k, kPrintTargets[k], 25});
    for (size_t k = 0; k < 5; ++k)
        fields.push_back({kOldMailTemplates + 13 * k, 1309 + 25 * k, 25});
    return fields;
}

} // namespace

int CTechDefFile::Read(const std::string& techId)
{
    // Sized and zeroed before the name is checked, so a failure still leaves a full record of
    // zeros for ConvertToProfile.
    m_buffer.assign(kRecordSize, 0);
    const std::string name = "QV" + techId + ".DEF";
    if (!CheckStoredFileName(name))
        return 0;
    const std::string path = HostDataPath(name);
    const auto found = qv::os::FindExisting(path);
    std::ifstream file;
    if (found)
        file.open(*found, std::ios::binary);
    if (!file.is_open()) {
        DataMessageBox("Could not open " + path, qv::data::kBoxError);
        return 0;
    }
    file.read(m_buffer.data(), static_cast<std::streamsize>(kRecordSize));
    return 1;
}

void CTechDefFile::ConvertToProfile(TechProfile& profile) const
{
    std::memset(&profile, 0, sizeof profile);
    profile.cFormat = 8;
    // False only before the first Read, while the buffer is still empty; the profile then gets
    // just its format and marker.
    if (m_buffer.size() == kRecordSize) {
        auto* block = reinterpret_cast<char*>(&profile);
        for (const ByteField& f : kByteFields)
            std::memcpy(block + f.to, m_buffer.data() + f.from, f.size);
        for (const TextField& f : TextFields()) {
            const char* text = m_buffer.data() + f.from;
            // The first bound keeps the search inside the record; the second spares the target's
            // last byte, so a 25-byte target takes at most 24 characters. No terminator is copied:
            // the zeros from memset end the text, so the clearing must come first.
            const size_t length = std::min(strnlen(text, kRecordSize - f.from), f.targetSize - 1);
            std::memcpy(block + f.to, text, length);
        }
        // Each of the nine arrays is followed by six bytes that stay behind.
        for (size_t k = 0; k < 9; ++k)
            std::memcpy(profile.aawCarried2134[k], m_buffer.data() + kOldArrays + 134 * k, 128);
    }
    // Bytes 1 and 2 are zero from the clearing; these two are cleared by the conversion too.
    profile.abZero1534[1559 - 1534] = 0;
    profile.abZero1534[1580 - 1534] = 0;
    profile.nValidMarker = -1;
}

int TechIdFromDefFileName(std::string_view fileName, std::string& techId)
{
    if (fileName.size() < 2 || std::toupper(static_cast<unsigned char>(fileName[0])) != 'Q'
        || std::toupper(static_cast<unsigned char>(fileName[1])) != 'V')
        return 0;
    std::string_view id = fileName.substr(2);
    // Without a dot, find returns npos and the minimum is 28. The name qv12.def gives 12, and
    // QV.DEF gives an empty id with result 1.
    id = id.substr(0, std::min(id.find('.'), static_cast<size_t>(28)));
    techId = id;
    return 1;
}
