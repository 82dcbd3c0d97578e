// Private INI files as Windows programs use them: sections and keys compared ignoring case,
// values trimmed, defaults for what is missing, values read into 260-character buffers.
// Texts are the file's bytes (Windows-1252); the file is found ignoring case.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::os {

// The buffer size the programs read values with (260 bytes including the terminating zero).
inline constexpr size_t kIniValueBuffer = 260;

class IniFile
{
public:
    // Reads the file; a missing file is an empty one. Fails (false) only on a read error.
    bool Load(const std::filesystem::path& path);
    // Writes every line back, changed ones included, replacing the file whole (readers never
    // meet half of it); false when the file cannot be written.
    bool Save() const;
    bool Save(const std::filesystem::path& path) const;

    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    void Set(std::string_view section, std::string_view key, std::string_view value);
    void RemoveKey(std::string_view section, std::string_view key);
    void RemoveSection(std::string_view section);

    std::vector<std::string> Sections() const;
    std::vector<std::string> Keys(std::string_view section) const;

    const std::filesystem::path& path() const { return m_path; }

private:
    struct Line
    {
        std::string text; // as read, without the line end
        std::string section; // the section it belongs to (for a header: its own name)
        bool header = false;
        std::string key; // empty when the line is no key line
        std::string value;
    };
    // Index of the header line of a section, or -1.
    long FindHeader(std::string_view section) const;
    long FindKey(std::string_view section, std::string_view key) const;

    std::filesystem::path m_path;
    std::vector<Line> m_lines;
    std::string m_eol = "\r\n";
};

// The Windows calls over IniFile. A value longer than size - 1 bytes is cut.
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue,
                                    const std::filesystem::path& file,
                                    size_t size = kIniValueBuffer);
// The leading decimal number of the value (an optional sign, then digits); the default when the
// key is missing; 0 when the value does not start with a number.
int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         const std::filesystem::path& file);
// Sets a key; a missing value removes the key, a missing key removes the whole section. The
// change is made under the file's lock on what the file holds at that moment.
bool WritePrivateProfileString(std::string_view section, std::optional<std::string_view> key,
                               std::optional<std::string_view> value,
                               const std::filesystem::path& file);

} // namespace qv::os
