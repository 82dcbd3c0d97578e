// qvtool audit: the sections of audit files as the viewer's pages show them.
#include "AuditTexts.h"
#include "CAuditFileReader.h"
#include "Commands.h"
#include "Cp1252.h"

#include <cstdio>
#include <map>

namespace {

// Texts of the file are Windows-1252; the terminal takes UTF-8.
std::string Out(const std::string& bytes)
{
    // Conversion happens only on output; sorting and comparing elsewhere work on the file's own
    // bytes.
    return qv::os::FromCp1252(bytes).toStdString();
}

// Takes the value as the file holds it and converts it here, so callers must not pass it through
// Out first.
void Field(const char* label, const std::string& value)
{
    std::printf("  %s: %s\n", label, Out(value).c_str());
}

void PrintSystem(const AuditData& d)
{
    struct Group
    {
        const char* title;
        // The numbers count from 1, while the system array starts at 0.
        std::vector<std::pair<const char*, int>> fields; // label, value number
    };
    // Titles and labels are printed without conversion, so they have to stay valid UTF-8. A new
    // entry needs a number that exists in the system array.
    static const Group groups[] = {
        {"User", {{"Reg. User", 1}, {"Reg. Company", 2}, {"User Name", 3}, {"Computer Name", 4}}},
        {"Operating System", {{"Name", 5}, {"Version", 6}, {"Build Number", 7}}},
        {"Processor", {{"Type", 8}, {"Speed", 9}, {"Number of", 10}}},
        {"Drive Information", {{"Removable", 11}, {"Fixed", 12}, {"CD-ROM", 13}, {"Network", 14}}},
        {"Time Information", {{"Time Zone", 15}, {"GMT Offset", 16}, {"Audit Run Time", 17}}},
        {"Video Settings", {{"Resolution", 18}, {"Color", 19}, {"Font Size", 20}}},
    };
    std::printf("\nSystem Information\n");
    for (const Group& group : groups) {
        std::printf(" %s\n", group.title);
        // "Reg. User" with number 1 reads system[0], and "Audit Run Time" with number 17 reads
        // system[16].
        for (const auto& [label, n] : group.fields)
            Field(label, d.system[n - 1]);
    }
}

void PrintMemory(const AuditData& d)
{
    std::printf("\nMemory Information\n  \tTotal\tAvailable\tUsed %%\tAvailable %%\n");
    const char* rows[] = {"Physical", "Virtual", "Page File"};
    for (int r = 0; r < 3; ++r) {
        // The values lie in pairs, total before available: row 0 reads entries 0 and 1, and row 2,
        // the page file, reads 4 and 5.
        const int64_t total = AuditNumber(d.memory[2 * r]);
        const int64_t available = AuditNumber(d.memory[2 * r + 1]);
        // Both are filled by MemoryPercentages through its parameters.
        std::string used, free;
        MemoryPercentages(total, available, used, free);
        std::printf("  %s\t%s\t%s\t%s\t%s\n", rows[r], FormatMegabytes(total).c_str(),
                    FormatMegabytes(available).c_str(), used.c_str(), free.c_str());
    }
}

void PrintDrives(const AuditData& d)
{
    std::printf("\nDrive Information\n  Drive\tLabel\tType\tTotal Size\tUsed %%\tFree %%\n");
    // The first pass prints one table row per drive. A total size that is empty stays blank
    // instead of going through FormatAuditSize.
    for (const AuditDriveRecord& drive : d.drives)
        std::printf("  %s\t%s\t%s\t%s\t%s\t%s\n", Out(drive.Value(1)).c_str(),
                    Out(drive.Value(2)).c_str(), Out(drive.Value(3)).c_str(),
                    drive.Value(7).empty() ? "" : FormatAuditSize(drive.Value(7)).c_str(),
                    drive.strUsedPercent.c_str(), drive.strFreePercent.c_str());
    // A second pass over the same drives, so that the whole table stands before the details.
    for (const AuditDriveRecord& drive : d.drives) {
        std::printf(" Drive Detail\n");
        Field("Drive Letter", drive.Value(1));
        Field("Label", drive.Value(2));
        Field("Type", drive.Value(3));
        Field("Serial Number", drive.Value(4));
        Field("File System", drive.Value(5));
        // Sizes are formatted only for a drive type that has them and when the total is not the
        // reader's error text; otherwise the stored text is shown as it is.
        const bool sized
            = IsSizedDriveType(drive.Value(3)) && drive.Value(7) != kIncorrectReportText;
        // The decision is made once from the type and value 7, and applies to used and free,
        // values 8 and 9, too.
        const auto size
            = [&](int n) { return sized ? FormatAuditSize(drive.Value(n)) : drive.Value(n); };
        Field("Total Size", size(7));
        Field("Total Used", size(8));
        Field("Total Free", size(9));
        Field("Total Folders", drive.Value(10));
        Field("Total Files", drive.Value(11));
    }
}

void PrintSoftware(const char* root, const std::vector<AuditSoftwareRecord>& list)
{
    // The tree: folders by exact text, files by name under them.
    std::map<std::string, std::multimap<std::string, const AuditSoftwareRecord*>> folders;
    // The maps keep pointers into the list, which must stay unchanged until printing is done. A
    // multimap keeps files of the same name in one folder as separate lines.
    for (const AuditSoftwareRecord& record : list)
        folders[record[1]].emplace(record[0], &record);
    std::printf(" %s\n", root);
    // Folders come out in byte order of their stored text, so upper case sorts before lower case
    // and "Zip" before "apps".
    for (const auto& [folder, files] : folders) {
        std::printf("  %s\n", Out(folder).c_str());
        for (const auto& [name, record] : files)
            std::printf("    %s\t%s\t%s\t%s\t%s\n", Out(name).c_str(), Out((*record)[4]).c_str(),
                        Out((*record)[3]).c_str(), Out((*record)[2]).c_str(),
                        Out((*record)[7]).c_str());
    }
}

} // namespace

// Prints each file in turn. An unreadable one is reported on stderr and skipped, and the result is
// then 1 even if the others were printed.
int AuditFiles(const Args& args)
{
    if (args.empty())
        return Usage("audit FILE...");
    int code = 0;
    for (const std::string& file : args) {
        CAuditFileReader reader;
        if (!reader.Open(file)) {
            std::fprintf(stderr, "qvtool audit: cannot read %s\n", file.c_str());
            code = 1;
            continue;
        }
        // Created anew for each file, so sections of one audit cannot show up under the next.
        AuditData d;
        reader.ReadAll(d);
        std::printf("%s\n", file.c_str());
        Field("Current User", d.strUserName);
        Field("User Number", d.strUserNumber);
        Field("Last Audit Date/Time", d.strLastAudit);
        if (d.bSystem)
            PrintSystem(d);
        if (d.bMemory)
            PrintMemory(d);
        // Tests for zero or more, so an audit with a drive count of 0 still gets the section's
        // headings, while a negative count leaves the section out.
        if (d.nDrives >= 0)
            PrintDrives(d);
        if (d.bNetwork) {
            std::printf("\nNetwork Information\n");
            Field("Host Name", d.network[0]);
            Field("IP Address", d.network[1]);
        }
        // The heading appears once if either list is present; each list then depends on its own
        // flag.
        if (d.bExecutables || d.bDlls) {
            std::printf("\nSoftware Information\n");
            if (d.bExecutables)
                PrintSoftware("Executables", d.executables);
            if (d.bDlls)
                PrintSoftware("Dlls", d.dlls);
        }
        std::printf("\n");
    }
    return code;
}
