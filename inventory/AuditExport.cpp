/*
 * Exports chosen values of several users' audits to one text file. ExportAuditFiles finds each
 * file through AuditFilePath, reads it whole and has AuditExportLine turn the bytes into one
 * quoted line. The first failure stops the run, and lines already written remain in the target.
 */
#include "AuditExport.h"

#include "CAuditFileReader.h"
#include "Paths.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

namespace fs = std::filesystem;

fs::path AuditFilePath(const fs::path& auditFolder, const std::string& userNumber)
{
    // Only nine characters go into the name: "1234567890" leads to "123456789.aci".
    const std::string name = userNumber.substr(0, 9) + ".aci";
    if (userNumber.empty() || name.find_first_of("/\\") != std::string::npos
        || userNumber.find("..") != std::string::npos)
        return {};
    const fs::path path = auditFolder / name;
    // Without a match the plain path is returned, and the failure shows when the caller opens it.
    return qv::os::FindExisting(path).value_or(path);
}

namespace {

// Puts the value in quotes and doubles those inside: 5" disk becomes "5"" disk", with the comma
// after it.
void AppendQuoted(std::string& line, const std::string& value, bool comma = true)
{
    line += '"';
    for (char c : value) {
        if (c == '"')
            line += '"';
        line += c;
    }
    line += '"';
    if (comma)
        line += ',';
}

} // namespace

std::string AuditExportLine(const std::string& fileBytes)
{
    CAuditFileReader reader;
    reader.OpenBytes(fileBytes);
    AuditData audit;
    reader.ReadAll(audit);
    std::string line;
    AppendQuoted(line, audit.strUserName);
    if (audit.bSystem) {
        AppendQuoted(line, audit.system[4]); // operating system name
        AppendQuoted(line, audit.system[6]); // build number
    }
    if (audit.bMemory) {
        AppendQuoted(line, audit.memory[0]);
        AppendQuoted(line, audit.memory[1]);
    }
    // A count of zero still writes both values, empty; only a negative count leaves them out.
    if (audit.nDrives >= 0) {
        // The second drive record; an audit with fewer gives empty values.
        static const AuditDriveRecord none;
        const AuditDriveRecord& drive = audit.drives.size() > 1 ? audit.drives[1] : none;
        AppendQuoted(line, drive.Value(7));
        AppendQuoted(line, drive.Value(9));
    }
    if (audit.bNetwork) {
        AppendQuoted(line, audit.network[0]);
        AppendQuoted(line, audit.network[1], false);
    }
    line += "\r\n";
    return line;
}

int ExportAuditFiles(const std::vector<std::string>& userNumbers, const fs::path& auditFolder,
                     const fs::path& target, std::string& message)
{
    message.clear();
    if (userNumbers.empty()) {
        message = kExportNoUsersText;
        return 0;
    }
    const auto cannotWrite = [&] {
        message = "Unable to write " + target.string();
        return 0;
    };
    // Opening with "wb" empties the target before the first audit is read.
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(target.c_str(), "wb"), &std::fclose);
    if (!out)
        return cannotWrite();
    for (const std::string& number : userNumbers) {
        const fs::path file = AuditFilePath(auditFolder, number);
        std::ifstream in(file, std::ios::binary);
        std::string bytes;
        if (in)
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (file.empty() || !in || in.bad()) {
            message = kExportOpenErrorText;
            // release() gives up ownership, so the file is closed once, and a failed close
            // replaces the message.
            return std::fclose(out.release()) == 0 ? 0 : cannotWrite();
        }
        const std::string line = AuditExportLine(bytes);
        // Flushing after each line brings a write error out here instead of at a later line.
        if (std::fwrite(line.data(), 1, line.size(), out.get()) != line.size()
            || std::fflush(out.get()) != 0)
            return cannotWrite();
    }
    return std::fclose(out.release()) == 0 ? 1 : cannotWrite();
}
