/*
 * Turns a record kind and key into a memo file's name, then its host path, then a yes or no on its
 * existence. An empty string from one step means "no file" to the next. Cleaning the stored editor
 * text is separate and touches no file.
 */
#include "MemoFiles.h"

#include "CDeskHelpers.h"
#include "DeskPaths.h"
#include "Paths.h"

namespace {

constexpr size_t kMemoBaseLength = 8;

const char* MemoExtension(int kind)
{
    switch (kind) {
    case kMemoTicket:
        return ".TCK";
    case kMemoUser:
        return ".USR";
    case kMemoLocation:
        return ".LOC";
    case kMemoTechnician:
        return ".TEC";
    default:
        return nullptr;
    }
}

bool IsAsciiAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

std::string MakeMemoFileName(int kind, std::string_view key)
{
    const char* extension = MemoExtension(kind);
    if (key.empty() || !extension)
        return {};
    // Characters other than ASCII letters and digits are skipped before counting: "A-1234567890"
    // for a ticket gives "A1234567.TCK".
    std::string name;
    for (char c : key)
        if (IsAsciiAlnum(c) && name.size() < kMemoBaseLength)
            name += c;
    return name + extension;
}

std::string MemoFolder()
{
    return HostDataPath("MEMOS");
}

std::string MemoFilePath(int kind, std::string_view key)
{
    const std::string name = MakeMemoFileName(kind, key);
    if (name.empty() || !CheckStoredFileName(name))
        return {};
    return HostDataPath("MEMOS\\" + name);
}

std::string ProfileMemoEditor(std::string_view stored)
{
    std::string editor(stored);
    // The marks go before the trimming, so blanks inside them are trimmed too: "% vi %" becomes
    // "vi".
    std::erase(editor, '%');
    const size_t first = editor.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    editor = editor.substr(first, editor.find_last_not_of(' ') - first + 1);
    if (qv::os::EqualsIgnoreCase(editor, "notepad")
        || qv::os::EqualsIgnoreCase(editor, "notepad.exe"))
        return {};
    return editor;
}

int CDeskHelpers::MemoExists(int kind, std::string_view key)
{
    const std::string path = MemoFilePath(kind, key);
    return !path.empty() && qv::os::FileExists(path) ? 1 : 0;
}
