// Step 5: JD closes the day's ticket with a resolution. The save leaves its line in the change
// log, lowers the open counts the status bar shows and adds "Ticket Closed" to the equipment's
// history; Quick Find for closed tickets lists it; it prints to PDF through the ticket print
// template; and the Quick Find view prints and draws its status graph.
#include "CBEqHist.h"
#include "CBSync.h"
#include "CCurrentViewPrintDlg.h"
#include "CMainFrame.h"
#include "CPrintViewOptionsDlg.h"
#include "CQuickFindDlg.h"
#include "CSelectGraphDlg.h"
#include "CSpellEdit.h"
#include "CTicketDlg.h"
#include "ChangeLogExtract.h"
#include "CommandBars.h"
#include "Day.h"
#include "FixedText.h"
#include "GridTestUtil.h"
#include "ModalSteps.h"
#include "PrintTestUtil.h"
#include "Steps.h"
#include "SystemSettings.h"
#include "TicketSteps.h"
#include "VpeEngine.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPrinter>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr int ID_QUICK_FIND = 32806;
constexpr int ID_RETURN = 32823;
constexpr int ID_PRINT_CURRENT_VIEW = 10020;
constexpr int ID_GRAPH_CURRENT_VIEW = 10040;
constexpr int kStatusGraph = 9; // "Status on File"
const QString kResolution = QStringLiteral("Replaced the loose video cable and set the "
                                           "monitor's power saving off; the screen stays on.");

// The change log as the supervisor extracts it, one line per ticket save.
std::vector<std::string> ChangeLogLines(const Day& day)
{
    EXPECT_EQ(ExtractChangeLog(0), 1);
    std::vector<std::string> lines;
    std::ifstream in(fs::path(day.dataDir) / "LOG.TXT", std::ios::binary);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The counts the status bar shows and the counter table holds for JD.
struct Counts
{
    int open = 0;
    std::array<int, 5> jd {};
    QString openPane, jdPane;
};

Counts ReadCounts(Day& day)
{
    Counts counts;
    counts.open = g_CBSync().GetOpenCount(0);
    EXPECT_EQ(g_CBSync().GetTechPrio("JD", counts.jd.data()), 1);
    const auto pane = [&](int id) {
        auto* label = day.Frame()->findChild<QLabel*>(QStringLiteral("Pane%1").arg(id));
        return label ? label->text() : QString();
    };
    counts.openPane = pane(61204);
    counts.jdPane = pane(61205);
    return counts;
}

// The text of a PDF's pages in one line.
QString PdfText(const fs::path& pdf)
{
    EXPECT_TRUE(fs::exists(pdf)) << pdf;
    return fs::exists(pdf) ? PdfPages(pdf).join(' ').simplified() : QString();
}

// The PDF's first page as a picture beside the windows' pictures.
void SnapPdf(const fs::path& pdf, const std::string& name)
{
    const fs::path picture = qvtest::BuildDir() / "screenshots" / "endtoend" / name;
    const qvtest::ProcessResult made = qvtest::RunProcess(
        {"pdftoppm", "-png", "-r", "70", "-singlefile", pdf.string(), picture.string()});
    EXPECT_EQ(made.exitCode, 0) << made.output;
}

} // namespace

void CloseTheTicket(Day& day)
{
    ASSERT_NE(day.Frame(), nullptr);
    const CTicketRecord before = StoredDayTicket(day);
    ASSERT_NE(before.strStatus, "C");
    ASSERT_FALSE(before.strEquipNr.empty()) << "step 3 leaves equipment on the ticket";
    const int priority = before.strPriority.empty() ? 0 : before.strPriority[0] - '0';
    ASSERT_TRUE(priority >= 1 && priority <= 5) << before.strPriority;
    const std::vector<std::string> logBefore = ChangeLogLines(day);
    const std::vector<std::string> eventsBefore = TicketEvents(day, before.strEquipNr);
    const Counts countsBefore = ReadCounts(day);
    EXPECT_EQ(countsBefore.openPane, QStringLiteral("Open %1").arg(countsBefore.open));

    // The close command of the ticket dialog: the resolution written, then Close Ticket.
    OpenDayTicketFromGrid(day, [&](CTicketDlg& dialog) {
        CTicketTabSheet& sheet = dialog.Sheet();
        sheet.setCurrentWidget(&sheet.m_ResolutionPage);
        sheet.m_ResolutionPage.ResolutionEdit()->setPlainText(kResolution);
        day.Snap(&dialog, QStringLiteral("5_ticket_resolution"));
        dialog.Bars()->UpdateCommands();
        ASSERT_TRUE(dialog.Bars()->Action(CTicketDlg::ID_CLOSE_TICKET)->isEnabled());
        dialog.Bars()->Action(CTicketDlg::ID_CLOSE_TICKET)->trigger();
        if (!dialog.IsEnded()) {
            ADD_FAILURE() << "Close Ticket left the dialog open";
            dialog.OnCancel();
        }
    });
    const CTicketRecord closed = StoredDayTicket(day);
    EXPECT_EQ(closed.strStatus, "C");
    EXPECT_EQ(closed.strResolution, kResolution.toStdString());
    EXPECT_EQ(closed.strResolvedBy, "JD");
    EXPECT_FALSE(closed.dtOut == COleDateTime());

    // One change-log line for the save, naming JD and the ticket.
    const std::vector<std::string> logAfter = ChangeLogLines(day);
    ASSERT_EQ(logAfter.size(), logBefore.size() + 1);
    EXPECT_NE(logAfter.back().find("TICKET JD, "), std::string::npos) << logAfter.back();
    EXPECT_NE(logAfter.back().find("CHANGE " + day.ticket), std::string::npos) << logAfter.back();

    // The open count and JD's count at the ticket's priority are one lower, in the panes too.
    const Counts countsAfter = ReadCounts(day);
    EXPECT_EQ(countsAfter.open, countsBefore.open - 1);
    std::array<int, 5> jdExpected = countsBefore.jd;
    --jdExpected[priority - 1];
    EXPECT_EQ(countsAfter.jd, jdExpected);
    EXPECT_EQ(countsAfter.openPane, QStringLiteral("Open %1").arg(countsAfter.open));
    int high = 0, low = 0;
    g_CBSync().GetTechPrioSums("JD", high, low);
    EXPECT_EQ(countsAfter.jdPane, QStringLiteral("JD Low %1, High %2").arg(low).arg(high));
    EXPECT_NE(countsAfter.jdPane, countsBefore.jdPane);
    // Wide enough for the grid's columns to be read in the pictures.
    day.Frame()->showNormal();
    day.Frame()->resize(1200, 650);
    day.Snap(day.Frame(), QStringLiteral("5_closed_counts"));

    std::vector<std::string> eventsExpected = eventsBefore;
    eventsExpected.push_back(CBEqHist::EventText(CBEqHist::TicketClosed));
    EXPECT_EQ(TicketEvents(day, before.strEquipNr), eventsExpected);

    // Quick Find for closed tickets.
    WhenModal<CQuickFindDlg>([&](CQuickFindDlg* find) {
        Choose(*find, IDC_QF_STATUS, QStringLiteral("C"));
        day.Snap(find, QStringLiteral("5_quick_find"));
        find->OnOK();
    });
    ASSERT_NO_FATAL_FAILURE(day.Command(ID_QUICK_FIND));
    const std::vector<std::string> listed = Listed();
    EXPECT_NE(std::find(listed.begin(), listed.end(), day.ticket), listed.end())
        << "Quick Find lists the closed ticket";
    day.Snap(day.Frame(), QStringLiteral("5_quick_find_closed"));

    // The ticket through the settings' ticket print template, into a PDF.
    const std::string printTemplate(FixedText(g_SystemSettings.aszPrintTemplate[kPrintTicket]));
    ASSERT_FALSE(printTemplate.empty());
    const fs::path ticketPdf = fs::path(day.dataDir) / "ticket.pdf";
    VpePrinterChooser previousChooser = VpeSetPrinterChooser([&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(ticketPdf.string()));
        return true;
    });
    OpenDayTicketFromGrid(day, [&](CTicketDlg& dialog) {
        QAction* item = nullptr;
        for (QMenu* menu : dialog.findChildren<QMenu*>())
            if (menu->title() == QStringLiteral("Print Using Template")) {
                Q_EMIT menu->aboutToShow();
                for (QAction* action : menu->actions())
                    if (action->text() == QString::fromStdString(printTemplate))
                        item = action;
            }
        if (item)
            item->trigger();
        else
            ADD_FAILURE() << "Print Using Template offers no " << printTemplate;
        dialog.OnCancel();
    });
    VpeSetPrinterChooser(std::move(previousChooser));
    const QString ticketText = PdfText(ticketPdf);
    SnapPdf(ticketPdf, "5_ticket_pdf");
    for (const std::string& field :
         {"Ticket " + day.ticket, std::string("Status C"), "User: " + closed.strUserName,
          "Location: " + closed.strLocation, std::string("Replaced the loose video cable")})
        EXPECT_TRUE(ticketText.contains(QString::fromStdString(field)))
            << field << " in " << ticketText.toStdString();

    // Print Current View of the Quick Find view: the options, then the preview, kept as a PDF.
    const fs::path viewPdf = fs::path(day.dataDir) / "view.pdf";
    WhenModal<CPrintViewOptionsDlg>([&](CPrintViewOptionsDlg* options) {
        WhenModal<CCurrentViewPrintDlg>([&](CCurrentViewPrintDlg* print) {
            print->resize(900, 700);
            EXPECT_EQ(VpeWriteDoc(print->Document(), QString::fromStdString(viewPdf.string())), 1);
            day.Snap(print, QStringLiteral("5_current_view_print"));
            Q_EMIT VpeGetNotifier(print->Document())->PreviewClosed(print->Document());
        });
        options->OnOK();
    });
    ASSERT_NO_FATAL_FAILURE(day.Command(ID_PRINT_CURRENT_VIEW));
    const QString viewText = PdfText(viewPdf);
    EXPECT_TRUE(viewText.contains(QStringLiteral("Quick Find"))) << viewText.toStdString();
    EXPECT_TRUE(viewText.contains(QString::fromStdString(day.ticket))) << viewText.toStdString();

    // Graph Current View: the statuses of the listed tickets, all of them closed.
    std::vector<std::string> labels;
    std::vector<double> values;
    WhenModal<CSelectGraphDlg>([&](CSelectGraphDlg* select) {
        select->SelectGraph(kStatusGraph);
        select->OnGraph();
        CGraphWindow* window = select->GraphWindow();
        if (!window) {
            ADD_FAILURE() << "no graph was drawn";
        } else {
            labels = select->Data().labels;
            if (!select->Data().series.empty())
                values = select->Data().series[0].values;
            window->showNormal();
            window->resize(1100, 650);
            day.Snap(window, QStringLiteral("5_status_graph"));
            window->close();
        }
        select->OnCancel();
    });
    ASSERT_NO_FATAL_FAILURE(day.Command(ID_GRAPH_CURRENT_VIEW));
    double closedCount = -1;
    for (size_t i = 0; i < labels.size() && i < values.size(); ++i)
        if (labels[i] == "Closed")
            closedCount = values[i];
    EXPECT_EQ(closedCount, static_cast<double>(listed.size()));

    ASSERT_NO_FATAL_FAILURE(day.Command(ID_RETURN));
    day.CheckQuiet("step 5");
}
