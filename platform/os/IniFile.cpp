/*
 * Keeps an INI file as a list of its lines, comments and blanks included, so that a change touches
 * only the lines concerned and Save() writes the others back with their text unchanged. Load()
 * splits the file and marks each line with its section, key and value; the lookups and edits then
 * scan that list from the top. The free functions at the end load the file anew on each call, and
 * the writing one holds a lock from before the load until after the save.
 */
#include "IniFile.h"

#include "Paths.h"
#include "SharedFile.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace qv::os {

namespace {

std::string Trim(std::string_view s)
{
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos)
        return {};
    size_t e = s.find_last_not_of(" \t");
    return std::string(s.substr(b, e - b + 1));
}

} // namespace

bool IniFile::Load(const fs::path& path)
{
    m_lines.clear();
    m_path = path;
    // m_path takes the spelling found on disk, so Save() replaces that file instead of adding a
    // second one that differs only in case.
    if (auto existing = FindExisting(path))
        m_path = *existing;
    std::error_code ec;
    if (!fs::exists(m_path, ec))
        return true;
    std::ifstream in(m_path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    // A single CRLF anywhere keeps the CRLF default, so a file with mixed line ends is saved with
    // CRLF throughout.
    if (text.find("\r\n") == std::string::npos && text.find('\n') != std::string::npos)
        m_eol = "\n";
    std::string section;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string raw
            = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text.size() : end + 1;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        Line line {raw, section, false, {}, {}};
        std::string t = Trim(raw);
        if (!t.empty() && t.front() == '[') {
            // Without a closing bracket the rest of the line is the name: "[Mail" gives "Mail".
            // Text after the bracket stays in the line but not in the name.
            size_t close = t.find(']');
            section = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            line.section = section;
            line.header = true;
        } else if (!t.empty() && t.front() != ';') {
            // The first '=' splits, so "a=b=c" has key "a" and value "b=c". A line without '='
            // keeps an empty key: lookups pass it by, but Save() still writes it.
            size_t eq = t.find('=');
            if (eq != std::string::npos) {
                line.key = Trim(t.substr(0, eq));
                line.value = Trim(t.substr(eq + 1));
            }
        }
        m_lines.push_back(std::move(line));
    }
    return true;
}

bool IniFile::Save() const
{
    return Save(m_path);
}

bool IniFile::Save(const fs::path& path) const
{
    std::string text;
    for (const auto& line : m_lines)
        text += line.text + m_eol;
    return ReplaceFileAtomically(path, text);
}

long IniFile::FindHeader(std::string_view section) const
{
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].header && EqualsIgnoreCase(m_lines[i].section, section))
            return static_cast<long>(i);
    }
    return -1;
}

// Goes by each line's own section name and not by the header's position, so keys under a repeated
// header are found too. The first match wins.
long IniFile::FindKey(std::string_view section, std::string_view key) const
{
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line& l = m_lines[i];
        if (!l.header && !l.key.empty() && EqualsIgnoreCase(l.section, section)
            && EqualsIgnoreCase(l.key, key))
            return static_cast<long>(i);
    }
    return -1;
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const
{
    long i = FindKey(section, key);
    if (i < 0)
        return std::nullopt;
    // Works on a copy: the stored value keeps its quotes, and a lone quote character is left as it
    // is.
    std::string value = m_lines[static_cast<size_t>(i)].value;
    // Windows drops one pair of enclosing quotes.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
        && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value)
{
    if (long i = FindKey(section, key); i >= 0) {
        // The key keeps the spelling the file gave it.
        Line& l = m_lines[static_cast<size_t>(i)];
        // The line is built anew, so blanks that stood before the key or around the '=' are gone
        // afterwards.
        l.text = l.key + "=" + std::string(value);
        l.value = Trim(value);
        return;
    }
    std::string text = std::string(key) + "=" + std::string(value);
    Line line {text, std::string(section), false, std::string(key), Trim(value)};
    long header = FindHeader(section);
    if (header < 0) {
        m_lines.push_back(
            Line {"[" + std::string(section) + "]", std::string(section), true, {}, {}});
        m_lines.push_back(std::move(line));
        return;
    }
    // After the last non-blank line of the section.
    size_t at = static_cast<size_t>(header) + 1;
    for (size_t i = at; i < m_lines.size() && !m_lines[i].header; ++i) {
        if (!Trim(m_lines[i].text).empty())
            at = i + 1;
    }
    line.section = m_lines[static_cast<size_t>(header)].section;
    m_lines.insert(m_lines.begin() + static_cast<long>(at), std::move(line));
}

void IniFile::RemoveKey(std::string_view section, std::string_view key)
{
    // Repeats until no match is left; after removing just the first of two equal keys, Get() would
    // return the second.
    while (true) {
        long i = FindKey(section, key);
        if (i < 0)
            return;
        m_lines.erase(m_lines.begin() + i);
    }
}

void IniFile::RemoveSection(std::string_view section)
{
    // Comments and blank lines carry the section's name as well, so they go together with its
    // header and keys.
    std::erase_if(m_lines, [&](const Line& l) { return EqualsIgnoreCase(l.section, section); });
}

std::vector<std::string> IniFile::Sections() const
{
    std::vector<std::string> names;
    for (const auto& l : m_lines) {
        if (l.header)
            names.push_back(l.section);
    }
    return names;
}

std::vector<std::string> IniFile::Keys(std::string_view section) const
{
    std::vector<std::string> names;
    for (const auto& l : m_lines) {
        if (!l.header && !l.key.empty() && EqualsIgnoreCase(l.section, section))
            names.push_back(l.key);
    }
    return names;
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, const fs::path& file,
                                    size_t size)
{
    IniFile ini;
    std::string value(defaultValue);
    if (ini.Load(file)) {
        if (auto found = ini.Get(section, key))
            value = *found;
    }
    if (size == 0)
        return {};
    // One byte is counted for the terminating zero: a size of 260 leaves 259 bytes. The default
    // value is cut in the same way.
    if (value.size() > size - 1)
        value.resize(size - 1);
    return value;
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         const fs::path& file)
{
    IniFile ini;
    if (!ini.Load(file))
        return defaultValue;
    auto found = ini.Get(section, key);
    if (!found)
        return defaultValue;
    return static_cast<int>(std::strtol(found->c_str(), nullptr, 10));
}

bool WritePrivateProfileString(std::string_view section, std::optional<std::string_view> key,
                               std::optional<std::string_view> value, const fs::path& file)
{
    // Other programs write the same file: the change goes onto what the file holds now.
    fs::path target = file;
    // Resolved before locking, so that callers who spell the name in different case lock the same
    // path.
    if (auto existing = FindExisting(file))
        target = *existing;
    const FileUpdateLock lock(target);
    IniFile ini;
    // After a failed load the list is empty, and saving it would replace the whole file with this
    // one change.
    if (!lock.IsLocked() || !ini.Load(target))
        return false;
    if (!key)
        ini.RemoveSection(section);
    else if (!value)
        ini.RemoveKey(section, *key);
    else
        ini.Set(section, *key, *value);
    return ini.Save();
}

} // namespace qv::os
