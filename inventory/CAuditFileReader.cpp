/*
 * Parses an audit file held in memory as one byte string, with a cursor that moves through it.
 * Each section read first seeks to its offset from the header, which also clears the ended flag,
 * then pulls values one after another from there. The header has to be read before the sections,
 * since until then its offsets are 0 and the sections look absent. A bad value raises the ended
 * flag, and later reads then yield empty text until the next successful seek. The two free
 * functions at the end interpret value texts as numbers and drive types.
 */
#include "CAuditFileReader.h"

#include "AuditTexts.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

bool CAuditFileReader::Open(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end of the file sets other stream flags, so bad() picks out a real read error.
    // The members are replaced only after this test, so a failed Open leaves the previous contents
    // in place.
    if (in.bad())
        return false;
    OpenBytes(std::move(bytes));
    return true;
}

void CAuditFileReader::OpenBytes(std::string bytes)
{
    m_bytes = std::move(bytes);
    m_pos = 0;
    m_ended = false;
    m_header = {};
}

bool CAuditFileReader::ReadInt(int32_t& value)
{
    value = 0;
    // m_pos never passes the size, so the subtraction cannot wrap. With 10 bytes and the cursor at
    // 8, 2 bytes remain, fewer than 4: the read fails, value stays 0 and the cursor does not move.
    if (m_ended || m_bytes.size() - m_pos < sizeof value) {
        m_ended = true;
        return false;
    }
    // Copied rather than read through a cast pointer, because texts of any length put the integers
    // at unaligned positions.
    std::memcpy(&value, m_bytes.data() + m_pos, sizeof value);
    m_pos += sizeof value;
    return true;
}

void CAuditFileReader::ReadAuditHeader()
{
    m_header = {};
    // A file of 8 bytes fills the first two offsets and leaves the other eight at 0.
    const size_t n = std::min(m_bytes.size(), sizeof m_header);
    std::memcpy(&m_header, m_bytes.data(), n);
    m_pos = n;
}

// The first test also turns away 0 and negative offsets, so the cast in the second sees no
// negative number. In a file of 41 bytes 39 is refused, 40 accepted and 41 refused. A refusal
// leaves the cursor and the ended flag as they were.
bool CAuditFileReader::SeekSection(int32_t offset)
{
    // The header is no section: an offset into it is as damaged as one past the end.
    if (offset < static_cast<int32_t>(sizeof(AUDIT_FILE_HEADER))
        || static_cast<size_t>(offset) >= m_bytes.size())
        return false;
    m_pos = static_cast<size_t>(offset);
    m_ended = false;
    return true;
}

std::string CAuditFileReader::ReadAuditString()
{
    int32_t length = 0, tag = 0;
    if (!ReadInt(length) || !ReadInt(tag))
        return {};
    // Without a usable length there is no telling where the next value begins, so the section ends
    // here.
    if (length < 0) {
        m_ended = true;
        return {};
    }
    size_t n = static_cast<size_t>(length);
    // Compared with the bytes left rather than by adding to m_pos, so a huge length cannot
    // overflow the sum.
    if (n > m_bytes.size() - m_pos) {
        n = m_bytes.size() - m_pos;
        m_ended = true;
    }
    std::string text = m_bytes.substr(m_pos, n);
    m_pos += n;
    // The text is cut at its first zero byte after the cursor has moved by the full length. A
    // length of 6 holding "abc", a zero and two more bytes gives "abc", yet the next value is read
    // 6 bytes on.
    const size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    return text;
}

std::string CAuditFileReader::ReadTaggedAuditString(int32_t& expectedTag)
{
    int32_t length = 0, tag = 0;
    // The order matters: a negative length must be caught before the cast to size_t. A wrong tag
    // leaves the cursor behind the 8 prefix bytes and does not raise the ended flag, so callers
    // have to look at expectedTag. An empty text alone proves nothing, since a matching value may
    // have length 0.
    if (!ReadInt(length) || !ReadInt(tag) || tag != expectedTag || length < 0
        || static_cast<size_t>(length) > m_bytes.size() - m_pos) {
        expectedTag = -1;
        return {};
    }
    std::string text = m_bytes.substr(m_pos, static_cast<size_t>(length));
    m_pos += static_cast<size_t>(length);
    const size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    return text;
}

std::string CAuditFileReader::ReadLastAuditDate()
{
    return SeekSection(m_header.offsets[kAuditDate]) ? ReadAuditString() : std::string();
}

void CAuditFileReader::ReadUserSection(std::string& userName, std::string& userNumber)
{
    userName = SeekSection(m_header.offsets[kAuditUserName]) ? ReadAuditString() : std::string();
    userNumber
        = SeekSection(m_header.offsets[kAuditUserNumber]) ? ReadAuditString() : std::string();
}

namespace {

// When the section is absent the array keeps what it held. A section cut short still gives 1, with
// the values after the cut empty.
template<size_t N>
int ReadValues(CAuditFileReader& reader, bool present, std::array<std::string, N>& values)
{
    if (!present)
        return 0;
    for (std::string& value : values)
        value = reader.ReadAuditString();
    return 1;
}

} // namespace

int CAuditFileReader::ReadSystemSection(std::array<std::string, kSystemValues>& values)
{
    // The seek runs while the arguments are evaluated, so the cursor stands at the section before
    // ReadValues starts.
    return ReadValues(*this, SeekSection(m_header.offsets[kAuditSystem]), values);
}

int CAuditFileReader::ReadMemorySection(std::array<std::string, kMemoryValues>& values)
{
    return ReadValues(*this, SeekSection(m_header.offsets[kAuditMemory]), values);
}

int CAuditFileReader::ReadNetworkSection(std::array<std::string, kNetworkValues>& values)
{
    return ReadValues(*this, SeekSection(m_header.offsets[kAuditNetwork]), values);
}

int CAuditFileReader::ReadDriveSection(std::vector<AuditDriveRecord>& drives)
{
    drives.clear();
    if (!SeekSection(m_header.offsets[kAuditDrives]))
        return -1;
    for (;;) {
        // Set afresh for each record, because a failed read overwrites it with -1.
        int32_t tag = kDriveTag;
        AuditDriveRecord drive;
        drive.values[0] = ReadTaggedAuditString(tag);
        // Only the first value of a record has its tag checked; another tag there, or damage, ends
        // the list. Every value takes at least its 8 prefix bytes, so the loop runs out of file in
        // the end.
        if (tag != kDriveTag)
            break;
        for (int n = 1; n < kDriveValues; ++n)
            drive.values[n] = ReadAuditString();
        // A record cut short by the end of the file or a damaged value is not kept.
        if (m_ended)
            break;
        if (IsSizedDriveType(drive.Value(3)))
            DrivePercentages(AuditNumber(drive.Value(7)), AuditNumber(drive.Value(9)),
                             drive.strUsedPercent, drive.strFreePercent);
        drives.push_back(std::move(drive));
    }
    return static_cast<int>(drives.size());
}

// Here every value of a record must carry the tag, unlike in the drive section. An offset of 0
// returns before the list is cleared, so the caller's old entries stay; an offset outside the file
// empties it.
int CAuditFileReader::ReadSoftwareList(int32_t offset, int32_t tag,
                                       std::vector<AuditSoftwareRecord>& list)
{
    if (offset == 0)
        return 0;
    list.clear();
    if (!SeekSection(offset))
        return 0; // outside the file: as absent as an offset of 0
    for (;;) {
        AuditSoftwareRecord record;
        int32_t expected = tag;
        for (std::string& value : record) {
            value = ReadTaggedAuditString(expected);
            if (expected != tag)
                return 1; // the list ends here; a record cut short is dropped
        }
        list.push_back(std::move(record));
    }
}

void CAuditFileReader::ReadAll(AuditData& data)
{
    // Must come first, as the offsets used below come from it. The sections after it seek on their
    // own and do not depend on each other's order.
    ReadAuditHeader();
    data.strLastAudit = ReadLastAuditDate();
    ReadUserSection(data.strUserName, data.strUserNumber);
    data.bSystem = ReadSystemSection(data.system);
    data.bMemory = ReadMemorySection(data.memory);
    data.nDrives = ReadDriveSection(data.drives);
    data.bNetwork = ReadNetworkSection(data.network);
    data.bExecutables
        = ReadSoftwareList(m_header.offsets[kAuditExecutables], kExecutableTag, data.executables);
    data.bDlls = ReadSoftwareList(m_header.offsets[kAuditDlls], kDllTag, data.dlls);
}

// Reading stops at the first character that is no digit, so "12,345" gives 12.
int64_t AuditNumber(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // Tested before multiplying. With value 922337203685477580 a digit of 7 still fits and
        // gives INT64_MAX exactly, while 8 saturates.
        if (value > (INT64_MAX - digit) / 10)
            return negative ? INT64_MIN : INT64_MAX; // saturates instead of wrapping
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

bool IsSizedDriveType(const std::string& type)
{
    const auto equals = [&type](const char* word) {
        // Equal lengths are needed before the loop, which indexes word by the positions of type.
        // The words passed in must be lower case, since only type is folded.
        if (type.size() != std::strlen(word))
            return false;
        for (size_t i = 0; i < type.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(type[i])) != word[i])
                return false;
        return true;
    };
    return equals("fixed") || equals("remote");
}
