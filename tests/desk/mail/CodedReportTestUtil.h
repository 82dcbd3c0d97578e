// The coded reports' test fixture: a data directory with tickets, technicians and locations
// written through the record classes, the settings block's status and priority lists, a fixed
// clock and the message boxes scripted.
#pragma once

#include "CBLoc.h"
#include "CBTech.h"
#include "CBTick.h"
#include "CBUser.h"
#include "DateKeys.h"
#include "MessageBox.h"
#include "FakeClock.h"
#include "FieldCaptions.h"
#include "PrintTestUtil.h"
#include "ScriptedUi.h"
#include "TableSchemas.h"

#include <QLocale>
#include <QRegularExpression>
#include <string>
#include <vector>

// Prepares the tables and settings that the coded reports read, and picks their printed pages
// apart again. A test describes its tickets as TicketSpec values, naming only the fields it needs,
// in the order declared here; the others stay empty, with status O and priority 3. AddTickets()
// turns them into records and saves them through the ticket table that SetUp created. After the
// report is built, LinesWith(), RowOf() and LineNumbers() find lines in the page text and read
// their figures.
struct TicketSpec
{
    std::string nr {};
    std::string in {}; // YYYYMMDD, empty for none
    std::string out {};
    std::string status = "O";
    std::string priority = "3";
    std::string takenBy {}, assignTo {}, resolvedBy {};
    std::string review {};
    std::string location {}, category {}, product {}, symptom {};
    std::string user {};
    std::string problem {};
};

class CodedReportTest : public PrintTest
{
protected:
    // Wednesday, 16 December 2026.
    qvtest::FakeClock clock {2026, 12, 16, 9, 5};

    void SetUp() override
    {
        PrintTest::SetUp();
        // Fixes how dates are printed, so expectations such as 12/05/2026 do not depend on the
        // machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_EQ(CreateCBTICK((env.dir / "CBTICK").c_str()), 1);
        ASSERT_EQ(CreateCBTECH((env.dir / "CBTECH").c_str()), 1);
        ASSERT_EQ(CreateCBUSER((env.dir / "CBUSER").c_str()), 1);
        ASSERT_EQ(CreateCBLOC((env.dir / "CBLOC").c_str()), 1);
        std::strcpy(g_SystemSettings.szOrganization, "Acme Help Desk");
        // Fills the first three status slots only. A ticket with another letter has no description
        // here.
        const std::pair<char, const char*> statuses[]
            = {{'O', "Open"}, {'C', "Closed"}, {'H', "On Hold"}};
        for (size_t i = 0; i < std::size(statuses); ++i) {
            g_SystemSettings.aTicketStatuses[i].cLetter = statuses[i].first;
            std::strcpy(g_SystemSettings.aTicketStatuses[i].szDescription, statuses[i].second);
        }
        // The days belonging to priorities '1' to '5' in turn, so priority 3, the default of a
        // ticket, has 5 days.
        const int limits[] = {1, 3, 5, 10, 30};
        for (int i = 0; i < 5; ++i) {
            g_SystemSettings.aPriorities[i].cCode = static_cast<char>('1' + i);
            g_SystemSettings.aPriorities[i].wExceptionDays = static_cast<uint16_t>(limits[i]);
        }
        // Covers the whole month of the fixed clock. A test that needs another period calls
        // SetPeriod again after this.
        SetPeriod("20261201", "20261231");
    }
    // The tables are global objects, so they are closed before the base fixture takes its
    // environment down; the next test creates its own files. The locale goes back to C, not to
    // whatever was set before.
    void TearDown() override
    {
        g_CBTick().Close();
        g_CBTech().Close();
        g_CBUser().Close();
        g_CBLoc().Close();
        QLocale::setDefault(QLocale::c());
        PrintTest::TearDown();
    }

    static void SetPeriod(const char* start, const char* end)
    {
        // Copies eight digits and the terminating NUL. The length is fixed, so both arguments must
        // be full YYYYMMDD strings; a shorter one would be read past its end.
        std::memcpy(g_ReportLayout.szPeriodStart, start, 9);
        std::memcpy(g_ReportLayout.szPeriodEnd, end, 9);
    }
    static COleDateTime Date(const std::string& text)
    {
        // Each date is given the same time, 09:00, so tickets of one day do not differ by time. An
        // empty text yields a default-constructed date.
        return text.empty() ? COleDateTime() : CDeskHelpers::ParseDateTime(text, "0900", 1, 1);
    }
    void AddTickets(const std::vector<TicketSpec>& specs)
    {
        for (const TicketSpec& s : specs) {
            CTicketRecord r;
            r.strTicketNr = s.nr;
            r.dtIn = Date(s.in);
            r.dtOut = Date(s.out);
            r.dtReview = Date(s.review);
            r.strStatus = s.status;
            r.strPriority = s.priority;
            r.strTakenBy = s.takenBy;
            r.strAssignTo = s.assignTo;
            r.strResolvedBy = s.resolvedBy;
            r.strLocation = s.location;
            r.strCategory = s.category;
            r.strProduct = s.product;
            r.strSymptom = s.symptom;
            r.strProblem = s.problem;
            r.strUserName = s.user;
            r.bNew = 1;
            // A failed assertion leaves only this helper, not the calling test, which goes on with
            // the tickets saved so far.
            ASSERT_EQ(g_CBTick().SaveRecord(-1, r), 1) << s.nr;
        }
    }
    void AddTechnician(const std::string& id, const std::string& name)
    {
        CTechnicianRecord t;
        t.strHelpDeskID = id;
        t.strName = name;
        t.bNew = 1;
        g_CBTech().SaveRecord(0, t);
        // SaveRecord writes the new record number back into `t`, and a value above 0 shows that
        // the technician was stored.
        ASSERT_GT(t.nRecNo, 0);
    }
};

// The lines of a page's text that contain `text`.
inline QStringList LinesWith(const QString& page, const QString& text)
{
    QStringList lines;
    for (const QString& line : page.split('\n'))
        if (line.contains(text))
            lines << line;
    return lines;
}

// The first line of a page that begins with the word `first`.
inline QString RowOf(const QString& page, const QString& first)
{
    // The name is escaped, so characters such as a dot match literally. White space is required
    // after it, so "JD" does not match a row that begins with "JDX".
    const QRegularExpression start(QStringLiteral("^\\s*%1\\s").arg(QRegularExpression::escape(first)));
    for (const QString& line : page.split('\n'))
        if (start.match(line).hasMatch())
            return line;
    return {};
}

// The numbers of a printed line, in order: "-" counts as 0.
inline std::vector<int> LineNumbers(const QString& line)
{
    std::vector<int> numbers;
    // A number counts only when no letter, digit, underscore or dot touches it. "12/05/2026" gives
    // 12, 5 and 2026, while "67.26%" gives nothing. A dash must stand alone in the same way, so
    // "-5" is read as 5.
    static const QRegularExpression token(QStringLiteral("(?<![\\w.])(\\d+|-)(?![\\w.])"));
    auto it = token.globalMatch(line);
    while (it.hasNext()) {
        const QString t = it.next().captured(1);
        numbers.push_back(t == "-" ? 0 : t.toInt());
    }
    return numbers;
}
