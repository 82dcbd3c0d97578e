/*
 * Turns the text of a template file into an editable body plus head values, and back again.
 * Loading evens out the line ends, rewrites old-format text, turns numeric placeholders into names
 * and then takes the head lines off the front. Saving puts the head lines on first and then turns
 * names back into numbers, so that placeholders in the head values are converted in both
 * directions. The steps work on whole lines, and a tail without a line feed is lost in SplitLines,
 * so the load and save functions end the text with one before anything else runs.
 */
#include "TemplateFile.h"

#include "Cp1252.h"
#include "MessageBox.h"

#include <QChar>
#include <cstdlib>
#include <vector>

namespace {

bool EndsInLineFeed(const std::string& text)
{
    return !text.empty() && text.back() == '\n';
}

// Every line feed gets its carriage return, so that a placeholder never runs on into the next
// line (only a carriage return ends one) and the file keeps its CR LF line ends.
void MakeCrLf(std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        // A pair that is already complete passes through unchanged: "a\nb\r\n" becomes
        // "a\r\nb\r\n". A carriage return standing alone is kept too.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    text.swap(out);
}

// The text cut after every line feed; what follows the last one is not a line.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Each piece keeps its line feed, so joining the pieces gives the text back up to the last
    // one. "a\r\nb" yields only "a\r\n".
    for (size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1)
        lines.push_back(text.substr(start, at + 1 - start));
    return lines;
}

// Letters and digits as the code page classifies them, accented letters included.
bool IsAlphaNumeric(char c)
{
    // The cast keeps bytes above 127 from turning negative before the lookup.
    return QChar(qv::os::Cp1252ToUnicode(static_cast<unsigned char>(c))).isLetterOrNumber();
}

std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

void TrimRight(std::string& text, const char* set)
{
    // When every character is in the set nothing is found, and the whole text is erased.
    const size_t end = text.find_last_not_of(set);
    text.erase(end == std::string::npos ? 0 : end + 1);
}

// The decimal number a placeholder's inner text begins with: leading blanks, a sign, digits;
// 0 without digits. Large numbers saturate, so that they match no code.
long ReadCode(const std::string& inner)
{
    size_t i = inner.find_first_not_of(' ');
    if (i == std::string::npos)
        return 0;
    bool negative = false;
    // A sign with no digits after it still gives 0, because the digit loop checks the end of the
    // text again.
    if (inner[i] == '+' || inner[i] == '-')
        negative = inner[i++] == '-';
    long value = 0;
    // Digits stop counting once the value has reached 100000000, so the largest result is
    // 999999999. That fits a 32-bit integer, which the cast in CodeToPlaceholder relies on. Text
    // after the digits is ignored: " 1001abc" reads as 1001.
    for (; i < inner.size() && inner[i] >= '0' && inner[i] <= '9'; ++i)
        value = value < 100000000 ? value * 10 + (inner[i] - '0') : value;
    return negative ? -value : value;
}

} // namespace

const TEMPLATE_FIELD* FindTemplateField(int32_t code)
{
    // The walk stops at the end entry before comparing it, so a search for 9999 itself gives null.
    for (const TEMPLATE_FIELD* f = g_TemplateFields; f->nCode != kTemplateFieldEnd; ++f)
        if (f->nCode == code)
            return f;
    return nullptr;
}

std::string CodeToPlaceholder(const std::string& inner, bool& keepSigns)
{
    keepSigns = true;
    const long code = ReadCode(inner);
    // Caption codes (the field's code plus 1000) stay as they are, so that opening and saving a
    // template keeps them placeholders.
    if (code > 2000)
        return inner;
    const TEMPLATE_FIELD* field = FindTemplateField(static_cast<int32_t>(code));
    // Text that merely happens to stand between two percent signs comes back untouched when its
    // number has no field.
    if (!field)
        return inner;
    return std::string(1, field->cCategory) + "." + field->szName;
}

std::string PlaceholderToCode(const std::string& inner)
{
    // The form needed is one category character, a dot and the name. Anything else, such as a
    // caption code left numeric on load, is returned as it is.
    if (inner.size() < 2 || inner[1] != '.')
        return inner;
    const char category = inner[0];
    const std::string name = inner.substr(2);
    for (const TEMPLATE_FIELD* f = g_TemplateFields; f->nCode != kTemplateFieldEnd; ++f)
        if (f->cCategory == category && name == f->szName)
            return std::to_string(f->nCode);
    return inner;
}

// Makes one pass from left to right, copying ordinary characters and handing the text between two
// percent signs to the converter for the direction. Converted text goes straight to the output and
// is not scanned again.
void ConvertPlaceholders(std::string& text, int direction)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        // The search ends at a carriage return as well, so the text must have been through
        // MakeCrLf first.
        const size_t close = text.find_first_of("%\r", i + 1);
        if (close == std::string::npos || text[close] == '\r') {
            // A sign without a partner on its line is ordinary text. Only the sign is consumed,
            // and scanning goes on with the character after it.
            out += '%';
            ++i;
            continue;
        }
        const std::string inner = text.substr(i + 1, close - i - 1);
        bool keepSigns = true;
        const std::string converted
            = direction == 0 ? CodeToPlaceholder(inner, keepSigns) : PlaceholderToCode(inner);
        if (keepSigns)
            out += '%' + converted + '%';
        else
            out += converted;
        // Skipping the closing sign keeps it from opening another placeholder: in "%1001% x
        // %1002%" the text " x " is never taken for one.
        i = close + 1;
    }
    text.swap(out);
}

std::string ConvertOldTemplateLine(const std::string& line, int number, bool& drop)
{
    drop = !line.empty() && line[0] == ';';
    if (drop)
        return {};
    std::vector<std::string> tokens;
    size_t start = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        const bool hasNext = i + 1 < line.size();
        const char next = hasNext ? line[i + 1] : '\0';
        bool end = false;
        // A token ends at the last separator before a word or a percent sign, so a run of blanks
        // stays with the word before it and is trimmed below.
        if (hasNext && c != '%' && !IsAlphaNumeric(c) && (IsAlphaNumeric(next) || next == '%'))
            end = true;
        // Cutting both before and after a quote makes each quote a token of its own. Cutting
        // before the carriage return leaves the line end outside the tokens; the caller adds a new
        // one.
        if ((hasNext && (next == '\r' || next == '"')) || c == '"')
            end = true;
        if (end) {
            tokens.push_back(line.substr(start, i + 1 - start));
            start = i + 1;
        }
    }
    for (std::string& token : tokens) {
        for (char& ch : token)
            if (ch == '\r' || ch == '\n')
                ch = ' ';
        TrimRight(token, " ");
    }
    int kind = 0;
    if (!tokens.empty()) {
        const std::string first = Upper(tokens[0]);
        // Head keywords count only in the first five lines. With the version line that
        // ConvertOldTemplate puts in front, these are exactly the six lines ReadTemplateHeader
        // searches.
        if (number >= 0 && number <= 4) {
            static const char* const kKeywords[] = {"TO", "CC", "BCC", "SUBJECT"};
            for (int k = 0; k < 4; ++k)
                if (first == kKeywords[k])
                    kind = k + 1;
        }
        // Unlike the head keywords, this one is recognised on any line. Only the word goes; the
        // rest of the line stays as body text.
        if (first == "TEXT")
            tokens[0].clear();
    }
    for (std::string& token : tokens)
        if (!token.empty() && token[0] == '"')
            token.clear();
    std::string out;
    if (kind) {
        out = "~" + std::to_string(kind) + " ";
        // The keyword has become the "~" number, so it must not appear in the value too. A kind is
        // set only when there is a first token, so there is one to erase.
        tokens.erase(tokens.begin());
    }
    for (const std::string& token : tokens)
        if (!token.empty())
            out += token + " ";
    return out;
}

void ConvertOldTemplate(std::string& text)
{
    MessageBox(nullptr,
               QStringLiteral("Old file format detected.\nFile will be converted to newer "
                              "compatible format.\nSome manual editing may be required!"),
               QStringLiteral("Old Format"), MB_OK | MB_ICONINFORMATION);
    std::string out = "~V7\r\n";
    int number = 0;
    for (const std::string& line : SplitLines(text)) {
        bool drop = false;
        // The number advances for comment lines as well, so they use up places among the first
        // five lines.
        const std::string converted = ConvertOldTemplateLine(line, number++, drop);
        if (!drop)
            out += converted + "\r\n";
    }
    text.swap(out);
}

void ReadTemplateHeader(std::string& text, TEMPLATE_HEADER& header)
{
    // Clears values from an earlier load, so a head line the text lacks leaves its field empty.
    header = TEMPLATE_HEADER();
    std::string* const values[] = {&header.strDescription, &header.strTo, &header.strCc,
                                   &header.strBcc, &header.strSubject};
    std::string body;
    const std::vector<std::string> lines = SplitLines(text);
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        // Within the first six lines every line starting with "~" leaves the body, also one
        // without a digit from 0 to 4, such as the version line. From the seventh line on, "~" is
        // plain body text.
        if (n >= 6 || line.empty() || line[0] != '~') {
            body += line;
            continue;
        }
        if (line.size() > 1 && line[1] >= '0' && line[1] <= '4') {
            // The value starts after the tilde, the digit and one blank: "~4 Hello\r\n" gives
            // "Hello" as the subject.
            std::string value = line.size() > 3 ? line.substr(3) : std::string();
            TrimRight(value, "\r\n ");
            *values[line[1] - '0'] = value;
        }
    }
    text.swap(body);
}

void WriteTemplateHeader(std::string& text, const TEMPLATE_HEADER& header)
{
    // All six head lines are written even when their values are empty. The body then starts at the
    // seventh line, where a leading "~" is not mistaken for a head line on the next load.
    std::string out = "~V7\r\n";
    out += "~0 " + header.strDescription + "\r\n";
    out += "~1 " + header.strTo + "\r\n";
    out += "~2 " + header.strCc + "\r\n";
    out += "~3 " + header.strBcc + "\r\n";
    out += "~4 " + header.strSubject + "\r\n";
    for (const std::string& line : SplitLines(text))
        out += line;
    text = std::move(out);
}

void ConvertTemplateOnLoad(std::string& text, TEMPLATE_HEADER& header)
{
    // Tested before MakeCrLf changes the text, so the carriage return after the version must come
    // from the file itself.
    const bool current = text.compare(0, 4, "~V7\r") == 0;
    if (!EndsInLineFeed(text))
        text += "\r\n";
    MakeCrLf(text);
    if (!current)
        ConvertOldTemplate(text);
    // This must come before the head is split off, or placeholders in the address and subject
    // lines would stay numeric.
    ConvertPlaceholders(text, 0);
    ReadTemplateHeader(text, header);
}

void ConvertTemplateOnSave(std::string& text, const TEMPLATE_HEADER& header)
{
    // An empty body adds no line: the file is then exactly the six head lines.
    if (!text.empty() && !EndsInLineFeed(text))
        text += "\r\n";
    MakeCrLf(text);
    // The head goes in front before the conversion, so that names in its values are stored as
    // codes as well.
    WriteTemplateHeader(text, header);
    ConvertPlaceholders(text, 1);
}
