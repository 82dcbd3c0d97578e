// The body editor's language definition "C": editing switches, font, the characters that make
// up operators and keywords, the coloured blocks, the colour groups and the keywords. It lives
// in the private INI file of the working folder; what the file lacks keeps its default.
#pragma once

#include <QColor>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <filesystem>
#include <string>
#include <vector>

class QFont;

struct TemplateColorGroup
{
    std::string strName; // also the name of its own section
    std::string strDisplayName;
    bool bConfigurable = true;
    QColor crForeground {0, 0, 0};
    bool bForeAutomatic = true;
    QColor crBackground {255, 255, 255};
    bool bBackAutomatic = true;
};

struct TemplateTag
{
    std::string strColorGroup;
    std::string strBegin;
    std::string strEnd;
    std::string strEscape;
    bool bMultiLine = false;
};

struct TemplateKeyword
{
    std::string strWord;
    std::string strGroup;
};

class CTemplateLanguage
{
public:
    CTemplateLanguage();

    // Reads the definition from `file` over the defaults; a missing file or key keeps them.
    void Read(const std::filesystem::path& file);
    // Writes every key of the definition to `file`; false when the file cannot be written.
    bool Write(const std::filesystem::path& file) const;

    const TemplateColorGroup* FindGroup(const std::string& name) const;
    // The font the body shows in.
    QFont Font() const;

    int nTabSize = 4;
    bool bAutoIndent = false;
    bool bShowWhitespace = false;
    // Read and written back; the body control has nothing it could switch.
    bool bVirtualWhitespace = false;
    bool bReplaceTabs = false;
    bool bMatchCase = true;

    std::string strFaceName;
    int nFontSize = 10;
    bool bItalic = false;
    bool bBold = false;

    std::string strOperators;
    std::string strDelimiters;
    std::string strKWStartChars;
    std::string strKWMiddleChars;
    std::string strKWEndChars;

    std::vector<TemplateTag> tags;
    std::vector<TemplateColorGroup> groups;
    std::vector<TemplateKeyword> keywords;
};

// Colours a body by a language definition: blocks (a block left open at a line end carries on
// in the next line when it may run over lines), keywords, numbers and operators.
class CTemplateHighlighter : public QSyntaxHighlighter
{
public:
    CTemplateHighlighter(QTextDocument* document, const CTemplateLanguage& language);

    // The format of a colour group; an unknown group gives the plain format.
    QTextCharFormat GroupFormat(const std::string& name) const;

protected:
    void highlightBlock(const QString& text) override;

private:
    // The end of the block that started before `from`, or -1 when the line ends first.
    int FindTagEnd(const QString& text, int from, const TemplateTag& tag) const;
    bool IsKeyword(const QString& word, std::string& group) const;

    const CTemplateLanguage& m_language;
};
