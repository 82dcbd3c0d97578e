// The print-template language: templates read from the REPORTS folder run into documents whose
// printed text is read back from PDF files; the commands, blocks, comments and line ends of
// the language; texts built from literals and field values; and a ticket template run once for
// every ticket of a report period.
#include "CBLoc.h"
#include "CBTick.h"
#include "CBUser.h"
#include "CViewDef.h"
#include "FieldCaptions.h"
#include "PrintTestUtil.h"
#include "TableSchemas.h"

#include <QImage>
#include <QRegularExpression>

namespace {

constexpr int kTicketNumber = 1001;
constexpr int kTicketUserName = 1007;
constexpr int kTicketCompany = 1023;
constexpr int kProblem = 1028;
constexpr int kUserName = 1201;
constexpr int kLocationCompany = 1102;
constexpr int kNoSuchField = 7777;

std::string Field(int id)
{
    return "%" + std::to_string(id) + "%";
}

class PrintTemplateTest : public PrintTest
{
protected:
    // g_MergeRecords holds a pointer to this record, not a copy, so a test can change a field
    // after SetUp and the next run prints the new value. The base SetUp clears that pointer, so it
    // has to run before the pointer is set.
    CTicketRecord ticket;

    void SetUp() override
    {
        PrintTest::SetUp();
        ticket.strTicketNr = "000123";
        ticket.strUserName = "Ann Smith";
        ticket.strCompName = "Ticket Company";
        g_MergeRecords.pTicket = &ticket;
        SetFieldCaption(2465, "Ticket No", 0);
    }

    // Runs a template with the given text; its pages' texts, or none when it opened nothing.
    QStringList Run(const std::string& text, CReportWriter& w, const std::string& pdf = "t.pdf")
    {
        WriteTemplate("TEST.TPT", text);
        // The result 1 says that the file was read and run, not that it printed: a template
        // without an S line gives 1 too. Whether there is a document is therefore asked of the
        // handle below.
        EXPECT_EQ(w.RunTemplateFile("TEST.TPT", nullptr), 1);
        return VpeIsOpen(w.m_hDoc) ? Pages(w.m_hDoc, pdf) : QStringList();
    }
    // Uses a fresh writer each time, so fonts, alignment and an open block do not reach the next
    // case. The pages are joined by form feeds; a run that opened nothing gives an empty text.
    QString RunText(const std::string& text)
    {
        CReportWriter w;
        return Run(text, w).join('\f');
    }
};

// A ticket template of a kind the desk writes: a header and a footer, a frame, lines and
// fields, with a page break to a second page.
const char* const kTicketTemplate = "; Ticket print\n"
                                    "T \"Ticket \" %1001%\n"
                                    "S\n"
                                    "H 130 60 2020 -1 \"Quorvane Ticket \" %1001%\n"
                                    "F 130 2650 2020 -1 \"Printed from the desk\"\n"
                                    "XPS 3\n"
                                    "B 120 150 2030 700\n"
                                    "L 120 250 2030 250\n"
                                    "XFB 1\n"
                                    "W 130 170 1000 -1 \"Ticket Number: \"\n"
                                    "XFB 0\n"
                                    "W -1 170 2000 -1 %1001%\n"
                                    "W 130 300 2000 -1 \"User: \" %1007%\n"
                                    "WB 130 400 2000 -1 \"Company: \" %1023%\n"
                                    "/\n"
                                    "P 130 300 \"Problem: \" %1028%\n";

} // namespace

// The T line stands before S, and its text becomes the PDF's title. The header and footer are
// given once, before the page break, and must show on both pages. The -1 in the line after the
// bold label places the number to the right of that label.
TEST_F(PrintTemplateTest, ATicketTemplatePrintsItsFieldsWithHeaderAndFooterOnEveryPage)
{
    ticket.strProblem = "The printer is jammed";
    CReportWriter w;
    const QStringList pages = Run(kTicketTemplate, w, "ticket.pdf");
    ASSERT_EQ(pages.size(), 2);
    for (const QString& page : pages) {
        EXPECT_TRUE(page.contains("Quorvane Ticket 000123")) << page.toStdString();
        EXPECT_TRUE(page.contains("Printed from the desk")) << page.toStdString();
    }
    // Label and number are two boxes, and pdftotext fills the gap between them with as many blanks
    // as its layout needs, so the pattern takes one or more.
    EXPECT_TRUE(pages[0].contains(QRegularExpression("Ticket Number:\\s+000123")));
    EXPECT_TRUE(pages[0].contains("User: Ann Smith"));
    EXPECT_TRUE(pages[0].contains("Company: Ticket Company"));
    EXPECT_TRUE(pages[1].contains("Problem: The printer is jammed"));
    EXPECT_FALSE(pages[0].contains("Problem:"));
    EXPECT_EQ(PdfTitle(PdfPath("ticket.pdf")), "Ticket 000123");
    // A picture of the first page, for a reviewer.
    const QImage page = VpeRenderPage(w.m_hDoc, 1, 96);
    const auto png = qvtest::BuildDir() / "screenshots" / "print-template-ticket.png";
    std::filesystem::create_directories(png.parent_path());
    EXPECT_TRUE(page.save(QString::fromStdString(png.string())));
}

// The same template runs with three kinds of line end: S LF becomes S CR LF, and with the line
// feeds taken out S CR. All must print the same texts, so a CR LF pair may have no more effect
// than a single line end.
TEST_F(PrintTemplateTest, CarriageReturnsAndLineFeedsRunAlike)
{
    std::string crlf;
    for (const char* c = kTicketTemplate; *c; ++c) {
        if (*c == '\n')
            crlf += '\r';
        crlf += *c;
    }
    std::string cr = crlf;
    std::erase(cr, '\n');
    CReportWriter a, b, c;
    const QStringList lf = Run(kTicketTemplate, a, "lf.pdf");
    // Without this check, three runs that printed nothing would compare as equal.
    ASSERT_EQ(lf.size(), 2);
    EXPECT_EQ(Run(crlf, b, "crlf.pdf"), lf);
    EXPECT_EQ(Run(cr, c, "cr.pdf"), lf);
}

// Each case is a body run on its own and judged by texts that must or must not be on the page.
// Every case names at least one shown text, because an empty page would satisfy the hidden list by
// itself.
TEST_F(PrintTemplateTest, TheLanguageRunsWhatItShould)
{
    const std::string empty = Field(kNoSuchField);
    const std::string full = Field(kTicketNumber);
    std::string words;
    for (int i = 0; i < 25; ++i)
        words += "word ";
    // The line has 19 characters up to and with the quote, then 125 of words, so TAILMARK starts
    // well past the 99th character. A reader that cut the line there would lose it or take the
    // rest for a command.
    const std::string longLine = "W 130 500 2000 -1 \"" + words + "TAILMARK\"\n";
    ASSERT_GT(longLine.size(), 130u);
    struct Case
    {
        const char* name;
        std::string body; // after "S"
        std::vector<const char*> shown;
        std::vector<const char*> hidden;
    };
    // In the nesting case the outer IB has a filled text and starts skipping. The inner IB is
    // skipped too, although its own text is empty; the first IE ends the skipping, so afterie
    // prints and the last IE has nothing left to end. With XFA 1 an empty field reads as one
    // blank: IB hides its block and INB shows its own. An unclosed quote empties only its own
    // line.
    const Case cases[] = {
        {"comments and lower case are passed over",
         ";P 130 100 \"semicolon\"\n0P 130 150 \"zeroline\"\np 130 200 \"lowercase\"\n"
         "P 130 250 \"plainline\"\n",
         {"plainline"},
         {"semicolon", "zeroline", "lowercase"}},
        {"a blank block is printed only when its text is empty",
         "IB " + empty + "\nP 130 100 \"ibempty\"\nIE\nIB " + full
             + "\nP 130 150 \"ibfull\"\nIE\n"
               "P 130 200 \"afterblock\"\n",
         {"ibempty", "afterblock"},
         {"ibfull"}},
        {"a not-blank block is printed only when its text is not empty",
         "INB " + empty + "\nP 130 100 \"inbempty\"\nIE\nINB " + full
             + "\nP 130 150 \"inbfull\"\nIE\n",
         {"inbfull"},
         {"inbempty"}},
        {"blocks do not nest",
         "IB " + full + "\nIB " + empty + "\nP 130 100 \"inner\"\nIE\nP 130 150 \"afterie\"\nIE\n",
         {"afterie"},
         {"inner"}},
        {"with right alignment every text has a trailing blank",
         "XFA 1\nIB " + empty + "\nP 130 100 \"xfaib\"\nIE\nINB " + empty
             + "\nP 130 150 \"xfainb\"\nIE\n",
         {"xfainb"},
         {"xfaib"}},
        {"E ends a record print",
         "P 130 100 \"beforee\"\nE\nP 130 150 \"aftere\"\n",
         {"beforee"},
         {"aftere"}},
        {"an unclosed quote or field empties the text",
         "P 130 100 \"unclosed\nP 130 150 \"literal\" %1001\nP 130 200 \"closed\"\n",
         {"closed"},
         {"unclosed", "literal"}},
        {"a line longer than 99 characters is read whole", longLine, {"TAILMARK"}, {}},
        {"literals and fields are joined in order",
         "W 130 100 2000 -1 \"No. \" " + full + " \" of \" %1007%\n",
         {"No. 000123 of Ann Smith"},
         {}},
        {"a caption id gives its caption", "P 130 100 \"cap:\" %2465%\n", {"cap:Ticket No"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = RunText("S\n" + c.body);
        for (const char* s : c.shown)
            EXPECT_TRUE(text.contains(s)) << s << "\n" << text.toStdString();
        for (const char* s : c.hidden)
            EXPECT_FALSE(text.contains(s)) << s << "\n" << text.toStdString();
    }
    // The last line of a file that does not end with a line end is not run.
    const QString tail = RunText("S\nP 130 100 \"ended\"\nP 130 150 \"unended\"");
    EXPECT_TRUE(tail.contains("ended"));
    EXPECT_FALSE(tail.contains("unended"));
    // The long line printed its text once and nothing of it ran as a line of its own.
    EXPECT_EQ(RunText("S\n" + longLine).count("TAILMARK"), 1);
}

// Calls TemplateText directly, with no file and no document. The whole command line goes in, and
// only literals and fields come out: W 10 20 30 40 gives an empty text.
TEST_F(PrintTemplateTest, TextsKeepTheirLimit)
{
    const std::string limit(CReportWriter::kTextLimit, 'p');
    struct Case
    {
        const char* name;
        std::string problem;
        std::string line;
        int align;
        std::string expected;
    };
    // In the overflow case the x gives way to the field, and the y after it is not added either.
    // In the next case x and 494 characters make 495, which are kept, while the closing y is left
    // out. An unknown field adds nothing and does not stop the joining.
    const Case cases[] = {
        {"literal and field", "jam", "W 1 2 \"Problem: \" " + Field(kProblem), 0, "Problem: jam"},
        {"a field that overflows the text stands alone", limit, "P 1 2 \"x\" %1028% \"y\"", 0,
         limit},
        {"a field that fits is added", std::string(494, 'q'), "P 1 2 \"x\" %1028% \"y\"", 0,
         "x" + std::string(494, 'q')},
        {"an unknown field is empty", "", "P 1 2 \"a\" %7777% \"b\"", 0, "ab"},
        {"right alignment adds a blank", "", "P 1 2 \"r\"", 1, "r "},
        {"numbers outside quotes are not text", "", "W 10 20 30 40", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ticket.strProblem = c.problem;
        CReportWriter w;
        w.m_nAlign = c.align;
        EXPECT_EQ(w.TemplateText(c.line), c.expected);
        EXPECT_EQ(w.m_strText, c.expected);
    }
}

TEST_F(PrintTemplateTest, PlacesAndFontsFollowTheCommands)
{
    // Gives one edge of the object printed last, in tenths of a millimetre, so 254 make an inch.
    auto run = [&](const std::string& text, int what) {
        CReportWriter w;
        WriteTemplate("GEO.TPT", text);
        w.RunTemplateFile("GEO.TPT", nullptr);
        return VpeGet(w.m_hDoc, what);
    };
    const int firstBottom = run("S\nW 100 100 500 -1 \"first\"\n", VPE_BOTTOM);
    // W with -1 -1 continues right of and below the previous object.
    const std::string chained = "S\nW 100 100 500 -1 \"first\"\nW -1 -1 900 -1 \"second\"\n";
    // The right edge of 900 shows that the second box was measured, as the first ends at 500. Its
    // bottom is lower because it starts below the first; from the same top both would end level.
    EXPECT_EQ(run(chained, VPE_RIGHT), 900);
    EXPECT_GT(run(chained, VPE_BOTTOM), firstBottom);
    // A size set before S takes effect only at the next font command after it.
    const int before = run("XFS 30\nS\nP 100 100 \"Hg\"\n", VPE_BOTTOM) - 100;
    const int after = run("S\nXFS 30\nP 100 100 \"Hg\"\n", VPE_BOTTOM) - 100;
    // Taking off the top of 100 leaves the height of the text. The size before S changed nothing,
    // so the height matches the first box to within 0.2 mm.
    EXPECT_NEAR(before, firstBottom - 100, 2);
    EXPECT_GT(after, 2 * before);
    // A quoted word beginning with a digit counts when numbers are missing.
    EXPECT_EQ(run("S\nW 100 100 \" 700 apples\"\n", VPE_RIGHT), 700);
}

// Pages are rendered at 50 dots per inch. The box runs from 254 to 762, which is 1 to 3 inches or
// pixels 50 to 150, so pixel 100, 100 is its middle. O and D go before S, the line that opens the
// document.
TEST_F(PrintTemplateTest, ColoursAndPaperFollowTheCommands)
{
    struct Case
    {
        const char* name;
        std::string head; // before S
        std::string body;
        bool landscape;
        QRgb centre; // of the box from 1 to 3 inches
    };
    const std::string box = "WB 254 254 762 762 \"\"\n";
    // XBG sets the fill, but it shows only after XTM 0: the case without that line sees white
    // paper although XBG 7 is red.
    const Case cases[] = {
        {"palette red", "", "XTM 0\nXBG 7\n" + box, false, qRgb(255, 0, 0)},
        {"palette light grey", "", "XTM 0\nXBG 3\n" + box, false, qRgb(230, 230, 230)},
        {"a colour beyond the palette is black", "", "XTM 0\nXBG 25\n" + box, false, qRgb(0, 0, 0)},
        {"transparent boxes show the paper", "", "XBG 7\n" + box, false, qRgb(255, 255, 255)},
        {"O turns the paper", "O\n", "XTM 0\nXBG 14\n" + box, true, qRgb(0, 0, 255)},
        {"D keeps portrait", "D\n", "XTM 0\nXBG 14\n" + box, false, qRgb(0, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CReportWriter w;
        WriteTemplate("COL.TPT", c.head + "S\n" + c.body);
        w.RunTemplateFile("COL.TPT", nullptr);
        const QImage page = VpeRenderPage(w.m_hDoc, 1, 50);
        ASSERT_FALSE(page.isNull());
        EXPECT_EQ(page.width() > page.height(), c.landscape);
        EXPECT_EQ(page.pixel(100, 100), c.centre);
    }
    // Pen and text colours take their parts modulo 256.
    CReportWriter w;
    // The line lies 1 inch from the top, so pixel 100, 50 is on it. The red part 256 modulo 256 is
    // 0, which leaves pure blue; clamped to 255 it would come out as magenta.
    WriteTemplate("PEN.TPT", "S\nXPS 20\nXPC 256 0 255\nL 254 254 762 254\n");
    w.RunTemplateFile("PEN.TPT", nullptr);
    EXPECT_EQ(VpeRenderPage(w.m_hDoc, 1, 50).pixel(100, 50), qRgb(0, 0, 255));
}

// A run without S has to leave no document, neither in the writer nor in g_ReportLayout. The
// earlier document puts a handle there that a preview could wrongly pick up; it must get no window
// and keep its single page.
TEST_F(PrintTemplateTest, ATemplateWithoutSOpensNothingAndShowsNoEarlierDocument)
{
    CReportWriter earlier;
    const VpeHandle old = earlier.OpenReportDoc(nullptr, "Earlier", 0);
    ASSERT_EQ(g_ReportLayout.hDoc, old);
    CReportWriter w;
    WriteTemplate("NOS.TPT", "P 100 100 \"lost\"\nW 100 200 900 -1 \"lost too\"\n");
    EXPECT_EQ(w.RunTemplateFile("NOS.TPT", nullptr), 1);
    EXPECT_EQ(w.m_hDoc, 0);
    EXPECT_EQ(g_ReportLayout.hDoc, 0);
    w.ShowPreview();
    EXPECT_EQ(VpeWindowHandle(old), nullptr);
    EXPECT_EQ(VpeGetPageCount(old), 1);
    // A template that cannot be read runs nothing.
    EXPECT_EQ(w.RunTemplateFile("MISSING.TPT", nullptr), 0);
    EXPECT_EQ(w.RunTemplateFile("..\\ESCAPE.TPT", nullptr), 0);
}

namespace {

// Adds ticket, user and location tables with four tickets, two of them inside the report period.
// One of those two names a user and a location that have no record.
class TicketReportTest : public PrintTemplateTest
{
protected:
    void SetUp() override
    {
        PrintTemplateTest::SetUp();
        ASSERT_EQ(CreateCBTICK((env.dir / "CBTICK").c_str()), 1);
        ASSERT_EQ(CreateCBUSER((env.dir / "CBUSER").c_str()), 1);
        ASSERT_EQ(CreateCBLOC((env.dir / "CBLOC").c_str()), 1);
        CUserRecord user;
        user.strName = "Ann Smith";
        user.bNew = 1;
        g_CBUser().SaveRecord(0, user);
        CLocationRecord location;
        location.strLocationID = "HQ";
        location.strCompany = "Acme Headquarters";
        location.bNew = 1;
        g_CBLoc().SaveRecord(0, location);
        struct Row
        {
            const char* number;
            const char* date;
            const char* user;
            const char* location;
            const char* status;
        };
        const Row rows[] = {
            {"000001", "20261130", "Ann Smith", "HQ", "O"}, // before the period
            // Stored out of number order: the report follows the records.
            {"000003", "20261210", "Bob Nobody", "NOWHERE", "C"},
            {"000002", "20261205", "Ann Smith", "HQ", "O"},
            {"000004", "20270102", "Ann Smith", "HQ", "O"}, // after it
        };
        for (const Row& row : rows) {
            CTicketRecord r;
            r.strTicketNr = row.number;
            r.dtIn = CDeskHelpers::ParseDateTime(row.date, "0900", 1, 1);
            r.strUserName = row.user;
            r.strLocation = row.location;
            r.strStatus = row.status;
            r.bNew = 1;
            ASSERT_EQ(g_CBTick().SaveRecord(-1, r), 1);
        }
        std::memcpy(g_ReportLayout.szPeriodStart, "20261201", 9);
        std::memcpy(g_ReportLayout.szPeriodEnd, "20261231", 9);
        // Drops the ticket the base fixture has set, so what prints comes from the records the
        // report loads itself.
        g_MergeRecords.Clear();
    }
    void TearDown() override
    {
        // The tables are reached through global accessors and would stay open past this test, so
        // they are closed while its folder still exists.
        g_CBTick().Close();
        g_CBUser().Close();
        g_CBLoc().Close();
        PrintTemplateTest::TearDown();
    }
};

} // namespace

// The template runs once for each matching ticket, each on a page of its own although no page
// break is written. E ends the run of one ticket only: the next one still prints, and the P line
// after E is never reached. User and company come from the records looked up for each ticket.
TEST_F(TicketReportTest, ATicketTemplateRunsForEveryTicketOfThePeriod)
{
    WriteTemplate("REPORT.TPT",
                  "S\n"
                  "H 130 60 2020 -1 \"Tickets of December\"\n"
                  "F 130 2650 2020 -1 \"Report footer\"\n"
                  "W 130 200 2000 -1 \"Ticket \" "
                      + Field(kTicketNumber)
                      + "\n"
                        "W 130 300 2000 -1 \"User [\" "
                      + Field(kUserName)
                      + " \"]\"\n"
                        "W 130 400 2000 -1 \"Company [\" "
                      + Field(kLocationCompany)
                      + " \"]\"\n"
                        "E\n"
                        "P 130 500 \"never\"\n");
    CReportWriter w;
    ASSERT_EQ(w.RunTicketTemplateFile("REPORT.TPT", nullptr), 1);
    EXPECT_EQ(w.m_bMultiRecord, 0);
    const QStringList pages = Pages(w.m_hDoc, "report.pdf");
    ASSERT_EQ(pages.size(), 2);
    for (const QString& page : pages) {
        EXPECT_TRUE(page.contains("Tickets of December"));
        EXPECT_TRUE(page.contains("Report footer"));
        EXPECT_FALSE(page.contains("never"));
    }
    // A ticket whose user and location are not on file prints them empty.
    EXPECT_TRUE(pages[0].contains("Ticket 000003"));
    EXPECT_TRUE(pages[0].contains("User []"));
    EXPECT_TRUE(pages[0].contains("Company []"));
    EXPECT_TRUE(pages[1].contains("Ticket 000002"));
    EXPECT_TRUE(pages[1].contains("User [Ann Smith]"));
    EXPECT_TRUE(pages[1].contains("Company [Acme Headquarters]"));
    EXPECT_EQ(g_CBTick().CurrentTag(), "TNr");
    EXPECT_EQ(g_MergeRecords.pTicket, nullptr);

    // With the view's filter in use, a ticket must pass it too.
    ViewFilterBlock filter {};
    // The status list is used together with its flag. O lets 000002 through and holds back 000003,
    // which is C; the other two tickets are O as well, but the period still rules them out.
    filter.use.bUseStatuses = 1;
    std::strcpy(filter.szStatuses, "O");
    CReportWriter filtered;
    filtered.m_pUseFilter = &filter;
    ASSERT_EQ(filtered.RunTicketTemplateFile("REPORT.TPT", nullptr), 1);
    const QStringList open = Pages(filtered.m_hDoc, "filtered.pdf");
    ASSERT_EQ(open.size(), 1);
    EXPECT_TRUE(open[0].contains("Ticket 000002"));

    // A period without tickets opens nothing.
    std::memcpy(g_ReportLayout.szPeriodStart, "20250101", 9);
    std::memcpy(g_ReportLayout.szPeriodEnd, "20250131", 9);
    // Here the result is 0, while a plain template run that opens nothing gives 1.
    CReportWriter none;
    EXPECT_EQ(none.RunTicketTemplateFile("REPORT.TPT", nullptr), 0);
    EXPECT_EQ(none.m_hDoc, 0);
}
