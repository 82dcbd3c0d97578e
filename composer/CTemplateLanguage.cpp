/*
 * Loads and saves the editor's language definition as an INI file and colours text by it. The
 * constructor sets defaults, Read lays a file over them and Write puts the result back. The
 * highlighter keeps a reference to the definition and looks up tags, keywords and groups in it as
 * Qt hands it one line after another. What passes from line to line is the block state, which is
 * the index of a tag still open or -1. Text is held as code page 1252 bytes and turned into
 * QString only where Qt needs it.
 */
#include "CTemplateLanguage.h"

#include "Cp1252.h"
#include "IniFile.h"
#include "Paths.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

#include <cstdio>

namespace {

// The fallback serves only a missing key. Text that is present but does not start with a number
// counts as 0, so "yes" reads as off.
bool IsSwitch(const std::optional<std::string>& value, bool fallback)
{
    if (!value)
        return fallback;
    return std::atoi(value->c_str()) != 0;
}

int Number(const std::optional<std::string>& value, int fallback)
{
    return value ? std::atoi(value->c_str()) : fallback;
}

std::string Text(const std::optional<std::string>& value, const std::string& fallback = {})
{
    return value ? *value : fallback;
}

// Returns false and leaves `colour` alone unless three numbers are found, so callers can preset a
// default. Parts out of range are clamped: "300,-5,10" gives 255,0,10.
bool ReadColour(const std::optional<std::string>& value, QColor& colour)
{
    int r = 0, g = 0, b = 0;
    if (!value || std::sscanf(value->c_str(), "%d,%d,%d", &r, &g, &b) != 3)
        return false;
    colour = QColor(qBound(0, r, 255), qBound(0, g, 255), qBound(0, b, 255));
    return true;
}

// Writes the same "r,g,b" form that ReadColour parses, so colours survive saving and loading.
std::string ColourText(const QColor& colour)
{
    return std::to_string(colour.red()) + "," + std::to_string(colour.green()) + ","
        + std::to_string(colour.blue());
}

const char* Switch(bool on)
{
    return on ? "1" : "0";
}

TemplateColorGroup BuiltInGroup(const char* name, bool configurable)
{
    TemplateColorGroup group;
    group.strName = name;
    group.strDisplayName = name;
    group.bConfigurable = configurable;
    return group;
}

} // namespace

CTemplateLanguage::CTemplateLanguage()
{
    const QFont fixed(QStringLiteral("Courier"), 10);
    strFaceName = qv::os::ToCp1252(fixed.family());
    nFontSize = 10;
    // The highlighter asks for "Number" and "Operator" by name, so these groups have to exist even
    // without a file. Their colours start as automatic, which shows them as plain text until a
    // file sets some.
    groups = {BuiltInGroup("Text", true), BuiltInGroup("Text Selection", true),
              BuiltInGroup("Number", false), BuiltInGroup("Operator", false)};
}

void CTemplateLanguage::Read(const std::filesystem::path& file)
{
    qv::os::IniFile ini;
    if (!ini.Load(file))
        return;

    strOperators = Text(ini.Get("Parser", "Operators"));
    strDelimiters = Text(ini.Get("Parser", "Delimiters"));
    strKWStartChars = Text(ini.Get("Parser", "KWStartChars"));
    strKWMiddleChars = Text(ini.Get("Parser", "KWMiddleChars"));
    strKWEndChars = Text(ini.Get("Parser", "KWEndChars"));
    // Tags and keywords are rebuilt from the file, while `groups` is not cleared, so that the
    // built-in groups remain.
    tags.clear();
    // Without NumTags no Tag section is read, however many the file has. Sections count from 1, so
    // tags[0] comes from Tag1.
    const int numTags = Number(ini.Get("Parser", "NumTags"), 0);
    for (int n = 1; n <= numTags; ++n) {
        const std::string section = "Tag" + std::to_string(n);
        TemplateTag tag;
        tag.strColorGroup = Text(ini.Get(section, "ColorGroup"));
        tag.strBegin = Text(ini.Get(section, "BeginTag"));
        tag.strEnd = Text(ini.Get(section, "EndTag"));
        tag.strEscape = Text(ini.Get(section, "EscapeChar"));
        tag.bMultiLine = IsSwitch(ini.Get(section, "MultiLine"), false);
        tags.push_back(tag);
    }

    nTabSize = Number(ini.Get("Editor", "TabSize"), nTabSize);
    bAutoIndent = IsSwitch(ini.Get("Editor", "AutoIndent"), bAutoIndent);
    bShowWhitespace = IsSwitch(ini.Get("Editor", "ShowWhitespace"), bShowWhitespace);
    bVirtualWhitespace = IsSwitch(ini.Get("Editor", "VirtualWhitespace"), bVirtualWhitespace);
    bReplaceTabs = IsSwitch(ini.Get("Editor", "ReplaceTabs"), bReplaceTabs);
    bMatchCase = IsSwitch(ini.Get("Editor", "MatchCase"), bMatchCase);

    strFaceName = Text(ini.Get("Font", "FaceName"), strFaceName).substr(0, 31);
    nFontSize = Number(ini.Get("Font", "Size"), nFontSize);
    bItalic = IsSwitch(ini.Get("Font", "Italic"), bItalic);
    bBold = IsSwitch(ini.Get("Font", "Bold"), bBold);

    const int numGroups = Number(ini.Get("ColorGroups", "NumGroups"), 0);
    for (int n = 1; n <= numGroups; ++n) {
        const std::string name = Text(ini.Get("ColorGroups", "Group" + std::to_string(n)));
        if (name.empty())
            continue;
        TemplateColorGroup group;
        group.strName = name;
        group.strDisplayName = Text(ini.Get(name, "DisplayName"), name);
        group.bConfigurable = IsSwitch(ini.Get(name, "Configurable"), true);
        // A readable colour switches automatic off unless the file says otherwise.
        // Foreground=255,0,0 alone gives red text; with ForeColorAutomatic=1 beside it the red is
        // stored but not used.
        const bool foreGiven = ReadColour(ini.Get(name, "Foreground"), group.crForeground);
        group.bForeAutomatic = IsSwitch(ini.Get(name, "ForeColorAutomatic"), !foreGiven);
        const bool backGiven = ReadColour(ini.Get(name, "Background"), group.crBackground);
        group.bBackAutomatic = IsSwitch(ini.Get(name, "BackColorAutomatic"), !backGiven);
        // A group of the file takes the place of a built-in one of the same name.
        bool replaced = false;
        for (TemplateColorGroup& existing : groups)
            if (qv::os::EqualsIgnoreCase(existing.strName, name)) {
                // The whole record is replaced in its old position, not merged key by key. This
                // also keeps names unique, without regard to case, when the file lists a group
                // twice.
                existing = group;
                replaced = true;
            }
        if (!replaced)
            groups.push_back(group);
    }

    // Keywords come after the groups because an entry whose group FindGroup does not know is
    // dropped. The key is the word and its value the group name.
    keywords.clear();
    for (const std::string& word : ini.Keys("Keywords")) {
        const std::string group = Text(ini.Get("Keywords", word));
        if (word.empty() || group.empty() || !FindGroup(group))
            continue;
        keywords.push_back({word, group});
    }
}

bool CTemplateLanguage::Write(const std::filesystem::path& file) const
{
    qv::os::IniFile ini;
    // The file is loaded first so that the values are set on top of its present content; when
    // loading fails nothing is saved.
    if (!ini.Load(file))
        return false;
    ini.Set("Parser", "Operators", strOperators);
    ini.Set("Parser", "Delimiters", strDelimiters);
    ini.Set("Parser", "KWStartChars", strKWStartChars);
    ini.Set("Parser", "KWMiddleChars", strKWMiddleChars);
    ini.Set("Parser", "KWEndChars", strKWEndChars);
    // Read goes by this count, so a higher-numbered Tag section left from a longer list is
    // ignored.
    ini.Set("Parser", "NumTags", std::to_string(tags.size()));
    for (size_t n = 0; n < tags.size(); ++n) {
        const std::string section = "Tag" + std::to_string(n + 1);
        ini.Set(section, "ColorGroup", tags[n].strColorGroup);
        ini.Set(section, "BeginTag", tags[n].strBegin);
        ini.Set(section, "EndTag", tags[n].strEnd);
        ini.Set(section, "EscapeChar", tags[n].strEscape);
        ini.Set(section, "MultiLine", Switch(tags[n].bMultiLine));
    }
    ini.Set("Editor", "TabSize", std::to_string(nTabSize));
    ini.Set("Editor", "AutoIndent", Switch(bAutoIndent));
    ini.Set("Editor", "ShowWhitespace", Switch(bShowWhitespace));
    ini.Set("Editor", "VirtualWhitespace", Switch(bVirtualWhitespace));
    ini.Set("Editor", "ReplaceTabs", Switch(bReplaceTabs));
    ini.Set("Editor", "MatchCase", Switch(bMatchCase));
    ini.Set("Font", "FaceName", strFaceName.substr(0, 31));
    ini.Set("Font", "Size", std::to_string(nFontSize));
    ini.Set("Font", "Italic", Switch(bItalic));
    ini.Set("Font", "Bold", Switch(bBold));
    ini.Set("ColorGroups", "NumGroups", std::to_string(groups.size()));
    for (size_t n = 0; n < groups.size(); ++n) {
        const TemplateColorGroup& group = groups[n];
        ini.Set("ColorGroups", "Group" + std::to_string(n + 1), group.strName);
        ini.Set(group.strName, "DisplayName", group.strDisplayName);
        ini.Set(group.strName, "Configurable", Switch(group.bConfigurable));
        ini.Set(group.strName, "Foreground", ColourText(group.crForeground));
        ini.Set(group.strName, "ForeColorAutomatic", Switch(group.bForeAutomatic));
        ini.Set(group.strName, "Background", ColourText(group.crBackground));
        ini.Set(group.strName, "BackColorAutomatic", Switch(group.bBackAutomatic));
    }
    for (const TemplateKeyword& keyword : keywords)
        ini.Set("Keywords", keyword.strWord, keyword.strGroup);
    return ini.Save();
}

// Returns the first match without regard to case, or null. The pointer goes into `groups` and is
// valid only until that vector changes.
const TemplateColorGroup* CTemplateLanguage::FindGroup(const std::string& name) const
{
    for (const TemplateColorGroup& group : groups)
        if (qv::os::EqualsIgnoreCase(group.strName, name))
            return &group;
    return nullptr;
}

QFont CTemplateLanguage::Font() const
{
    // A size of 0 or less, which is also what unreadable text gives, falls back to 10 points.
    QFont font(qv::os::FromCp1252(strFaceName), nFontSize > 0 ? nFontSize : 10);
    // Steers Qt to a typewriter-style face when the named one is not installed.
    font.setStyleHint(QFont::TypeWriter);
    font.setItalic(bItalic);
    font.setBold(bBold);
    return font;
}

// Only a reference is kept, so the language must outlive the highlighter. Changes to it show once
// the text is highlighted again.
CTemplateHighlighter::CTemplateHighlighter(QTextDocument* document,
                                           const CTemplateLanguage& language)
    : QSyntaxHighlighter(document), m_language(language)
{ }

QTextCharFormat CTemplateHighlighter::GroupFormat(const std::string& name) const
{
    QTextCharFormat format;
    const TemplateColorGroup* group = m_language.FindGroup(name);
    if (!group)
        return format;
    // An automatic colour is left unset in the format, so the editor's own colour shows through.
    if (!group->bForeAutomatic)
        format.setForeground(group->crForeground);
    if (!group->bBackAutomatic)
        format.setBackground(group->crBackground);
    return format;
}

int CTemplateHighlighter::FindTagEnd(const QString& text, int from, const TemplateTag& tag) const
{
    const QString end = qv::os::FromCp1252(tag.strEnd);
    const QString escape = qv::os::FromCp1252(tag.strEscape);
    // A tag without an end mark runs to the end of the line.
    if (end.isEmpty())
        return -1;
    for (int i = from; i < text.size(); ++i) {
        // The escape is tested before the end mark; together with the loop's own step the jump
        // passes the escape and one more character.
        if (!escape.isEmpty() && text.mid(i, escape.size()) == escape) {
            i += escape.size(); // the escaped character never closes the block
            continue;
        }
        if (text.mid(i, end.size()) == end)
            return i + end.size();
    }
    return -1;
}

// Compares whole words, with case as bMatchCase says. `group` is set only when a word matches.
bool CTemplateHighlighter::IsKeyword(const QString& word, std::string& group) const
{
    const Qt::CaseSensitivity cs = m_language.bMatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (const TemplateKeyword& keyword : m_language.keywords)
        if (word.compare(qv::os::FromCp1252(keyword.strWord), cs) == 0) {
            group = keyword.strGroup;
            return true;
        }
    return false;
}

void CTemplateHighlighter::highlightBlock(const QString& text)
{
    const QString operators = qv::os::FromCp1252(m_language.strOperators);
    const QString delimiters = qv::os::FromCp1252(m_language.strDelimiters);
    const QString kwStart = qv::os::FromCp1252(m_language.strKWStartChars);
    const std::vector<TemplateTag>& tags = m_language.tags;
    // The state stays stored with the text block between runs, so it must be cleared first;
    // otherwise a line whose block has since been closed would still count as open.
    setCurrentBlockState(-1);

    int i = 0;
    // A block that runs over from the line before.
    const int open = previousBlockState();
    // The state is -1 for the first line, and a stored index may be past the end if the tag list
    // has become shorter, so both bounds are checked.
    if (open >= 0 && open < static_cast<int>(tags.size())) {
        const int end = FindTagEnd(text, 0, tags[open]);
        const int stop = end < 0 ? static_cast<int>(text.size()) : end;
        setFormat(0, stop, GroupFormat(tags[open].strColorGroup));
        if (end < 0) {
            // Passing the same index on carries the block through any number of lines until its
            // end mark turns up.
            setCurrentBlockState(open);
            return;
        }
        i = stop;
    }

    while (i < text.size()) {
        bool inTag = false;
        for (size_t t = 0; t < tags.size() && !inTag; ++t) {
            const QString begin = qv::os::FromCp1252(tags[t].strBegin);
            // An empty begin mark would match at every position, so such a tag is skipped. Among
            // several that match, the first in the list wins.
            if (begin.isEmpty() || text.mid(i, begin.size()) != begin)
                continue;
            inTag = true;
            // The search starts behind the begin mark, so a quote that both opens and closes is
            // not taken for its own end. In x "ab" 12 the block starts at 2, ends before 6 and
            // four characters are coloured.
            const int end = FindTagEnd(text, i + begin.size(), tags[t]);
            const int stop = end < 0 ? static_cast<int>(text.size()) : end;
            setFormat(i, stop - i, GroupFormat(tags[t].strColorGroup));
            // A single-line tag left open is coloured to the line end but leaves the state at -1,
            // so the next line starts plain.
            if (end < 0 && tags[t].bMultiLine)
                setCurrentBlockState(static_cast<int>(t));
            i = stop;
        }
        if (inTag)
            continue;
        const QChar c = text[i];
        // Operators are tested before digits and words, so a character listed as one cannot start
        // either. With + as operator, 12+ab gives a number, an operator and a word.
        if (operators.contains(c)) {
            setFormat(i, 1, GroupFormat("Operator"));
            ++i;
        } else if (c.isDigit()) {
            int end = i;
            while (end < text.size() && text[end].isDigit())
                ++end;
            setFormat(i, end - i, GroupFormat("Number"));
            i = end;
        } else if (kwStart.isEmpty() ? c.isLetter() : kwStart.contains(c)) {
            // The first character is taken without a test, so the scan moves on even if it is also
            // a delimiter.
            int end = i + 1;
            while (end < text.size() && !text[end].isSpace() && !delimiters.contains(text[end])
                   && !operators.contains(text[end]))
                ++end;
            std::string group;
            if (IsKeyword(text.mid(i, end - i), group))
                setFormat(i, end - i, GroupFormat(group));
            // The whole word is passed over even when it is no keyword, so the digits in ab12 are
            // not coloured as a number.
            i = end;
        } else {
            ++i;
        }
    }
}
