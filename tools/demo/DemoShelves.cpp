// The demo's shared shelves: a note or two in NOTES, a manual in ATTACH that the first ticket
// refers to, and help requests waiting in the folder the settings block names.
#include "DemoDirectory.h"
#include "SystemSettings.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

bool Write(const fs::path& path, const std::string& bytes)
{
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out.flush());
}

// A request in the fixed layout: date, time and sender in their areas, then the problem text.
std::string Request(const std::string& date, const std::string& time, const std::string& sender,
                    const std::string& body)
{
    std::string bytes(55, '\0');
    bytes.replace(0, date.size(), date);
    bytes.replace(10, time.size(), time);
    bytes.replace(20, sender.size(), sender);
    return bytes + body + std::string(1, '\0');
}

} // namespace

const char kDemoAttachment[] = "<1>Manuals\\Printer guide.txt";

bool WriteDemoShelves(const std::string& dir)
{
    const fs::path root(dir);
    const fs::path requests = root / "HELPREQ";
    std::snprintf(g_SystemSettings.szHelpRequestDir, sizeof g_SystemSettings.szHelpRequestDir,
                  "%s", requests.c_str());
    return Write(root / "NOTES" / "Phone list.NTS",
                 "Help desk          555-0100\r\nFacilities         555-0110\r\n"
                 "Network on call    555-0199\r\n")
        && Write(root / "NOTES" / "Escalation.nts",
                 "1. Try the knowledge base.\r\n2. Call the vendor.\r\n3. Tell the manager.\r\n")
        && Write(root / "ATTACH" / "Manuals" / "Printer guide.txt",
                 "Clearing a paper jam: open tray 2, pull the sheet towards you.\r\n")
        && Write(requests / "REQ0001.HMR",
                 Request("12/01/2026", "09:30 AM", "Ann Baker",
                         "My monitor flickers since this morning."))
        && Write(requests / "REQ0002.HMR",
                 Request("12/02/2026", "02:15 PM", "Carl Smith",
                         "Please install the new label printer driver."));
}
