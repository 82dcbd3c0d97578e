/*
 * Reads the start of a view file for its name, description and number, and passes requests for
 * standard views on to an installed writer. WriteStandardViews does nothing until
 * SetStandardViewWriter has been given a writer.
 */
#include "ViewFileHeader.h"

#include "DataMessages.h"
#include "DeskPaths.h"
#include "Paths.h"

#include <cstring>
#include <fstream>
#include <utility>

namespace {

constexpr size_t kHeaderSize = 1153;
constexpr uint8_t kCurrentFormat = 8;
constexpr size_t kFormatAt = 1, kNameAt = 3, kDescriptionAt = 34, kNumberAt = 105;

} // namespace

int ReadViewFileHeader(const std::string& fileName, char (&name)[31], char (&description)[71],
                       int32_t& number)
{
    const std::string stored = FolderWithSeparator(g_szDataDir) + "VIEWS\\" + fileName;
    const auto found = qv::os::FindExisting(qv::os::HostPath(stored));
    std::ifstream file;
    if (found)
        file.open(*found, std::ios::binary);
    if (!file.is_open()) {
        DataMessageBox("Could not open " + stored, qv::data::kBoxError);
        return 0;
    }
    // Zeroed so that an empty file leaves the format byte at 0, which fails the check below.
    char header[kHeaderSize] = {};
    file.read(header, kHeaderSize);
    if (static_cast<uint8_t>(header[kFormatAt]) != kCurrentFormat)
        return 0;
    std::memcpy(name, header + kNameAt, sizeof name);
    name[sizeof name - 1] = '\0';
    std::memcpy(description, header + kDescriptionAt, sizeof description);
    description[sizeof description - 1] = '\0';
    // Offset 105 is not aligned for an int32_t, so the bytes are copied instead of read through a
    // cast pointer.
    std::memcpy(&number, header + kNumberAt, sizeof number);
    return 1;
}

namespace {

StandardViewWriter& InstalledWriter()
{
    static StandardViewWriter writer = nullptr;
    return writer;
}

} // namespace

StandardViewWriter SetStandardViewWriter(StandardViewWriter writer)
{
    // The caller gets the previous writer back and can reinstall it later.
    return std::exchange(InstalledWriter(), writer);
}

void WriteStandardViews(const std::string& prefix)
{
    if (InstalledWriter())
        InstalledWriter()(prefix);
}
