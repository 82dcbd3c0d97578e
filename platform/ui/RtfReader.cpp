/*
 * Turns RTF text into the content of a QTextDocument in one pass over the bytes. Run sends braces,
 * backslash controls and plain bytes to separate handlers; text gathers in m_text and enters the
 * document as one run at each Flush. Formatting lives in a State that is copied at an opening
 * brace and restored at the closing one, and its destination decides whether bytes become text,
 * font names, colours or nothing. Because Format reads the current State, pending text has to be
 * flushed before that State changes.
 */
#include "RtfReader.h"

#include "Cp1252.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <cctype>
#include <map>
#include <set>
#include <vector>

namespace qv::ui {

namespace {

// Where the bytes of the current group go. It is part of State, so nested groups inherit it and
// the closing brace ends it.
enum class Dest { Text, FontTable, ColorTable, Skip };

// Everything that a closing brace undoes. The paragraph format, the fonts and the colours are kept
// in Reader instead and outlast the group.
struct State
{
    Dest dest = Dest::Text;
    bool bold = false, italic = false, underline = false, strike = false;
    int halfPoints = 0; // 0: the document's default size
    int color = 0; // index into the colour table; 0 is "auto"
    int highlight = 0;
    int font = -1;
    int vertical = 0; // 1 superscript, -1 subscript
    int uc = 1; // characters that stand in for each \u
    bool starred = false;
};

// Destinations that hold no text to show.
const std::set<std::string, std::less<>> kSkipped = {
    "stylesheet",    "info",
    "pict",          "object",
    "header",        "headerl",
    "headerr",       "headerf",
    "footer",        "footerl",
    "footerr",       "footerf",
    "footnote",      "annotation",
    "listtable",     "listoverridetable",
    "revtbl",        "rsidtbl",
    "xmlnstbl",      "filetbl",
    "themedata",     "colorschememapping",
    "latentstyles",  "datastore",
    "generator",     "pgdsctbl",
    "mmathPr",       "fldinst",
    "shp",           "nonshppict",
    "shppict",       "bkmkstart",
    "bkmkend",       "pnseclvl",
    "pntext",        "pntxta",
    "pntxtb",        "operator",
    "author",        "title",
    "company",       "userprops",
    "template",      "docvar",
    "wgrffmtfilter", "panose",
    "falt",          "fontemb",
    "fontfile",
};

class Reader
{
public:
    Reader(std::string_view rtf, QTextDocument& doc) : m_in(rtf), m_cursor(&doc) { }

    void Run()
    {
        m_colors.push_back(QColor()); // until the table says otherwise, 0 is "auto"
        size_t i = 0;
        while (i < m_in.size()) {
            char c = m_in[i];
            if (c == '{') {
                // Written with the outer group's format before the inner group can change it.
                Flush();
                m_stack.push_back(m_state);
                m_state.starred = false;
                m_skip = 0;
                ++i;
            } else if (c == '}') {
                Flush();
                EndGroup();
                ++i;
            } else if (c == '\\') {
                i = Control(i + 1);
            } else if (c == '\r' || c == '\n') {
                // Raw line ends only lay out the file and are not text. A line end right after a
                // backslash is different: Control treats it as \par.
                ++i;
            } else {
                Char(static_cast<unsigned char>(c));
                ++i;
            }
        }
        // The last paragraph may have no \par after it, so its text and its block format are
        // written here.
        Flush();
        m_cursor.mergeBlockFormat(m_para);
    }

private:
    // Files a table font that had no semicolon while dest still says FontTable, then returns to
    // the enclosing group's State. A surplus closing brace finds the stack empty and leaves the
    // State as it is.
    void EndGroup()
    {
        if (m_state.dest == Dest::FontTable && !m_fontName.isEmpty())
            EndFont();
        if (m_stack.empty())
            return;
        m_state = m_stack.back();
        m_stack.pop_back();
        m_skip = 0;
    }

    // Files the collected name, "Arial;" as "Arial", under the number of the last \f. The
    // semicolon, the next \f and the closing brace all lead here; clearing the name keeps a second
    // call for the same font from storing anything.
    void EndFont()
    {
        QString name = m_fontName.trimmed();
        if (name.endsWith(QLatin1Char(';')))
            name.chop(1);
        if (m_fontIndex >= 0 && !name.isEmpty())
            m_fonts[m_fontIndex] = name.trimmed();
        m_fontName.clear();
    }

    // Reads a control after the backslash at `i`; returns the position after it.
    size_t Control(size_t i)
    {
        if (i >= m_in.size())
            return i;
        char c = m_in[i];
        if (std::isalpha(static_cast<unsigned char>(c))) {
            size_t start = i;
            while (i < m_in.size() && std::isalpha(static_cast<unsigned char>(m_in[i])))
                ++i;
            std::string word(m_in.substr(start, i - start));
            bool hasParam = false;
            long param = 0;
            size_t numStart = i;
            if (i < m_in.size()
                && (m_in[i] == '-' || std::isdigit(static_cast<unsigned char>(m_in[i])))) {
                ++i;
                while (i < m_in.size() && std::isdigit(static_cast<unsigned char>(m_in[i])))
                    ++i;
                std::string num(m_in.substr(numStart, i - numStart));
                if (num != "-") {
                    hasParam = true;
                    param = std::strtol(num.c_str(), nullptr, 10);
                }
            }
            // One blank after a control word belongs to the word and is swallowed; a second blank
            // is text.
            if (i < m_in.size() && m_in[i] == ' ')
                ++i;
            // The raw bytes may hold braces or backslashes, so they are stepped over before the
            // parser can see them. A negative count is taken as 0, and a count past the end stops
            // at the end.
            if (word == "bin") {
                // Binary data: skip the bytes themselves.
                return std::min(m_in.size(), i + static_cast<size_t>(std::max(0L, param)));
            }
            Word(word, hasParam, param);
            return i;
        }
        switch (c) {
        case '\'': {
            if (i + 2 < m_in.size()) {
                std::string hex(m_in.substr(i + 1, 2));
                Char(static_cast<unsigned char>(std::strtol(hex.c_str(), nullptr, 16)));
            }
            return i + 3;
        }
        case '*':
            // The next control word then turns this group into a skipped one, unless it is
            // fldrslt.
            m_state.starred = true;
            return i + 1;
        case '\\':
        case '{':
        case '}':
            Char(static_cast<unsigned char>(c));
            return i + 1;
        case '~':
            Unicode(0x00A0);
            return i + 1;
        case '_':
            Unicode(0x2011);
            return i + 1;
        case '\r':
        case '\n':
            Word("par", false, 0);
            return i + 1;
        default:
            return i + 1; // \- and unknown symbols show nothing
        }
    }

    // Applies a control word in a fixed order: skipped groups ignore it, destination words
    // redirect the group, the font and colour tables take their own words, and what remains is
    // formatting or special characters. The order keeps an \f inside the font table from choosing
    // a font for the text.
    void Word(const std::string& w, bool hasParam, long param)
    {
        if (m_state.dest == Dest::Skip)
            return;
        // A switch without a number is on and 0 turns it off: \b and \b1 give bold, \b0 ends it.
        const bool on = !hasParam || param != 0;
        m_skip = 0;

        // Destinations.
        if (w == "fonttbl") {
            m_state.dest = Dest::FontTable;
            return;
        }
        if (w == "colortbl") {
            m_state.dest = Dest::ColorTable;
            // Drops the entry Run put in, so that the table's own first entry takes index 0.
            m_colors.clear();
            m_haveRgb = false;
            return;
        }
        if (kSkipped.count(w) || (m_state.starred && w != "fldrslt")) {
            m_state.dest = Dest::Skip;
            return;
        }
        if (m_state.dest == Dest::FontTable) {
            if (w == "f") {
                if (!m_fontName.isEmpty())
                    EndFont();
                m_fontIndex = static_cast<int>(param);
            }
            return;
        }
        if (m_state.dest == Dest::ColorTable) {
            int v = static_cast<int>(param);
            if (w == "red")
                m_rgb.setRed(v);
            else if (w == "green")
                m_rgb.setGreen(v);
            else if (w == "blue")
                m_rgb.setBlue(v);
            else
                return;
            // Tells black from automatic: components of 0, 0, 0 give a black entry, while a bare
            // semicolon gives an invalid colour that Format passes over.
            m_haveRgb = true;
            return;
        }

        // Text gathered so far belongs to the format in force before this word.
        Flush();
        if (w == "u") {
            // The number is written as a signed 16-bit value, so -10179 stands for 55357.
            long code = param < 0 ? param + 65536 : param;
            Unicode(static_cast<char16_t>(code));
            m_skip = m_state.uc;
        } else if (w == "uc") {
            m_state.uc = static_cast<int>(std::max(0L, param));
        } else if (w == "par" || w == "sect" || w == "page") {
            Paragraph();
        } else if (w == "row") {
            m_cellPending = false;
            Paragraph();
        } else if (w == "cell" || w == "nestcell") {
            // The tab waits until more text arrives, so the last cell leaves none behind: "A\cell
            // B\cell\row" gives A, tab, B, and \row clears the second pending tab.
            m_cellPending = true;
        } else if (w == "line") {
            Unicode(QChar::LineSeparator);
        } else if (w == "tab") {
            Unicode(u'\t');
        } else if (w == "emdash") {
            Unicode(0x2014);
        } else if (w == "endash") {
            Unicode(0x2013);
        } else if (w == "bullet") {
            Unicode(0x2022);
        } else if (w == "lquote") {
            Unicode(0x2018);
        } else if (w == "rquote") {
            Unicode(0x2019);
        } else if (w == "ldblquote") {
            Unicode(0x201C);
        } else if (w == "rdblquote") {
            Unicode(0x201D);
        } else if (w == "b") {
            m_state.bold = on;
        } else if (w == "i") {
            m_state.italic = on;
        } else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash"
                   || w == "ulwave" || w == "ulth") {
            m_state.underline = on;
        } else if (w == "ulnone") {
            m_state.underline = false;
        } else if (w == "strike") {
            m_state.strike = on;
        } else if (w == "fs") {
            m_state.halfPoints = static_cast<int>(param);
        } else if (w == "cf") {
            m_state.color = static_cast<int>(param);
        } else if (w == "highlight" || w == "cb" || w == "chcbpat") {
            m_state.highlight = static_cast<int>(param);
        } else if (w == "f") {
            m_state.font = static_cast<int>(param);
        } else if (w == "deff") {
            m_defaultFont = static_cast<int>(param);
        } else if (w == "super") {
            m_state.vertical = 1;
        } else if (w == "sub") {
            m_state.vertical = -1;
        } else if (w == "nosupersub") {
            m_state.vertical = 0;
        } else if (w == "plain") {
            State keep = m_state;
            m_state = State();
            m_state.dest = keep.dest;
            m_state.uc = keep.uc;
        } else if (w == "pard") {
            m_para = QTextBlockFormat();
            // Set explicitly because mergeBlockFormat changes only the properties that are
            // present; an absent alignment would leave a centred block centred.
            m_para.setAlignment(Qt::AlignLeft);
        } else if (w == "sa" || w == "sb" || w == "li") {
            // Twips to pixels at 96 dpi.
            const double px = param / 15.0;
            // \li720 is half an inch, which gives 48 pixels.
            if (w == "sa")
                m_para.setBottomMargin(px);
            else if (w == "sb")
                m_para.setTopMargin(px);
            else
                m_para.setLeftMargin(px);
        } else if (w == "ql") {
            m_para.setAlignment(Qt::AlignLeft);
        } else if (w == "qr") {
            m_para.setAlignment(Qt::AlignRight);
        } else if (w == "qc") {
            m_para.setAlignment(Qt::AlignHCenter);
        } else if (w == "qj") {
            m_para.setAlignment(Qt::AlignJustify);
        }
    }

    void Char(unsigned char byte)
    {
        if (m_state.dest == Dest::Skip)
            return;
        if (m_skip > 0) {
            --m_skip;
            return;
        }
        if (m_state.dest == Dest::FontTable) {
            m_fontName += QChar(qv::os::Cp1252ToUnicode(byte));
            if (byte == ';')
                EndFont();
            return;
        }
        if (m_state.dest == Dest::ColorTable) {
            if (byte == ';') {
                // ";\red255\green0\blue0;" gives an invalid colour at index 0 and red at index 1.
                // Resetting m_rgb lets the next entry leave out components that are 0.
                m_colors.push_back(m_haveRgb ? m_rgb : QColor());
                m_rgb = QColor(0, 0, 0);
                m_haveRgb = false;
            }
            return;
        }
        Unicode(qv::os::Cp1252ToUnicode(byte));
    }

    void Unicode(char16_t ch)
    {
        if (m_state.dest != Dest::Text)
            return;
        if (m_cellPending) {
            m_cellPending = false;
            m_text += QLatin1Char('\t');
        }
        m_text += QChar(ch);
    }

    // Built from the State at the moment of the call. Colour index 0, an index outside the table
    // and an invalid entry set no colour, and a font number without an entry sets no family, so
    // the document's defaults show through. Sizes are halved: \fs24 is 12 points.
    QTextCharFormat Format() const
    {
        QTextCharFormat f;
        f.setFontWeight(m_state.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(m_state.italic);
        f.setFontUnderline(m_state.underline);
        f.setFontStrikeOut(m_state.strike);
        if (m_state.halfPoints > 0)
            f.setFontPointSize(m_state.halfPoints / 2.0);
        if (m_state.color > 0 && m_state.color < static_cast<int>(m_colors.size())
            && m_colors[m_state.color].isValid())
            f.setForeground(m_colors[m_state.color]);
        if (m_state.highlight > 0 && m_state.highlight < static_cast<int>(m_colors.size())
            && m_colors[m_state.highlight].isValid())
            f.setBackground(m_colors[m_state.highlight]);
        int font = m_state.font >= 0 ? m_state.font : m_defaultFont;
        if (auto it = m_fonts.find(font); it != m_fonts.end())
            f.setFontFamilies(QStringList {it->second});
        if (m_state.vertical)
            f.setVerticalAlignment(m_state.vertical > 0 ? QTextCharFormat::AlignSuperScript
                                                        : QTextCharFormat::AlignSubScript);
        return f;
    }

    void Flush()
    {
        if (m_text.isEmpty())
            return;
        m_cursor.insertText(m_text, Format());
        m_text.clear();
    }

    // RTF paragraph settings in force at \par apply to the paragraph it ends, so they are merged
    // into the current block before the next one opens with the same settings.
    void Paragraph()
    {
        Flush();
        m_cursor.mergeBlockFormat(m_para);
        m_cursor.insertBlock(m_para, Format());
    }

    // A view, not a copy: the bytes must stay alive until Run returns.
    std::string_view m_in;
    QTextCursor m_cursor;
    State m_state;
    std::vector<State> m_stack;
    QString m_text;
    int m_skip = 0;
    bool m_cellPending = false;
    QTextBlockFormat m_para;
    std::map<int, QString> m_fonts;
    int m_fontIndex = -1;
    QString m_fontName;
    int m_defaultFont = 0; // documents without \deff use font 0
    std::vector<QColor> m_colors;
    QColor m_rgb {0, 0, 0};
    bool m_haveRgb = false;
};

} // namespace

// White space before the opening brace is tolerated and cut off for the reader. The plain-text
// path keeps it, since it shows the input whole.
bool ReadRtf(std::string_view rtf, QTextDocument& document)
{
    document.clear();
    size_t start = rtf.find_first_not_of(" \t\r\n");
    // substr stops at the end of the input, so text shorter than the five-byte prefix fails the
    // comparison without throwing.
    if (start == std::string_view::npos || rtf.substr(start, 5) != "{\\rtf") {
        document.setPlainText(qv::os::FromCp1252(rtf));
        return false;
    }
    Reader reader(rtf.substr(start), document);
    reader.Run();
    return true;
}

} // namespace qv::ui
