/*
 * Converts attachment texts between the stored form with "<1>", the form shown in rows and the
 * real path. Either prefix is swapped for another while the rest of the path is carried over; a
 * text with no known prefix passes through unchanged, which is how files outside the folder keep
 * their full path.
 */
#include "CAttachIcon.h"
#include "DeskPaths.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::string_view kStoredPrefix = "<1>";
constexpr std::string_view kShownPrefix = "<Quorvane Attachment's Directory>";

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Paths from the file chooser carry the host's slashes, stored ones backslashes; both name the
// same folder, so separators compare equal and letters ignore case.
bool SamePathPrefix(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        const char a = text[i], b = prefix[i];
        if (IsSeparator(a) && IsSeparator(b))
            continue;
        // std::tolower is defined only for unsigned char values and EOF, hence the casts for
        // accented letters.
        if (std::tolower(static_cast<unsigned char>(a))
            != std::tolower(static_cast<unsigned char>(b)))
            return false;
    }
    return true;
}

std::string StoredSeparators(std::string_view rest)
{
    std::string out(rest);
    std::replace(out.begin(), out.end(), '/', '\\');
    return out;
}

std::string RealPath(std::string_view rest)
{
    std::string path = "Attach\\";
    PrefixDataFolder(path);
    return path + std::string(rest);
}

} // namespace

std::string CAttachIcon::ToAttachmentToken(std::string_view text)
{
    if (text.empty())
        return {};
    if (text.substr(0, kStoredPrefix.size()) == kStoredPrefix)
        return std::string(kShownPrefix) + std::string(text.substr(kStoredPrefix.size()));
    std::string folder = "ATTACH";
    PrefixDataFolder(folder);
    folder += '\\';
    // Without a data directory no path is shortened. With the folder C:\Q\ATTACH\, the path
    // "c:/q/attach/a/b.pdf" matches and ends in "a\b.pdf" after the shown prefix.
    if (g_szDataDir[0] != '\0' && SamePathPrefix(text, folder))
        return std::string(kShownPrefix) + StoredSeparators(text.substr(folder.size()));
    return std::string(text);
}

std::string CAttachIcon::FromAttachmentToken(std::string_view text, int mode)
{
    if (text.empty())
        return {};
    if (text.substr(0, kStoredPrefix.size()) == kStoredPrefix)
        return RealPath(text.substr(kStoredPrefix.size()));
    if (SamePathPrefix(text, kShownPrefix)) {
        const std::string_view rest = text.substr(kShownPrefix.size());
        // Mode 0 makes "<1>a.pdf" from the shown form of a.pdf. A text already stored returned
        // above only as a real path, whatever the mode.
        return mode == 1 ? RealPath(rest) : std::string(kStoredPrefix) + std::string(rest);
    }
    return std::string(text);
}
