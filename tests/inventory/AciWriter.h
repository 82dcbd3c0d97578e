// Writes small audit files the way the audit collector lays them out, so the tests can build
// exactly the sound or damaged file a case needs.
#pragma once

#include "CAuditFileReader.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

class AciWriter
{
public:
    AciWriter() : m_bytes(sizeof(AUDIT_FILE_HEADER), '\0') { }

    // The next values belong to this section of the header.
    AciWriter& Section(int index) { return Offset(index, static_cast<int32_t>(m_bytes.size())); }
    AciWriter& Offset(int index, int32_t offset)
    {
        std::memcpy(m_bytes.data() + 4 * index, &offset, 4);
        return *this;
    }
    AciWriter& Value(const std::string& text, int32_t tag = 0)
    {
        return Raw(static_cast<int32_t>(text.size()), tag, text);
    }
    AciWriter& Values(std::initializer_list<std::string> texts, int32_t tag = 0)
    {
        for (const std::string& text : texts)
            Value(text, tag);
        return *this;
    }
    // A value whose length field says what the test wants, whatever follows.
    AciWriter& Raw(int32_t length, int32_t tag, const std::string& text = {})
    {
        Int(length);
        Int(tag);
        m_bytes += text;
        return *this;
    }
    AciWriter& Int(int32_t value)
    {
        char raw[4];
        std::memcpy(raw, &value, 4);
        m_bytes.append(raw, 4);
        return *this;
    }
    AciWriter& Drive(const std::string& letter, const std::string& type, const std::string& total,
                     const std::string& used, const std::string& freeBytes)
    {
        Value(letter, kDriveTag);
        return Values(
            {"LABEL", type, "1234-ABCD", "NTFS", "x", total, used, freeBytes, "12", "345"});
    }
    AciWriter& Software(const std::string& name, const std::string& folder, int32_t tag)
    {
        return Values({name, folder, "1.0", "2026-01-02", "1024", "a", "b", folder + "\\" + name},
                      tag);
    }
    std::string Bytes() const { return m_bytes; }
    void Truncate(size_t size) { m_bytes.resize(size); }
    void Save(const std::filesystem::path& file) const
    {
        std::ofstream(file, std::ios::binary) << m_bytes;
    }

private:
    std::string m_bytes;
};

// The twenty system values in the collector's order.
inline std::initializer_list<std::string> SystemValues()
{
    static const std::initializer_list<std::string> values
        = {"Reg User",      "Reg Co",    "jdoe", "PC-42", "Debian", "12", "Build 7", "x86_64",
           "2400 MHz",      "4",         "1",    "2",     "1",      "0",  "UTC",     "+0000",
           "20261217 0930", "1920x1080", "16M",  "Normal"};
    return values;
}

// A whole audit of one user: every section, two drives, two executables and one DLL.
inline AciWriter FullAudit(const std::string& name = "Jane Doe",
                           const std::string& number = "000042")
{
    AciWriter w;
    w.Section(kAuditDate).Value("12/17/2026 09:30");
    w.Section(kAuditUserName).Value(name);
    w.Section(kAuditUserNumber).Value(number);
    w.Section(kAuditSystem).Values(SystemValues());
    w.Section(kAuditMemory)
        .Values({"536870912", "134217728", "2147483648", "1073741824", "1048576", "524288"});
    w.Section(kAuditDrives)
        .Drive("A:", "Removable", "1457664", "0", "1457664")
        .Drive("C:", "Fixed", "1000", "750", "250")
        .Raw(4, 99, "");
    w.Section(kAuditNetwork).Values({"pc-42.local", "10.0.0.42"});
    w.Section(kAuditExecutables)
        .Software("a.exe", "C:\\APP", kExecutableTag)
        .Software("b.exe", "C:\\APP", kExecutableTag)
        .Raw(0, 0);
    w.Section(kAuditDlls).Software("c.dll", "C:\\SYS", kDllTag).Raw(0, 0);
    return w;
}
