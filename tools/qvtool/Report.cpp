// qvtool report: the coded reports written to a PDF file, the same documents the desk shows.
#include "CBPROFIL.h"
#include "Clock.h"
#include "Commands.h"
#include "ReportDialogs.h"
#include "TechProfile.h"
#include "UiHost.h"
#include "VpeEngine.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

constexpr char kUsage[] = "report management|actiondue|category|tickets DIR FROM TO OUT.pdf "
                          "[--tech ID]";

// The clock of a run: QV_CLOCK=YYYYMMDDHHMM sets the local time the reports take as now, so a
// report can be made again as it was on a given day.
class FixedClock final : public qv::os::Clock
{
public:
    explicit FixedClock(std::chrono::system_clock::time_point now) : m_now(now) { }
    std::chrono::system_clock::time_point Now() const override { return m_now; }

private:
    std::chrono::system_clock::time_point m_now;
};

bool ParseClock(const char* text, std::chrono::system_clock::time_point& now)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    if (std::strlen(text) != 12 || std::sscanf(text, "%4d%2d%2d%2d%2d", &y, &mo, &d, &h, &mi) != 5)
        return false;
    std::tm tm {};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_isdst = -1;
    now = std::chrono::system_clock::from_time_t(std::mktime(&tm));
    return true;
}

bool IsPeriodDate(const std::string& text)
{
    return text.size() == 8 && text.find_first_not_of("0123456789") == std::string::npos;
}

// The reports' message boxes on the console: the text, with its kind.
class ConsoleUiHost final : public qv::ui::UiHost
{
public:
    int MessageBox(QWidget*, const QString& text, const QString&, unsigned type) override
    {
        const unsigned icon = type & MB_ICONMASK;
        const char* kind = icon == MB_ICONERROR     ? "error"
            : icon == MB_ICONWARNING                ? "warning"
            : icon == MB_ICONINFORMATION            ? "information"
                                                    : "message";
        std::fprintf(stderr, "qvtool: %s: %s\n", kind, text.toLocal8Bit().constData());
        return IDOK;
    }
    void Beep(unsigned) override { }
    QString GetOpenFileName(QWidget*, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    QString GetSaveFileName(QWidget*, const QString&, const QString&, const QString&) override
    {
        return {};
    }
};

} // namespace

// qvtool report KIND DIR FROM TO OUT.pdf [--tech ID]: the reports with the options dialogs'
// choices as they open (every report, closed tickets left out, no filter).
int ReportCommand(const Args& input)
{
    Args args = input;
    std::string tech;
    for (size_t i = 0; i < args.size(); ++i)
        if (args[i] == "--tech") {
            if (i + 1 >= args.size())
                return Usage(kUsage);
            tech = args[i + 1];
            args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
            break;
        }
    if (args.size() != 5)
        return Usage(kUsage);
    const std::string& kind = args[0];
    const std::string& dir = args[1];
    if ((kind != "management" && kind != "actiondue" && kind != "category" && kind != "tickets")
        || !IsPeriodDate(args[2]) || !IsPeriodDate(args[3]))
        return Usage(kUsage);

    std::unique_ptr<FixedClock> clock;
    std::unique_ptr<qv::os::ScopedClock> clockScope;
    if (const char* text = std::getenv("QV_CLOCK")) {
        std::chrono::system_clock::time_point now;
        if (!ParseClock(text, now)) {
            std::fprintf(stderr, "qvtool: QV_CLOCK must be YYYYMMDDHHMM\n");
            return 2;
        }
        clock = std::make_unique<FixedClock>(now);
        clockScope = std::make_unique<qv::os::ScopedClock>(*clock);
    }

    // Texts are laid out with fonts, which need the GUI side of Qt; no display is used.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "qvtool";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    ConsoleUiHost host;
    qv::ui::ScopedUiHost hostScope(host);

    if (!UseDataDirectory(dir) || !ReadSettings())
        return 1;
    CBPROFIL profiles;
    EnsureTechProfile();
    if (!tech.empty() && !profiles.Load(tech)) {
        std::fprintf(stderr, "qvtool: no profile for technician %s\n", tech.c_str());
        return 1;
    }
    std::memcpy(g_ReportLayout.szPeriodStart, args[2].c_str(), 9);
    std::memcpy(g_ReportLayout.szPeriodEnd, args[3].c_str(), 9);

    VpeHandle doc = 0;
    CManagementReport management;
    CActionDueReport actionDue;
    CCategoryReport category;
    CTicketReport tickets;
    if (kind == "management") {
        doc = management.BuildManagementReports(nullptr, ManagementReportOptions());
    } else if (kind == "actiondue") {
        doc = BuildActionDueDocument(actionDue, nullptr, ActionDueReportOptions());
    } else if (kind == "category") {
        doc = BuildCategoryDocument(category, nullptr, CategoryReportOptions());
    } else {
        tickets.RunTicketReport(nullptr, nullptr);
        doc = tickets.m_hDoc;
    }
    if (!VpeIsOpen(doc)) {
        std::fprintf(stderr, "qvtool: no document was printed\n");
        return 1;
    }
    if (!VpeWriteDoc(doc, QString::fromLocal8Bit(args[4].c_str()))) {
        std::fprintf(stderr, "qvtool: cannot write %s\n", args[4].c_str());
        return 1;
    }
    return 0;
}
