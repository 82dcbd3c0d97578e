/*
 * Places report text on a print document and runs print templates, which are lines that each begin
 * with a command letter. A report opens a document, calls PrintPageHeader when bPageFull is set,
 * writes at nCurrentY and steps down with NewLine, which sets bPageFull again near the page end.
 * These values sit in the shared g_ReportLayout, so a change by one writer is seen by the others.
 * A template is read into m_strTemplate, split into lines and executed by RunTemplate, with
 * TemplateText building the text arguments. For ticket reports RunTicketTemplateFile loads the
 * first ticket, and the template's "E" line fetches each next one and repeats the body.
 */
#include "CReportWriter.h"

#include "CTicketFilter.h"
#include "Clock.h"
#include "Cp1252.h"
#include "DateKeys.h"
#include "DeskPaths.h"
#include "FieldCaptions.h"
#include "MergeRecords.h"
#include "SystemSettings.h"

#include <QCollator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

ReportLayout g_ReportLayout;

namespace {

QString Q(const std::string& bytes)
{
    return qv::os::FromCp1252(bytes);
}

// The length is bounded by the array size because a completely filled settings array has no
// closing NUL.
std::string Settings(const char* text, size_t size)
{
    return std::string(text, strnlen(text, size));
}

// Windows colour value from parts taken modulo 256.
unsigned long Rgb(int r, int g, int b)
{
    // Red is the lowest byte: parts 255, 128, 0 give 0x0080FF.
    return static_cast<unsigned long>(r & 0xFF) | static_cast<unsigned long>(g & 0xFF) << 8
        | static_cast<unsigned long>(b & 0xFF) << 16;
}

unsigned long PaletteColour(int n)
{
    static const unsigned char palette[20][3]
        = {{0, 0, 0},     {128, 128, 128}, {192, 192, 192}, {230, 230, 230}, {255, 255, 255},
           {128, 0, 0},   {192, 0, 0},     {255, 0, 0},     {0, 128, 0},     {0, 192, 0},
           {0, 255, 0},   {0, 128, 128},   {128, 128, 0},   {0, 0, 128},     {0, 0, 255},
           {0, 255, 255}, {128, 0, 128},   {192, 0, 192},   {255, 0, 255},   {255, 255, 0}};
    // A number outside 0 to 19 falls back to entry 0, black.
    const unsigned char* c = n >= 0 && n < 20 ? palette[n] : palette[0];
    // The high byte 2 is the Windows mark for a palette-relative colour, so entry 7 (255, 0, 0)
    // becomes 0x020000FF.
    return 0x02000000UL | Rgb(c[0], c[1], c[2]);
}

// The numbers of a line: tokens split at commas, blanks and tabs that begin with a digit or
// "-", by their leading digits; missing ones are 0.
std::vector<int> Numbers(std::string_view line, size_t wanted)
{
    std::vector<int> numbers;
    size_t i = 0;
    while (i < line.size() && numbers.size() < wanted) {
        while (i < line.size() && (line[i] == ',' || line[i] == ' ' || line[i] == '\t'))
            ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ',' && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (start == i)
            break;
        const char first = line[start];
        // A token that starts with anything else is dropped without taking a place, so the command
        // letters do not shift the numbers: "W 10,20,500" gives 10, 20, 500. A number glued to the
        // command, as in "B10", is lost with it.
        if ((first >= '0' && first <= '9') || first == '-') {
            std::string token(line.substr(start, i - start));
            numbers.push_back(std::atoi(token.c_str()));
        }
    }
    // Callers index the result without checking its size, so it must hold exactly the wanted
    // count.
    numbers.resize(wanted, 0);
    return numbers;
}

// The lines of a template: every carriage return and every line feed ends one; what follows
// the last line end is not a line. A line is kept whole, however long.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A CR LF pair therefore yields an extra empty line, which RunTemplate skips. The views
        // point into the caller's text, which must stay unchanged while they are used.
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return lines;
}

} // namespace

int CompareReportKeys(std::string_view a, std::string_view b)
{
    // A key holds at most 31 characters.
    const QCollator collator;
    return collator.compare(Q(std::string(a.substr(0, 31))), Q(std::string(b.substr(0, 31))));
}

CReportWriter::~CReportWriter()
{
    CloseOwnDocument();
}

void CReportWriter::CloseOwnDocument()
{
    if (!m_hOwnDoc)
        return;
    VpeCloseDoc(m_hOwnDoc);
    // The shared handle is cleared only while it still names this document, because another writer
    // may have put its own there since.
    if (g_ReportLayout.hDoc == m_hOwnDoc)
        g_ReportLayout.hDoc = 0;
    if (m_hDoc == m_hOwnDoc)
        m_hDoc = 0;
    m_hOwnDoc = 0;
}

void CReportWriter::CloseReportDoc()
{
    CloseOwnDocument();
}

// Sets the page geometry for either orientation and makes the new document both the shared one and
// this writer's own. nPageNumber and bFirstPage are not touched, so a report has to set them
// itself before its first header.
VpeHandle CReportWriter::OpenReportDoc(QWidget* parent, const std::string& title, int landscape)
{
    // One report document at a time: the writer's earlier one is done with.
    CloseOwnDocument();
    ReportLayout& l = g_ReportLayout;
    l.nLineHeight = 45;
    l.nBottomLimit = landscape ? 2000 : 2750;
    l.nPageWidth = landscape ? 2750 : 2150;
    // Portrait gives a right edge of 2150 - 130 = 2020, landscape 2750 - 130 = 2620.
    l.nRightEdge = l.nPageWidth - 130;
    l.nLeftMargin = 130;
    l.nTopMargin = 100;
    l.nCurrentY = 100;
    l.hDoc = VpeOpenDoc(parent, Q(title), 2150, 2800, landscape ? kLandscapeFlags : kDefaultFlags);
    m_hOwnDoc = l.hDoc;
    // A full page makes a report loop print its header before the first row.
    l.bPageFull = 1;
    return l.hDoc;
}

int CReportWriter::PrintPageHeader(int width, const std::string& periodStart,
                                   const std::string& periodEnd, const std::string& title,
                                   int filtered)
{
    ReportLayout& l = g_ReportLayout;
    const VpeHandle doc = l.hDoc;
    ++l.nPageNumber;
    // The first header goes on the page the document starts with; a break there would leave a
    // blank page in front.
    if (!l.bFirstPage)
        VpePageBreak(doc);
    l.bFirstPage = 0;
    l.nCurrentY = l.nTopMargin;

    auto centred = [&](const std::string& text) {
        // VpeWrite's result becomes the new position, so each centred text starts where the one
        // before it ended instead of a fixed line step lower.
        l.nCurrentY = VpeWrite(doc, l.nLeftMargin, l.nCurrentY, l.nRightEdge, VFREE, Q(text));
    };
    VpeSetAlign(doc, ALIGN_CENTER);
    VpeSetBold(doc, 1);
    // qMax keeps a width of 0 or less from turning into a huge unsigned length.
    centred(std::string(static_cast<size_t>(qMax(0, width - 1)), ' '));
    centred(Settings(g_SystemSettings.szOrganization, sizeof g_SystemSettings.szOrganization));

    VpeSetAlign(doc, ALIGN_LEFT);
    VpeSetBold(doc, 0);
    const std::tm now = qv::os::CurrentClock().LocalNow();
    char text[64];
    std::snprintf(text, sizeof text, "%02d/%02d/%4d", now.tm_mon + 1, now.tm_mday,
                  now.tm_year + 1900);
    // Date, time and page number share one nCurrentY; only the NewLine after them moves down. The
    // page number's x is 1770 in portrait and 2370 in landscape.
    VpePrint(doc, l.nLeftMargin, l.nCurrentY, QString::fromLatin1(text));
    std::snprintf(text, sizeof text, "%02d:%02d", now.tm_hour, now.tm_min);
    VpePrint(doc, l.nLeftMargin + 300, l.nCurrentY, QString::fromLatin1(text));
    std::snprintf(text, sizeof text, "Page %3d ", l.nPageNumber);
    VpePrint(doc, l.nPageWidth - l.nLeftMargin - 250, l.nCurrentY, QString::fromLatin1(text));
    NewLine();

    VpeSetAlign(doc, ALIGN_CENTER);
    VpeSetBold(doc, 1);
    centred(title);
    VpeSetBold(doc, 0);
    if (filtered)
        centred("Filtered");
    // An empty start leaves the period out altogether, which is how reports without a period line
    // call this.
    if (!periodStart.empty()) {
        const bool international = g_SystemSettings.bInternationalDates != 0;
        const std::string start = YYYYMMDDToDisplayDate(periodStart, international);
        if (periodStart == periodEnd)
            centred("For the Date " + start);
        else
            centred("For the Period " + start + " - "
                    + YYYYMMDDToDisplayDate(periodEnd, international));
    }
    VpeSetAlign(doc, ALIGN_LEFT);
    NewLine();
    // Cleared last, since the NewLine calls above may have set it and the caller would then print
    // another header at once.
    l.bPageFull = 0;
    return 0;
}

void CReportWriter::NewLine()
{
    ReportLayout& l = g_ReportLayout;
    l.nCurrentY += l.nLineHeight;
    // In portrait the limit is 2750 - 100 - 45 = 2605, in landscape 1855. Passing it only sets the
    // flag; the page break comes with the caller's next PrintPageHeader.
    if (l.nCurrentY > l.nBottomLimit - l.nTopMargin - l.nLineHeight)
        l.bPageFull = 1;
}

void CReportWriter::HalfLine()
{
    ReportLayout& l = g_ReportLayout;
    // Integer division makes this 22, so two half lines move 44 units, one less than a full line.
    l.nCurrentY += l.nLineHeight / 2;
    if (l.nCurrentY > l.nBottomLimit - l.nTopMargin - l.nLineHeight)
        l.bPageFull = 1;
}

void CReportWriter::BackHalfLine()
{
    // Moving back up does not clear bPageFull, even when the position is within the limit again.
    g_ReportLayout.nCurrentY -= g_ReportLayout.nLineHeight / 2;
}

void CReportWriter::NewLines(int n)
{
    // Stops as soon as the page is full, so blank lines do not carry on past the limit; on a page
    // that is already full nothing moves.
    for (int i = 0; i < n && !g_ReportLayout.bPageFull; ++i)
        NewLine();
}

void CReportWriter::WriteAtColumn(const std::string& text, int column, int alignment)
{
    ReportLayout& l = g_ReportLayout;
    // A column is 24 units wide: column 70 starts at 130 + 24 * 70 = 1810.
    const int x = l.nLeftMargin + 24 * column;
    // Other values, such as the 0 most callers pass, leave the alignment alone. It is set back to
    // left below so that it does not leak into the next text.
    if (alignment == 1 || alignment == 2)
        VpeSetAlign(l.hDoc, alignment);
    // The box is as wide as the text has characters, so right alignment works within that width
    // and not against the page edge.
    VpeWrite(l.hDoc, x, l.nCurrentY, x + 24 * static_cast<int>(text.size()), VFREE, Q(text));
    VpeSetAlign(l.hDoc, ALIGN_LEFT);
}

void CReportWriter::SetPeriodToToday()
{
    const std::tm now = qv::os::CurrentClock().LocalNow();
    char today[40];
    std::snprintf(today, sizeof today, "%04d%02d%02d", now.tm_year + 1900, now.tm_mon + 1,
                  now.tm_mday);
    // Nine bytes are the eight digits and the closing NUL, which exactly fill the period fields.
    std::memcpy(g_ReportLayout.szPeriodStart, today, 9);
    std::memcpy(g_ReportLayout.szPeriodEnd, today, 9);
}

// Dates are YYYYMMDD texts, so comparing them as text compares them by day, with both ends
// included. A start of "00000000" and an end of "99999999" leave that side open. An empty start
// also lets every date through, while an empty end lets none through, and a ticket without a date
// is out of range.
int CReportWriter::DateInRange(std::string_view start, std::string_view end, std::string_view value)
{
    if (value.empty())
        return 0;
    if (start != "00000000" && value < start)
        return 0;
    if (end == "99999999")
        return 1;
    return value <= end ? 1 : 0;
}

int CReportWriter::ShowPreview()
{
    const VpeHandle doc = g_ReportLayout.hDoc;
    if (!VpeIsOpen(doc))
        return 0;
    VpeGotoPage(doc, 1);
    VpePreviewDoc(doc, nullptr, 1);
    return 0;
}

bool CReportWriter::ReadTemplate(const std::string& fileName, std::string& text)
{
    // The name is checked before it becomes part of a path.
    if (!CheckStoredFileName(fileName))
        return false;
    std::ifstream in(HostDataPath("REPORTS\\" + fileName), std::ios::binary);
    if (!in)
        return false;
    // A longer file is cut at the limit without an error. SplitLines then drops the line that was
    // cut, because it has no line end.
    text.assign(kTemplateLimit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(kTemplateLimit));
    text.resize(static_cast<size_t>(in.gcount()));
    // The text ends at its first NUL, as a zero-filled buffer would.
    text.resize(strnlen(text.c_str(), text.size()));
    return true;
}

// The result tells only whether the file could be read. The document the template opened stays in
// m_hDoc for the caller, while the template text is dropped after the run.
int CReportWriter::RunTemplateFile(const std::string& fileName, QWidget* parent)
{
    if (!ReadTemplate(fileName, m_strTemplate))
        return 0;
    RunTemplate(parent);
    m_strTemplate.clear();
    return 1;
}

// Joins the quoted literals and the %number% fields of a line and ignores everything else, so the
// same line can also carry coordinates: W 10,20,500,60,"Name: "%2001% gives "Name: " followed by
// the text of field 2001. A quote or percent sign that is never closed makes the whole text empty.
std::string CReportWriter::TemplateText(std::string_view line)
{
    std::string text;
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == '"') {
            const size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos)
                return m_strText = std::string();
            text.append(line.substr(i + 1, close - i - 1));
            // A literal that is too long is cut, but reading goes on; a field that does not fit is
            // handled differently below.
            if (text.size() > kTextLimit)
                text.resize(kTextLimit);
            i = close + 1;
        } else if (c == '%') {
            const size_t close = line.find('%', i + 1);
            if (close == std::string_view::npos)
                return m_strText = std::string();
            const std::string id(line.substr(i + 1, close - i - 1));
            std::string value = GetFieldCaption(std::atoi(id.c_str()), 0);
            i = close + 1;
            if (text.size() + value.size() > kTextLimit) {
                // The field alone, and the rest of the line is not read.
                text = std::move(value);
                if (text.size() > kTextLimit)
                    text.resize(kTextLimit);
                break;
            }
            text += value;
        } else {
            ++i;
        }
    }
    // The blank is added after the limits were applied, so the result can be 496 characters long.
    if (m_nAlign == 1)
        text += ' ';
    return m_strText = text;
}

int CReportWriter::RunTemplate(QWidget* parent)
{
    // A document left by an earlier run is never shown again for this one.
    if (m_hDoc && m_hDoc == m_hOwnDoc)
        CloseOwnDocument();
    m_hDoc = 0;
    g_ReportLayout.hDoc = 0;

    // These settings start afresh in each run and then hold from line to line. Flags and title
    // take effect only at "S", so "T", "D" and "O" lines have to stand above it.
    long flags = kDefaultFlags;
    std::string face = "Arial";
    int size = 10;
    int penWidth = 5;
    m_nAlign = 0;
    bool skip = false;
    size_t body = 0;

    const std::vector<std::string_view> lines = SplitLines(m_strTemplate);
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string_view line = lines[n];
        if (line.empty() || line[0] == ';' || line[0] == '0')
            continue;
        const char c0 = line[0];
        const char c1 = line.size() > 1 ? line[1] : '\0';
        const char c2 = line.size() > 2 ? line[2] : '\0';
        // While skipping, only an "IE" line is acted on. Conditions therefore do not nest: the
        // first "IE" ends the skip, whatever "I" lines came in between.
        if (skip) {
            if (c0 == 'I' && c1 == 'E')
                skip = false;
            continue;
        }
        const VpeHandle doc = m_hDoc;
        auto num = [&](size_t count) { return Numbers(line, count); };
        auto text = [&] { return Q(TemplateText(line)); };
        switch (c0) {
        case 'T': {
            std::string title = TemplateText(line);
            if (title.size() > kTitleLimit)
                title.resize(kTitleLimit);
            m_strTitle = title;
            break;
        }
        case 'D':
            // From the default 0x21010 the first step gives 0x2101E and the second 0x100E. The
            // second step toggles its two bits, so another "D" line would set them again.
            flags |= 0x2 | 0x4 | 0x8;
            flags ^= 0x10 | 0x20000;
            break;
        case 'O':
            // The same bit is the difference between kDefaultFlags and kLandscapeFlags.
            flags |= 0x2000;
            break;
        case 'S':
            m_hDoc = VpeOpenDoc(parent, Q(m_strTitle), 2150, 2800, flags);
            m_hOwnDoc = m_hDoc;
            g_ReportLayout.hDoc = m_hDoc;
            // The body that is repeated for each ticket starts on the line after "S".
            body = n + 1;
            VpeSetPen(m_hDoc, penWidth, 0, 0);
            break;
        case 'B': {
            auto v = num(4);
            VpeBox(doc, v[0], v[1], v[2], v[3]);
            break;
        }
        case 'L': {
            auto v = num(4);
            VpeLine(doc, v[0], v[1], v[2], v[3]);
            break;
        }
        case 'H': {
            auto v = num(4);
            VpeDefineHeader(doc, v[0], v[1], v[2], v[3], text());
            break;
        }
        case 'F': {
            auto v = num(4);
            VpeDefineFooter(doc, v[0], v[1], v[2], v[3], text());
            break;
        }
        case 'W': {
            auto v = num(4);
            // A coordinate of -1 is replaced by the document's VPE_RIGHT or VPE_BOTTOM, so a text
            // can follow the object before it. The end coordinates go to the engine as written.
            const int x1 = v[0] == -1 ? VpeGet(doc, VPE_RIGHT) : v[0];
            const int y1 = v[1] == -1 ? VpeGet(doc, VPE_BOTTOM) : v[1];
            if (c1 == 'B')
                VpeWriteBox(doc, x1, y1, v[2], v[3], text());
            else
                VpeWrite(doc, x1, y1, v[2], v[3], text());
            break;
        }
        case 'P': {
            auto v = num(2);
            const int x = v[0] == -1 ? VpeGet(doc, VPE_RIGHT) : v[0];
            const int y = v[1] == -1 ? VpeGet(doc, VPE_BOTTOM) : v[1];
            if (c1 == 'B')
                VpePrintBox(doc, x, y, text());
            else
                VpePrint(doc, x, y, text());
            break;
        }
        case '/':
            VpePageBreak(doc);
            break;
        case 'E':
            // A single-record run ends here. With more tickets the body starts again on a new
            // page; font, pen and alignment carry over from the ticket before, as only the lines
            // after "S" run again.
            if (!m_bMultiRecord || !NextReportTicket())
                return 1;
            VpePageBreak(m_hDoc);
            n = body - 1; // the loop steps on to the body's first line
            break;
        case 'I':
            // "IB" hides the lines up to "IE" when its text is not empty, "INB" when it is empty.
            // "INB %2001%" thus drops a block when field 2001 has no text.
            if (c1 == 'B')
                skip = !TemplateText(line).empty();
            else if (c1 == 'N' && c2 == 'B')
                skip = TemplateText(line).empty();
            break;
        case 'X': {
            if (c1 == 'P' && c2 == 'S') {
                // The width is kept because VpeSetPen takes width and colour together; a later
                // "XPC" passes it again. "XPS" itself puts the colour back to 0.
                penWidth = num(1)[0];
                VpeSetPen(doc, penWidth, 0, 0);
            } else if (c1 == 'P' && c2 == 'C') {
                auto v = num(3);
                VpeSetPen(doc, penWidth, 0, Rgb(v[0], v[1], v[2]));
            } else if (c1 == 'B' && c2 == 'G') {
                VpeSetBkgColor(doc, PaletteColour(num(1)[0]));
            } else if (c1 == 'T' && c2 == 'M') {
                VpeSetTransparentMode(doc, num(1)[0]);
            } else if (c1 == 'T' && c2 == 'C') {
                auto v = num(3);
                VpeSetTextColor(doc, Rgb(v[0], v[1], v[2]));
            } else if (c1 == 'F' && c2 == 'A') {
                // Kept in the member because TemplateText also depends on the alignment.
                m_nAlign = num(1)[0];
                VpeSetAlign(doc, m_nAlign);
            } else if (c1 == 'F' && c2 == 'B') {
                VpeSetBold(doc, num(1)[0]);
            } else if (c1 == 'F' && c2 == 'U') {
                VpeSetUnderlined(doc, num(1)[0]);
            } else if (c1 == 'F' && c2 == 'I') {
                VpeSetItalic(doc, num(1)[0]);
            } else if (c1 == 'F' && c2 == 'N') {
                // Face and size are both remembered, since VpeSelectFont needs the pair and a line
                // changes only one of them.
                face = TemplateText(line).substr(0, 50);
                VpeSelectFont(doc, Q(face), size);
            } else if (c1 == 'F' && c2 == 'S') {
                size = num(1)[0];
                VpeSelectFont(doc, Q(face), size);
            }
            break;
        }
        default:
            break;
        }
    }
    return 1;
}

int CReportWriter::NextReportTicket()
{
    CBTick& tickets = g_CBTick();
    for (;;) {
        // The direction switches to 1 before the read, so a ticket rejected below is passed over
        // on the next turn instead of being read again.
        const int direction = m_nTicketDirection;
        m_nTicketDirection = 1;
        if (tickets.ReadForReport(direction) != 0)
            return 0;
        // The period is tested first, on the table's current record; the full record is loaded
        // only for tickets that also pass the filter. One that fails to load is skipped and does
        // not end the report.
        if (!DateInRange(g_ReportLayout.szPeriodStart, g_ReportLayout.szPeriodEnd,
                         tickets.Buffer(CBTick::DATE_IN)))
            continue;
        if (m_pUseFilter) {
            CTicketFilter filter;
            if (!filter.MatchesFilter(*m_pUseFilter))
                continue;
        }
        if (!tickets.LoadRecord(tickets.GetRecNo(), m_ReportTicket))
            continue;
        LoadTicketRelations();
        return 1;
    }
}

void CReportWriter::LoadTicketRelations()
{
    if (!g_CBUser().FindAndLoad(m_ReportTicket.strUserName, m_ReportUser))
        m_ReportUser = CUserRecord {};
    if (!g_CBLoc().FindAndLoad(m_ReportTicket.strLocation, m_ReportLocation))
        m_ReportLocation = CLocationRecord {};
    // The merge records point at this writer's own members, so they must not be used after it is
    // gone. RunTicketTemplateFile puts the earlier pointers back when it ends.
    g_MergeRecords.pTicket = &m_ReportTicket;
    g_MergeRecords.pUser = &m_ReportUser;
    g_MergeRecords.pLocation = &m_ReportLocation;
}

int CReportWriter::RunTicketTemplateFile(const std::string& fileName, QWidget* parent)
{
    if (!ReadTemplate(fileName, m_strTemplate))
        return 0;
    const MergeRecords saved = g_MergeRecords;
    // Tickets come in the order they were stored, whatever order the table is in otherwise.
    CBTick& tickets = g_CBTick();
    // The tag is copied so that the table's order can be restored after the run, whether or not a
    // ticket was found.
    const std::string tag = tickets.CurrentTag();
    tickets.SelectTag(nullptr);
    m_nTicketDirection = 0;
    // The first ticket is fetched before the template runs, so an empty period opens no document
    // and the first pass of the body already has its data.
    int found = NextReportTicket();
    if (found) {
        m_bMultiRecord = 1;
        RunTemplate(parent);
        // Left on, it would make the "E" line of a later single-record template go on to further
        // tickets.
        m_bMultiRecord = 0;
    }
    tickets.SelectTag(tag.c_str());
    g_MergeRecords = saved;
    m_strTemplate.clear();
    return found;
}
