/*
 * Feeds RTF to the reader in two ways: short literals go straight through ReadRtf into a
 * QTextDocument, and a whole news file goes through CRtfEditCtrl. The first way checks decoded
 * text, the answer whether the input was RTF, and character formats; the second adds paragraph
 * alignment and a rendered picture. Format checks find their spot by searching for a word, and the
 * first match wins, so new sample text must not repeat a searched word earlier on.
 */
#include "RtfReader.h"
#include "CRtfEditCtrl.h"
#include "Screenshot.h"
#include "TestSupport.h"

#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

using qv::ui::ReadRtf;

namespace {

QString PlainText(std::string_view rtf, bool* isRtf = nullptr)
{
    // A fresh document for each call keeps one case's text and formats out of the next.
    QTextDocument doc;
    bool ok = ReadRtf(rtf, doc);
    if (isRtf)
        *isRtf = ok;
    // The raw text keeps line breaks and no-break spaces apart from their plain look-alikes.
    return doc.toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

// The character format of the first fragment that holds `text`.
std::optional<QTextCharFormat> FormatOf(const QTextDocument& doc, const QString& text)
{
    // A fragment is a run of text with one character format, so a search text that crosses a
    // format change is never found: "bold both" would fail where "bold" and "both" each succeed.
    for (QTextBlock b = doc.begin(); b != doc.end(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat();
        }
    }
    return std::nullopt;
}

// Searches whole paragraphs, so here the text may cross format changes. With no match the returned
// block is invalid.
QTextBlock BlockWith(const QTextDocument& doc, const QString& text)
{
    for (QTextBlock b = doc.begin(); b != doc.end(); b = b.next()) {
        if (b.text().contains(text))
            return b;
    }
    return {};
}

} // namespace

// Besides escapes, the cases fix the layout rules: cells are parted by tabs, the last cell before
// \row adds none, and a row ends its line. A raw line break in the source vanishes, while one
// after a backslash starts a new paragraph.
TEST(RtfReader, TextComesOutWithEscapesDecoded)
{
    struct Case
    {
        const char* rtf;
        QString text;
    };
    const Case cases[] = {
        {R"({\rtf1 Hello\par World})", "Hello\nWorld"},
        {R"({\rtf1 a\'e9\'80\'93b})", QString::fromUtf8("a\u00e9\u20ac\u201cb")},
        {R"({\rtf1\uc1 a\u8364?b})", QString::fromUtf8("a\u20acb")},
        {R"({\rtf1\uc2 a\u8364\'80\'80b})", QString::fromUtf8("a\u20acb")},
        {R"({\rtf1\uc0 a\u8364 b})", QString::fromUtf8("a\u20acb")},
        {R"({\rtf1 \u-10179?\u-8704?})", QString::fromUtf8("\U0001F600")},
        {R"({\rtf1 {\uc3 \u1055 xyz}q})", QString::fromUtf8("\u041fq")},
        {R"({\rtf1 back\\slash \{braces\}})", "back\\slash {braces}"},
        {R"({\rtf1 a\tab b\line c\~d})", QString::fromUtf8("a\tb\u2028c\u00a0d")},
        {R"({\rtf1 {\*\unknowndest hidden}{\stylesheet{\s1 style;}}{\info{\title T}}shown})",
         "shown"},
        {R"({\rtf1 {\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}}})", "link"},
        {R"({\rtf1 x{\*\bkmkstart b1}y{\pict\pngblip 89504e47}z})", "xyz"},
        {"{\\rtf1 a\\bin4 }}{{b}", "ab"},
        {R"({\rtf1 \trowd\cellx100\cellx200\intbl A\cell B\cell\row\trowd\intbl C\cell D\cell\row after})",
         "A\tB\nC\tD\nafter"},
        {"{\\rtf1 line\r\none}", "lineone"},
        {"{\\rtf1 split\\\r\nhere}", "split\nhere"},
    };
    // The source is printed on failure because all cases share this one check.
    for (const auto& c : cases)
        EXPECT_EQ(PlainText(c.rtf), c.text) << c.rtf;
}

TEST(RtfReader, TextThatIsNotRtfIsShownAsItIs)
{
    // Starts as true, so the first false can only have come from the reader.
    bool isRtf = true;
    // The lone byte 0xE9 is not valid UTF-8; it must still come out as é, as in Windows-1252.
    EXPECT_EQ(PlainText("just caf\xe9 text", &isRtf), QString::fromUtf8("just caf\u00e9 text"));
    EXPECT_FALSE(isRtf);
    EXPECT_EQ(PlainText("", &isRtf), "");
    EXPECT_FALSE(isRtf);
    // Groups left open at the end of input do not make the text invalid: what was read so far is
    // kept.
    EXPECT_EQ(PlainText("{\\rtf1 unclosed {\\b group", &isRtf), "unclosed group");
    EXPECT_TRUE(isRtf);
}

TEST(RtfReader, FormattingFollowsGroupsAndSwitches)
{
    QTextDocument doc;
    // The adjacent literals join into one RTF text. The colour table's first entry is the empty
    // one before the first semicolon, so \cf1 is red and \highlight2 is blue.
    ReadRtf(
        R"({\rtf1{\fonttbl{\f0 DejaVu Sans;}{\f1\fmodern DejaVu Sans Mono;}}{\colortbl;\red255\green0\blue0;\red0\green0\blue255;})"
        R"(plain {\b bold {\i both}} \ul under\ulnone  \strike gone\strike0  \fs40 big\fs24  \cf1 red\cf0  \f1 mono\f0 )"
        R"(\highlight2 marked\highlight0  \b\i\ul all\plain  reset x\super 2\nosupersub})",
        doc);
    auto plain = FormatOf(doc, "plain");
    // Stops the test here when nothing was found, since the next lines dereference the result.
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->fontWeight(), QFont::Normal);
    EXPECT_EQ(plain->fontFamilies().toStringList(),
              QStringList {"DejaVu Sans"}); // the default font
    EXPECT_EQ(FormatOf(doc, "bold")->fontWeight(), QFont::Bold);
    EXPECT_FALSE(FormatOf(doc, "bold")->fontItalic());
    // The inner group adds italic and inherits bold from the group around it.
    EXPECT_TRUE(FormatOf(doc, "both")->fontItalic());
    EXPECT_EQ(FormatOf(doc, "both")->fontWeight(), QFont::Bold);
    EXPECT_TRUE(FormatOf(doc, "under")->fontUnderline());
    EXPECT_TRUE(FormatOf(doc, "gone")->fontStrikeOut());
    // \fs counts half points, so \fs40 is 20 points.
    EXPECT_DOUBLE_EQ(FormatOf(doc, "big")->fontPointSize(), 20.0);
    EXPECT_EQ(FormatOf(doc, "red")->foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(FormatOf(doc, "mono")->fontFamilies().toStringList(),
              QStringList {"DejaVu Sans Mono"});
    EXPECT_EQ(FormatOf(doc, "marked")->background().color(), QColor(0, 0, 255));
    auto all = FormatOf(doc, "all");
    EXPECT_TRUE(all->fontItalic() && all->fontUnderline() && all->fontWeight() == QFont::Bold);
    // \plain must clear bold, italic and underline at once, without their own off switches.
    auto reset = FormatOf(doc, "reset");
    EXPECT_FALSE(reset->fontItalic() || reset->fontUnderline()
                 || reset->fontWeight() == QFont::Bold);
    EXPECT_EQ(FormatOf(doc, "2")->verticalAlignment(), QTextCharFormat::AlignSuperScript);
    // Text before \cf1 may have no brush or one of another colour; only a red brush that is really
    // set fails. The style is tested because an unset brush still reports a colour.
    EXPECT_FALSE(FormatOf(doc, "plain")->foreground().style() != Qt::NoBrush
                 && FormatOf(doc, "plain")->foreground().color() == QColor(255, 0, 0));
}

// A news board as a word processor saves it: font and colour tables, style sheet, document
// information, a picture, a hyperlink field, unicode escapes and a table.
TEST(RtfReader, AWordProcessorDocumentShowsWithItsFormatting)
{
    std::string rtf = qvtest::ReadFile(QV_UI_FIXTURES "/news.rtf");
    CRtfEditCtrl control;
    // Fixes the size of the picture taken below.
    control.resize(620, 420);
    control.StreamFromString(rtf);
    const QTextDocument& doc = *control.document();
    // Unlike the raw text used above, this turns no-break spaces into plain ones and line
    // separators into newlines, so the expected strings use the plain forms.
    const QString text = doc.toPlainText();

    // None of these may reach the reader's text: among them are a field instruction, a picture
    // keyword and runs of hex digits.
    for (const char* hidden :
         {"Riched20", "Supervisor", "Normal", "504b03", "HYPERLINK", "wmetafile", "0100090"})
        EXPECT_FALSE(text.contains(hidden)) << hidden;
    EXPECT_TRUE(text.contains(
        QString::fromUtf8("Prices in \u20ac and caf\u00e9: \u20ac 12, Stra\u00dfe, "
                          "\u041f\u0440\u0438\u0432\u0435\u0442, \u201cquoted\u201d.")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("Ask Tom\u2019s team \u2013 they know.")));
    // Table rows arrive as one line each with tabs between the cells, and the last cell is
    // followed directly by the newline.
    EXPECT_TRUE(text.contains("Ticket\tStatus\tTechnician\n000123\tOpen\tTOM\n"));
    EXPECT_TRUE(text.contains("then our web site."));

    auto title = FormatOf(doc, "Quorvane News Board");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->fontWeight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(title->fontPointSize(), 18.0);
    // Alignment belongs to the paragraph and not to its characters, hence the block lookup.
    EXPECT_EQ(BlockWith(doc, "News Board").blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(BlockWith(doc, "help desk").blockFormat().alignment(), Qt::AlignLeft);
    EXPECT_EQ(BlockWith(doc, "right-aligned").blockFormat().alignment(), Qt::AlignRight);
    EXPECT_TRUE(FormatOf(doc, "closed")->fontItalic());
    EXPECT_TRUE(FormatOf(doc, "Friday")->fontUnderline());
    EXPECT_EQ(FormatOf(doc, "server move")->foreground().color(), QColor(192, 0, 0));
    EXPECT_EQ(FormatOf(doc, "server move")->fontWeight(), QFont::Bold);
    EXPECT_EQ(FormatOf(doc, "our web site")->foreground().color(), QColor(0, 77, 187));
    EXPECT_TRUE(FormatOf(doc, "our web site")->fontUnderline());
    EXPECT_EQ(FormatOf(doc, "Serif and")->fontFamilies().toStringList(),
              QStringList {"DejaVu Serif"});
    EXPECT_EQ(FormatOf(doc, "Serif and")->background().color(), QColor(255, 255, 0));
    EXPECT_EQ(FormatOf(doc, "right-aligned")->fontFamilies().toStringList(),
              QStringList {"DejaVu Sans Mono"});
    EXPECT_EQ(FormatOf(doc, "Technician")->fontWeight(), QFont::Bold);
    // Bold from the heading row must not carry over into the next row.
    EXPECT_EQ(FormatOf(doc, "000123")->fontWeight(), QFont::Normal);

    // Must come before the control is emptied below, or the picture would show nothing.
    EXPECT_FALSE(qvtest::SaveScreenshot(&control, "ui-rtf-news-board").empty());

    // Streaming an empty string replaces the old content instead of leaving or extending it.
    control.StreamFromString("");
    EXPECT_TRUE(control.document()->isEmpty());
}
