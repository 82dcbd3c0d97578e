// The demo's PC audit: the default audit configuration and an audit file of two demo users, as
// the audit collector writes them, in the data directory's QVAUDIT folder.
#include "DemoDirectory.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

namespace {

// Builds an audit file in memory: ten 4-byte section offsets, zero until set, then the data of the
// sections. Section notes the current size as the offset, so it must be called before the Values
// that belong to it.
class AuditFileBuilder
{
public:
    AuditFileBuilder() : m_bytes(40, '\0') { }
    AuditFileBuilder& Section(int index)
    {
        // Writes into the header and appends nothing, so the index must lie between 0 and 9.
        // Called first, Section(0) stores 40.
        const auto offset = static_cast<int32_t>(m_bytes.size());
        std::memcpy(m_bytes.data() + 4 * index, &offset, 4);
        return *this;
    }
    AuditFileBuilder& Values(std::initializer_list<const char*> texts, int32_t tag = 0)
    {
        // Each text is stored as its length without the terminator, the tag, then its bytes: "C:"
        // with tag 40 takes 4 + 4 + 2 = 10 bytes. An empty text with tag 0 gives the same eight
        // zero bytes as End, so only its position tells them apart.
        for (const char* text : texts) {
            Int(static_cast<int32_t>(std::strlen(text)));
            Int(tag);
            m_bytes += text;
        }
        return *this;
    }
    // The tag that ends a list.
    AuditFileBuilder& End() { return Int(0).Int(0); }
    const std::string& Bytes() const { return m_bytes; }

private:
    AuditFileBuilder& Int(int32_t value)
    {
        char raw[4];
        // Copies the bytes in the machine's own order, which is low byte first on x86.
        std::memcpy(raw, &value, 4);
        m_bytes.append(raw, 4);
        return *this;
    }
    std::string m_bytes;
};

// The number serves twice, as the text of section 2 and as the file name, such as 000001.aci.
struct DemoAudit
{
    const char* number;
    const char* name;
    const char* computer;
    const char* ip;
};
const DemoAudit kAudits[] = {
    {"000001", "Ann Baker", "HQ-ANN", "10.0.1.21"},
    {"000002", "Carl Smith", "HQ-CARL", "10.0.1.22"},
};

std::string AuditOf(const DemoAudit& a)
{
    AuditFileBuilder b;
    // The 16-character date takes 24 bytes with its length and tag, so section 1 starts at 40 + 24
    // = 64. "Ann Baker" takes 17 more, which puts section 2 at 81.
    b.Section(0).Values({"12/01/2026 09:12"});
    b.Section(1).Values({a.name});
    b.Section(2).Values({a.number});
    // Twenty untagged texts with no end mark: a value is known by its position alone, so one left
    // out would shift all that follow.
    b.Section(3).Values({a.name,
                         "Demo Company",
                         a.name,
                         a.computer,
                         "Windows 10 Pro",
                         "10.0",
                         "19045",
                         "Intel Core i5-8500",
                         "3000 MHz",
                         "6",
                         "1",
                         "1",
                         "1",
                         "1",
                         "Eastern Standard Time",
                         "-0500",
                         "12/01/2026 09:12",
                         "1920 x 1080",
                         "32 bit",
                         "Normal"});
    // Sizes go in as decimal text; 8589934592 would not fit the 32-bit Int.
    b.Section(4).Values({"8589934592", "3221225472", "140737488224256", "140737355448320",
                         "9663676416", "4294967296"});
    // Each drive is its letter under tag 40 followed by exactly ten untagged texts, empty ones
    // included. For C: the first number is the sum of the next two: 171798691840 + 83607244800 =
    // 255405936640.
    b.Section(5)
        .Values({"A:"}, 40)
        .Values({"", "Removable", "", "", "", "0", "0", "0", "0", "0"})
        .Values({"C:"}, 40)
        .Values({"SYSTEM", "Fixed", "5A3C-19F2", "NTFS", "", "255405936640", "171798691840",
                 "83607244800", "23817", "186402"})
        .Values({"D:"}, 40)
        .Values({"", "CD-ROM", "", "", "", "0", "0", "0", "0", "0"})
        .Values({"H:"}, 40)
        .Values({"HOME", "Remote", "9C11-0A7E", "NTFS", "", "Incorrect report from Windows", "0",
                 "0", "0", "0"})
        .End();
    b.Section(6).Values({a.computer, a.ip});
    // Each program is eight texts, all tagged 60. The tag stands on the empty ones too, which
    // keeps them distinct from the end mark.
    b.Section(7)
        .Values({"WINWORD.EXE", "C:\\Program Files\\Microsoft Office\\root\\Office16", "16.0.17328",
                 "11/14/2026", "1624960", "", "",
                 "C:\\Program Files\\Microsoft Office\\root\\Office16"},
                60)
        .Values({"EXCEL.EXE", "C:\\Program Files\\Microsoft Office\\root\\Office16", "16.0.17328",
                 "11/14/2026", "2088320", "", "",
                 "C:\\Program Files\\Microsoft Office\\root\\Office16"},
                60)
        .Values({"notepad.exe", "C:\\Windows\\System32", "10.0.19041", "12/07/2019", "201216", "",
                 "", "C:\\Windows\\System32"},
                60)
        .End();
    // Same eight-text shape as section 7, under tag 70.
    b.Section(8)
        .Values({"kernel32.dll", "C:\\Windows\\System32", "10.0.19041", "10/12/2026", "770648", "",
                 "", "C:\\Windows\\System32"},
                70)
        .Values({"user32.dll", "C:\\Windows\\System32", "10.0.19041", "10/12/2026", "1629344", "",
                 "", "C:\\Windows\\System32"},
                70)
        .End();
    return b.Bytes();
}

// The last line ends with a line break, so that the setting appended later starts on a line of its
// own.
const char kDefaultConfiguration[] = "[Quorvane Audit Settings]\r\n"
                                     "GetSystem=TRUE\r\n"
                                     "GetMemory=TRUE\r\n"
                                     "GetHarddrive=TRUE\r\n"
                                     "GetNetwork=TRUE\r\n"
                                     "GetSoftware=TRUE\r\n"
                                     "RunMonday=TRUE\r\n"
                                     "RunTuesday=FALSE\r\n"
                                     "RunWednesday=FALSE\r\n"
                                     "RunThursday=FALSE\r\n"
                                     "RunFriday=FALSE\r\n"
                                     "RunSaturday=FALSE\r\n"
                                     "RunSunday=FALSE\r\n"
                                     "StackTabs=FALSE\r\n"
                                     "GatherInfo=TRUE\r\n"
                                     "AutoExit=TRUE\r\n"
                                     "Run1TimeADay=TRUE\r\n";

bool Write(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    // Flushing before the test brings out errors still hidden in the buffer. A file that could not
    // be opened also gives false.
    return static_cast<bool>(out.flush());
}

} // namespace

// The QVAUDIT folder must already exist, as opening a file creates no folders. The first failed
// write ends the work and leaves earlier files in place.
bool WriteDemoAudits(const std::string& dir)
{
    // The results folder is the audit folder itself, so the viewer finds what the collector
    // writes.
    std::string configuration = kDefaultConfiguration;
    // Made absolute, so the stored path does not depend on the folder a later program starts in.
    configuration += "ReturnInfoTo=" + (std::filesystem::absolute(dir) / "QVAUDIT").string() + "\r\n";
    if (!Write(dir + "/QVAUDIT/QVAUDIT.INI", configuration))
        return false;
    for (const DemoAudit& a : kAudits)
        if (!Write(dir + "/QVAUDIT/" + a.number + ".aci", AuditOf(a)))
            return false;
    return true;
}
