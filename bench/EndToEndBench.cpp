// The desk program on the demo directory grown to a help desk's history of 100,000 tickets, timed
// along the roads a technician takes every day, through the real windows: JD's login until the
// main window's grid holds every ticket of the view; Handle Call from the command through the
// caller found and the ticket added with its problem, to the ticket saved in the table; a closed
// ticket's print command through its print template TICKET.TPT to the PDF file written. Any
// message box on the way stops a benchmark with its text.
#include "Batch4.h"
#include "CBSync.h"
#include "CBTech.h"
#include "CBTick.h"
#include "CBUser.h"
#include "CDeskApp.h"
#include "CHandleCallDlg.h"
#include "CLoginDlg.h"
#include "CMainFrame.h"
#include "CPathSettings.h"
#include "CQvdeskView.h"
#include "CRegistryKey.h"
#include "CSearchDlg.h"
#include "CSpellEdit.h"
#include "CTicketDataSource.h"
#include "CTicketDlg.h"
#include "CTicketGrid.h"
#include "CTicketResolutionDlg.h"
#include "CommandBars.h"
#include "DemoDirectory.h"
#include "DeskCommands.h"
#include "MessageBox.h"
#include "ModalTurns.h"
#include "SystemSettings.h"
#include "TicketOpening.h"
#include "UiHost.h"
#include "VpeEngine.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTableView>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr long kTickets = 100000;
constexpr int kHistoryDays = 3 * 365;
constexpr int kUserCall = 32807;
constexpr char kCaller[] = "Erin Ford";
constexpr char kProblem[] = "Outlook asks for the password again after every restart.";
// An old ticket of the history: closed long ago.
constexpr char kClosedTicket[] = "050000";

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Every box the desk shows is written down and answered OK: none belongs on these roads.
class BoxRecorder final : public qv::ui::UiHost
{
public:
    int MessageBox(QWidget*, const QString& text, const QString&, unsigned) override
    {
        shown.push_back(text.toStdString());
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

    std::vector<std::string> shown;
};

// The private folders of the run: the desk's bus and configuration, the settings store and
// the demo directory, so that the user's own are never touched.
struct Home
{
    fs::path dir = fs::temp_directory_path() / ("qve2ebench-" + std::to_string(getpid()));
    std::string dataDir = (dir / "demo").string();

    Home()
    {
        for (const char* sub : {"run", "config", "store"})
            fs::create_directories(dir / sub);
        fs::permissions(dir / "run", fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    }
    ~Home() { fs::remove_all(dir); }
};

Home& TheHome()
{
    static Home home;
    return home;
}

// The demo's users, technicians and tickets, read back from its tables: the history repeats
// their names, classifications and problems.
struct DemoRecords
{
    std::vector<CUserRecord> users;
    std::vector<CTechnicianRecord> technicians;
    std::vector<CTicketRecord> tickets;

    bool Read()
    {
        for (long n = 1, count = g_CBUser().GetRecCount(); n <= count; ++n)
            if (CUserRecord r; g_CBUser().LoadRecord(n, r) == 1)
                users.push_back(r);
        for (long n = 1, count = g_CBTech().GetRecCount(); n <= count; ++n)
            if (CTechnicianRecord r; g_CBTech().LoadRecord(n, r) == 1)
                technicians.push_back(r);
        for (long n = 1, count = g_CBTick().GetRecCount(); n <= count; ++n)
            if (CTicketRecord r; g_CBTick().LoadRecord(n, r) == 1)
                tickets.push_back(r);
        return !users.empty() && !technicians.empty() && !tickets.empty();
    }
};

COleDateTime At(std::chrono::sys_days day, int hour, int minute)
{
    const std::chrono::year_month_day d(day);
    return COleDateTime(static_cast<int>(d.year()), static_cast<int>(unsigned(d.month())),
                        static_cast<int>(unsigned(d.day())), hour, minute, 0);
}

// Ticket `i` of the history, logged `daysAgo` days before today: tickets of the last two weeks
// are mostly open or on hold, older ones closed within a few days.
CTicketRecord HistoryTicket(const DemoRecords& demo, long i, std::chrono::sys_days today)
{
    const CTicketRecord& like = demo.tickets[size_t(i) % demo.tickets.size()];
    const CUserRecord& user = demo.users[size_t(i) % demo.users.size()];
    const size_t techs = demo.technicians.size();
    const CTechnicianRecord& taker = demo.technicians[size_t(i) % techs];
    const CTechnicianRecord& owner = demo.technicians[size_t(i / 7) % techs];
    const int daysAgo = static_cast<int>((kTickets - i) * kHistoryDays / kTickets);
    const std::chrono::sys_days in = today - std::chrono::days(daysAgo);

    CTicketRecord t;
    char number[24];
    std::snprintf(number, sizeof number, "%06ld", i);
    t.strTicketNr = number;
    t.strTakenBy = taker.strHelpDeskID;
    t.dtIn = At(in, 8 + static_cast<int>(i % 9), static_cast<int>(i * 13 % 60));
    t.strAssignTo = owner.strHelpDeskID;
    t.strDepartment = owner.strDepartment;
    t.strPriority = std::string(1, "3324315342"[i % 10]);
    t.strUserNumber = user.strUserNumber;
    t.strUserName = user.strName;
    t.strLocation = user.strLocation;
    t.strCategory = like.strCategory;
    t.strProduct = like.strProduct;
    t.strSymptom = like.strSymptom;
    t.strProblem = like.strProblem;
    const bool recent = daysAgo <= 14;
    t.strStatus = !recent || i % 10 >= 7 ? "C" : i % 10 == 6 ? "H" : "O";
    if (t.strStatus == "C") {
        const std::chrono::sys_days out = std::min(today, in + std::chrono::days(i % 5));
        t.dtOut = At(out, 16, static_cast<int>(i * 7 % 60));
        t.strResolvedBy = owner.strHelpDeskID;
        t.strResolution = like.strResolution.empty() ? "Solved with the user on the phone."
                                                     : like.strResolution;
        t.nTimeSpent = 15 + i % 90;
    }
    t.bNew = 1;
    return t;
}

// The demo directory that the desk program and `make run` start from, grown to kTickets
// tickets as one batch of appends through the ticket table, its counter table made again from
// the tickets, registered as this user's connection setting 1.
struct GrownDemo
{
    std::string error; // empty when the directory is ready

    GrownDemo()
    {
        Home& home = TheHome();
        SetRegistryFolder((home.dir / "store").string());
        CPathSettings::SetOldIniFile(home.dir / "store" / "Quorvane.ini");
        if (!CreateDemoDirectory(home.dataDir, error))
            return;
        DemoRecords demo;
        if (!demo.Read()) {
            error = "the demo's records cannot be read";
            return;
        }
        if (!Grow(demo))
            return;
        g_CBSync().SetFolder(home.dataDir);
        const bool counted = g_CBSync().Open() && g_CBSync().Resync() == 1;
        g_CBSync().Close();
        if (!counted)
            error = "the counter table cannot be made again";
        else if (!RegisterDataDirectory(home.dataDir))
            error = "the demo directory cannot be registered";
    }

    bool Grow(const DemoRecords& demo)
    {
        const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
        CBTick& table = g_CBTick();
        if (!table.EnsureOpen()) {
            error = "the ticket table cannot be opened";
            return false;
        }
        dbase::AppendBatch batch(table.Table());
        if (batch.Begin() != 0) {
            error = "the ticket table cannot be locked";
            return false;
        }
        table.SetAppendBatch(&batch);
        long saved = 0;
        for (long i = static_cast<long>(demo.tickets.size()) + 1; i <= kTickets; ++i) {
            CTicketRecord ticket = HistoryTicket(demo, i, today);
            saved += table.SaveRecord(0, ticket);
        }
        table.SetAppendBatch(nullptr);
        const bool written = batch.End() == 0;
        table.CloseTable();
        g_CBUser().CloseTable();
        g_CBTech().CloseTable();
        if (!written || saved != kTickets - static_cast<long>(demo.tickets.size())) {
            error = "the history cannot be written";
            return false;
        }
        return true;
    }
};

const GrownDemo& TheDemo()
{
    static const GrownDemo demo;
    return demo;
}

// Runs `steps` on the dialog of class T once it shows; when none shows the benchmark stops
// with an error and the window in its place is closed.
template<class T> void WhenShown(benchmark::State& state, std::function<void(T*)> steps)
{
    WhenModalOr<T>(std::move(steps), [&state] {
        state.SkipWithError((std::string("no ") + T::staticMetaObject.className()).c_str());
        if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            other->reject();
    });
}

// The desk program of this process, JD logged in by script. Any box it shows is recorded.
class Desk
{
public:
    explicit Desk(benchmark::State& state) : m_state(state) { }
    ~Desk() { Stop(); }

    // JD's login through the login dialog; false, with the benchmark stopped, when it fails.
    bool Start()
    {
        if (!TheDemo().error.empty()) {
            m_state.SkipWithError(TheDemo().error.c_str());
            return false;
        }
        m_app = std::make_unique<CDeskApp>();
        WhenShown<CLoginDlg>(m_state, [](CLoginDlg* login) {
            login->SetDlgItemText(IDC_LOGIN_TECHID, QStringLiteral("JD"));
            login->SetDlgItemText(IDC_LOGIN_PASSWORD, QString::fromLatin1(kDemoPassword));
            login->accept();
        });
        if (!m_app->InitInstance() || !m_app->MainFrame()) {
            m_state.SkipWithError("JD cannot log in");
            m_app.reset();
            return false;
        }
        return Quiet();
    }

    // Logs off as closing the main window does, and forgets the login.
    void Stop()
    {
        if (!m_app)
            return;
        m_app->ExitInstance();
        m_app.reset();
        g_CBSync().Close();
        g_szCurTechID[0] = g_szCurDept[0] = '\0';
        g_nCurSecurityLevel = -1;
    }

    CMainFrame* Frame() const { return m_app->MainFrame(); }

    // False, with the benchmark stopped on the first box's text, when any box was shown.
    bool Quiet()
    {
        if (m_boxes.shown.empty())
            return true;
        m_state.SkipWithError(("box: " + m_boxes.shown.front()).c_str());
        m_boxes.shown.clear();
        return false;
    }

private:
    benchmark::State& m_state;
    BoxRecorder m_boxes;
    qv::ui::ScopedUiHost m_host {m_boxes};
    std::unique_ptr<CDeskApp> m_app;
};

// From the login until the main window's grid holds every ticket of the view: the grid's
// tickets and rows (two a ticket with its problem line) are counted against the table.
void BM_LoginToFullGrid(benchmark::State& state)
{
    if (!TheDemo().error.empty()) {
        state.SkipWithError(TheDemo().error.c_str());
        return;
    }
    long tickets = 0, rows = 0;
    for (auto _ : state) {
        Desk desk(state);
        if (!desk.Start())
            break;
        g_pMainView->Grid()->viewport()->repaint();
        state.PauseTiming();
        tickets = g_pMainView->DataSource().TicketCount();
        rows = g_pMainView->DataSource().rowCount();
        if (tickets != g_CBTick().GetRecCount())
            state.SkipWithError("the grid does not hold every ticket");
        desk.Stop();
        state.ResumeTiming();
    }
    state.counters["tickets"] = static_cast<double>(tickets);
    state.counters["grid_rows"] = static_cast<double>(rows);
    state.SetLabel("JD's login to the grid of All Tickets");
}

// Handle Call (User Call) as the technician gives it: the caller found by name in the Search
// dialog, Add Ticket in Handle Call, the problem typed and OK. The time runs from the command
// until the ticket dialog's OK has put the ticket in the table; "command_ms" goes on until the
// command has closed its windows and updated the frame.
void BM_HandleCallToSavedTicket(benchmark::State& state)
{
    Desk desk(state);
    if (!desk.Start())
        return;
    QAction* call = desk.Frame()->Bars().Action(kUserCall);
    double commandMs = 0; // summed over the iterations
    for (auto _ : state) {
        std::string number;
        Clock::time_point saved {};
        WhenShown<CSearchDlg>(state, [&](CSearchDlg* search) {
            search->SetDlgItemText(CSearchDlg::IDC_SEARCH_KEY, QString::fromLatin1(kCaller));
            const QAbstractItemModel* found = search->List()->model();
            if (found->rowCount() == 0) {
                state.SkipWithError("the caller is not found");
                search->OnCancel();
                return;
            }
            search->List()->selectionModel()->select(found->index(0, 0),
                                                     QItemSelectionModel::ClearAndSelect
                                                         | QItemSelectionModel::Rows);
            WhenShown<CHandleCallDlg>(state, [&](CHandleCallDlg* handle) {
                WhenShown<CTicketDlg>(state, [&](CTicketDlg* ticket) {
                    ticket->Sheet().m_ResolutionPage.ProblemEdit()->setPlainText(
                        QString::fromLatin1(kProblem));
                    ticket->OnOK();
                    if (ticket->ModalResult() != IDOK) {
                        state.SkipWithError("the ticket is not saved");
                        ticket->OnCancel();
                        return;
                    }
                    saved = Clock::now();
                    number = ticket->m_Ticket.strTicketNr;
                });
                handle->Item<QPushButton>(CHandleCallDlg::IDC_ADD_TICKET)->click();
                handle->OnOK();
            });
            search->OnOK();
        });
        const Clock::time_point start = Clock::now();
        call->trigger();
        commandMs += Ms(Clock::now() - start);
        if (!number.empty())
            state.SetIterationTime(std::chrono::duration<double>(saved - start).count());

        state.PauseTiming();
        CTicketRecord stored;
        if (number.empty() || g_CBTick().FindNumber(number) != 1
            || g_CBTick().LoadRecord(g_CBTick().GetRecNo(), stored) != 1
            || stored.strUserName != kCaller || stored.strProblem != kProblem)
            state.SkipWithError("the new ticket is not in the table");
        desk.Quiet();
        state.ResumeTiming();
    }
    state.counters["command_ms"]
        = benchmark::Counter(commandMs, benchmark::Counter::kAvgIterations);
    state.counters["tickets"] = static_cast<double>(g_CBTick().GetRecCount());
    state.SetLabel("User Call to the ticket saved in the table");
}

// The ticket dialog's entry that prints through TICKET.TPT, as its menu offers it.
QAction* PrintThrough(CTicketDlg* ticket, const QString& templateName)
{
    for (QMenu* menu : ticket->findChildren<QMenu*>()) {
        if (menu->title() != QStringLiteral("Print Using Template"))
            continue;
        Q_EMIT menu->aboutToShow();
        for (QAction* action : menu->actions())
            if (action->text() == templateName)
                return action;
    }
    return nullptr;
}

// The text of a PDF's pages, read by poppler's pdftotext; empty when it cannot be read.
QString PdfText(const fs::path& pdf)
{
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"),
                 {QString::fromStdString(pdf.string()), QStringLiteral("-")});
    if (!reader.waitForFinished() || reader.exitCode() != 0)
        return {};
    return QString::fromUtf8(reader.readAllStandardOutput());
}

// A closed ticket of the history opened from the grid; each time its print command runs through
// TICKET.TPT to the printer, which the technician pointed at a PDF file.
void BM_ClosedTicketToPdf(benchmark::State& state)
{
    Desk desk(state);
    if (!desk.Start())
        return;
    if (g_CBTick().FindNumber(kClosedTicket) != 1) {
        state.SkipWithError("the closed ticket is not on file");
        return;
    }
    const long recNo = g_CBTick().GetRecNo();
    const fs::path pdf = TheHome().dir / "ticket.pdf";
    VpePrinterChooser previous = VpeSetPrinterChooser([&pdf](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        return true;
    });
    std::string status;
    WhenShown<CTicketDlg>(state, [&](CTicketDlg* ticket) {
        status = ticket->m_Ticket.strStatus;
        QAction* print = PrintThrough(ticket, QStringLiteral("TICKET.TPT"));
        if (!print) {
            state.SkipWithError("no TICKET.TPT among the print templates");
            ticket->OnCancel();
            return;
        }
        for (auto _ : state) {
            state.PauseTiming();
            fs::remove(pdf);
            state.ResumeTiming();
            print->trigger();
            if (!fs::exists(pdf) || fs::file_size(pdf) == 0)
                state.SkipWithError("no PDF written");
        }
        ticket->OnCancel();
    });
    TicketDialogOutcome outcome;
    OpenExistingTicket(desk.Frame(), recNo, outcome);
    VpeSetPrinterChooser(std::move(previous));
    const QString text = PdfText(pdf);
    if (status != "C")
        state.SkipWithError("the ticket is not closed");
    else if (!text.contains(QStringLiteral("Ticket ") + QString::fromLatin1(kClosedTicket)))
        state.SkipWithError("the PDF does not show the ticket");
    desk.Quiet();
    state.counters["pdf_bytes"] = fs::exists(pdf) ? static_cast<double>(fs::file_size(pdf)) : 0;
    state.SetLabel("closed ticket through TICKET.TPT to PDF");
}

} // namespace

BENCHMARK(BM_LoginToFullGrid)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HandleCallToSavedTicket)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();
BENCHMARK(BM_ClosedTicketToPdf)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    // The desk's windows are built offscreen, on folders of this run.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TheHome();
    QApplication app(argc, argv);
    InstallDeskCommands();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
