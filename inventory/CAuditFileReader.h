// The audit file (.aci) the audit collector writes for one user's PC: a header of section
// offsets, then sections of length-and-tag prefixed values. The reader holds the whole file and
// never looks outside it; a damaged value ends its section, an offset outside the file makes
// the section absent.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#pragma pack(push, 1)
struct AUDIT_FILE_HEADER
{
    int32_t offsets[10]; // absolute offsets of the sections; 0 marks a section absent
};
#pragma pack(pop)
static_assert(sizeof(AUDIT_FILE_HEADER) == 40);

// Section indexes of the header.
enum AuditSection : int {
    kAuditDate = 0,
    kAuditUserName = 1,
    kAuditUserNumber = 2,
    kAuditSystem = 3,
    kAuditMemory = 4,
    kAuditDrives = 5,
    kAuditNetwork = 6,
    kAuditExecutables = 7,
    kAuditDlls = 8,
};

// Tags the lists carry.
inline constexpr int32_t kDriveTag = 40;
inline constexpr int32_t kExecutableTag = 60;
inline constexpr int32_t kDllTag = 70;

inline constexpr int kSystemValues = 20;
inline constexpr int kMemoryValues = 6;
inline constexpr int kNetworkValues = 2;
inline constexpr int kDriveValues = 11;
inline constexpr int kSoftwareValues = 8;

// The collector's text for a drive size it could not get.
inline constexpr char kIncorrectReportText[] = "Incorrect report from Windows";

struct AuditDriveRecord
{
    std::array<std::string, kDriveValues> values; // value n is values[n - 1]
    // For the list: the used and free percentages of "Fixed" and "Remote" drives, else empty.
    std::string strUsedPercent;
    std::string strFreePercent;

    const std::string& Value(int n) const { return values[n - 1]; }
};

using AuditSoftwareRecord = std::array<std::string, kSoftwareValues>;

// Everything one audit file gives the pages.
struct AuditData
{
    std::string strLastAudit;
    std::string strUserName;
    std::string strUserNumber;
    int bSystem = 0;
    std::array<std::string, kSystemValues> system;
    int bMemory = 0;
    std::array<std::string, kMemoryValues> memory;
    int nDrives = -1; // -1: no drive section
    std::vector<AuditDriveRecord> drives; // every record of the file, however many
    int bNetwork = 0;
    std::array<std::string, kNetworkValues> network;
    int bExecutables = 0;
    std::vector<AuditSoftwareRecord> executables;
    int bDlls = 0;
    std::vector<AuditSoftwareRecord> dlls;
};

class CAuditFileReader
{
public:
    // Reads the whole file; false when it cannot be opened or read.
    bool Open(const std::filesystem::path& file);
    // Takes the bytes of a file already read.
    void OpenBytes(std::string bytes);

    // Seeks to 0 and reads the header; a file shorter than the header gives offsets of 0 for
    // what is missing.
    void ReadAuditHeader();
    // One value at the current position, its tag not looked at. A value cut by the end of the
    // file gives the bytes there are; a negative length gives an empty text. Either marks the
    // reader as ended, so the rest of the section reads empty.
    std::string ReadAuditString();
    // Reads length and tag; the text when the tag is the expected one, else the expected tag
    // becomes -1, nothing more is read and the text is empty. A damaged value also gives -1.
    std::string ReadTaggedAuditString(int32_t& expectedTag);

    // The last audit date and time (offset 0), as the search list reads it.
    std::string ReadLastAuditDate();
    void ReadUserSection(std::string& userName, std::string& userNumber);
    int ReadSystemSection(std::array<std::string, kSystemValues>& values);
    int ReadMemorySection(std::array<std::string, kMemoryValues>& values);
    int ReadNetworkSection(std::array<std::string, kNetworkValues>& values);
    // -1 without a drive section, else the number of complete drive records.
    int ReadDriveSection(std::vector<AuditDriveRecord>& drives);
    // 0 without the section; otherwise the list is emptied, filled with the complete records
    // and 1 is given.
    int ReadSoftwareList(int32_t offset, int32_t tag, std::vector<AuditSoftwareRecord>& list);

    // Every section of the file into `data`.
    void ReadAll(AuditData& data);

    const AUDIT_FILE_HEADER& Header() const { return m_header; }

private:
    // Moves to a section's offset; false for 0 or an offset outside the file.
    bool SeekSection(int32_t offset);
    bool ReadInt(int32_t& value);

    std::string m_bytes;
    size_t m_pos = 0;
    bool m_ended = false; // a damaged or cut value ended the section being read
    AUDIT_FILE_HEADER m_header {};
};

// The decimal byte count of a value as the viewer takes it: leading blanks, a sign and digits;
// 0 when it starts otherwise (as "Incorrect report from Windows" does).
int64_t AuditNumber(const std::string& text);
// True for the drive types whose sizes count: "Fixed" and "Remote", in any letter case.
bool IsSizedDriveType(const std::string& type);
