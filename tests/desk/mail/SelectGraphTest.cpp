// Select Graph over the main view's tickets: the graph drawn in its window with the view's
// name in the title, the format changes kept per technician and graph, the resets with their
// questions, and the messages that stop a graph.
#include "CGraphWindow.h"
#include "CSelectGraphDlg.h"
#include "Screenshot.h"
#include "ViewPrintTestUtil.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QComboBox>
#include <QFile>
#include <QLegend>

namespace {

// Draws graphs from the rows of the main view through CSelectGraphDlg and checks both the counted
// values in Data() and the window that shows them. Dialog() hands over rows and view name before
// InitDialog, then Draw picks a graph and runs it. A graph's format lives in a file named after
// the current technician and the graph number; closing the graph window writes it, drawing reads
// it back, and the resets delete it. Messages and the colour choice are scripted in ui, so each is
// queued before the call that asks for it.
const QString kResetAll = QStringLiteral(
    "Are you sure you want to reset all your graphs to their original state and lose all format "
    "changes?");

class SelectGraphTest : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        // Four tickets with known counts: three open and one closed, two for Printing and one each
        // for Network and Email. The expected values of the graphs below come from these.
        AddTicket({.number = "000001",
                   .status = "O",
                   .dtIn = COleDateTime(2026, 3, 10, 9, 30, 0),
                   .category = "Printing"});
        AddTicket({.number = "000002",
                   .status = "C",
                   .dtIn = COleDateTime(2026, 3, 8, 0, 15, 0),
                   .category = "Printing"});
        AddTicket({.number = "000003",
                   .status = "O",
                   .dtIn = COleDateTime(2026, 2, 20, 12, 5, 0),
                   .category = "Network"});
        AddTicket({.number = "000004",
                   .status = "O",
                   .dtIn = COleDateTime(2025, 10, 1, 8, 0, 0),
                   .category = "Email"});
        def = MakeView("All My Tickets", {{2, 60}, {9, 120}});
        Show(*def);
    }

    // The dialog is given the address of the main window's rows, so main must outlive it, and Show
    // has to run first.
    std::unique_ptr<CSelectGraphDlg> Dialog()
    {
        auto dialog = std::make_unique<CSelectGraphDlg>();
        dialog->SetRows(&main->Rows());
        dialog->SetViewName(QStringLiteral("All My Tickets"));
        dialog->InitDialog();
        return dialog;
    }
    // Draws a graph and gives its window.
    CGraphWindow* Draw(CSelectGraphDlg& dialog, int graph)
    {
        dialog.SelectGraph(graph);
        dialog.OnGraph();
        return dialog.GraphWindow();
    }

    ViewDefPtr def;
};

} // namespace

TEST_F(SelectGraphTest, GraphsOfTheViewsTicketsAreDrawnInTheirWindow)
{
    auto dialog = Dialog();
    EXPECT_EQ(dialog->SelectedGraph(), 0);
    // Ticket 000001 is from today and 000002 from two days before, which gives 1, 0, 1 for the age
    // graph. Closed tickets count too, since 000002 is closed.
    const struct
    {
        int graph;
        const char* screenshot;
        std::vector<double> first; // the first values of the first series
    } cases[] = {
        {0, "graph-age", {1, 0, 1}}, // opened today, the day before yesterday
        {3, "graph-categories", {2, 1, 1}}, // Printing, then Email and Network by name
        {9, "graph-statuses", {3, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.graph);
        CGraphWindow* window = Draw(*dialog, c.graph);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isMaximized());
        EXPECT_EQ(window->Title(),
                  QString::fromLatin1(GraphName(c.graph)) + QStringLiteral(" \nAll My Tickets"));
        const GraphData& data = dialog->Data();
        ASSERT_FALSE(data.series.empty());
        ASSERT_GE(data.series[0].values.size(), c.first.size());
        for (size_t i = 0; i < c.first.size(); ++i)
            EXPECT_EQ(data.series[0].values[i], c.first[i]) << i;
        EXPECT_FALSE(window->Chart()->series().isEmpty());
        window->resize(1100, 650);
        EXPECT_FALSE(qvtest::SaveScreenshot(window, c.screenshot).empty());
    }
    // The data still belongs to the last graph drawn, the statuses: 3 open, 1 closed, and a 0 kept
    // for Pending.
    EXPECT_EQ(dialog->Data().labels, (std::vector<std::string> {"Open", "Closed", "Pending"}));
}

TEST_F(SelectGraphTest, AFormatChangeComesBackForTheSameTechnicianOnly)
{
    // The name is the technician's id and the graph number in three digits: JD and 1 give
    // JD001.CTM.
    const QString path = CSelectGraphDlg::ChartFormatPath(1);
    EXPECT_TRUE(path.endsWith("REPORTS/JD001.CTM")) << path.toStdString();
    {
        auto dialog = Dialog();
        CGraphWindow* window = Draw(*dialog, 1);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->Format().nKind, ChartFormat::Bars);
        // Through the tool bar: lines, no legend, a colour for Monday.
        auto* kind = window->findChild<QComboBox*>("GraphKind");
        ASSERT_NE(kind, nullptr);
        // Setting the index by code does not emit activated, which Qt keeps for the user's choice,
        // so the test emits it.
        kind->setCurrentIndex(ChartFormat::Lines);
        Q_EMIT kind->activated(ChartFormat::Lines);
        window->findChild<QAction*>("GraphLegend")->trigger();
        // The series must be chosen before the colour action, which recolours the selected one.
        window->findChild<QComboBox*>("GraphSeries")->setCurrentIndex(1);
        ui.ExpectColor(QColor(10, 20, 30));
        window->findChild<QAction*>("GraphColour")->trigger();
        EXPECT_FALSE(window->Chart()->legend()->isVisible());
        // The chart changes at once, but the file is written only when the window closes.
        EXPECT_FALSE(QFile::exists(path));
        window->resize(1100, 650);
        qvtest::SaveScreenshot(window, "graph-day-time-lines");
        window->close();
        EXPECT_TRUE(QFile::exists(path));
    }
    // Only the same technician with the same graph gets the changes; another technician's graph 1
    // and JD's own graph 0 keep the standard format.
    const struct
    {
        const char* tech;
        int graph;
        bool changed;
    } cases[] = {{"JD", 1, true}, {"MS", 1, false}, {"JD", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tech) + " " + std::to_string(c.graph));
        // Switched before the dialog is made, since the format file is looked up by the current
        // technician.
        qv::data::CopyField(g_szCurTechID, c.tech);
        auto dialog = Dialog();
        CGraphWindow* window = Draw(*dialog, c.graph);
        ASSERT_NE(window, nullptr);
        const ChartFormat& format = window->Format();
        EXPECT_EQ(format.nKind, c.changed ? ChartFormat::Lines : ChartFormat::Bars);
        EXPECT_EQ(format.bLegend, !c.changed);
        EXPECT_EQ(format.SeriesColour(1),
                  c.changed ? QColor(10, 20, 30) : FromColourValue(0x00FF00));
        EXPECT_EQ(format.SeriesColour(0), FromColourValue(0x0000FF));
        window->close();
    }
    qv::data::CopyField(g_szCurTechID, "JD");
}

TEST_F(SelectGraphTest, ResetsDeleteTheFormatFilesAfterTheirQuestion)
{
    const auto writeAll = [] {
        for (int graph = 0; graph < kGraphCount; ++graph)
            ASSERT_TRUE(ChartFormat().Save(CSelectGraphDlg::ChartFormatPath(graph)));
    };
    const auto count = [] {
        int n = 0;
        for (int graph = 0; graph < kGraphCount; ++graph)
            n += QFile::exists(CSelectGraphDlg::ChartFormatPath(graph));
        return n;
    };
    writeAll();
    EXPECT_TRUE(CSelectGraphDlg::ChartFormatPath(10).endsWith("JD010.CTM"));
    auto dialog = Dialog();
    const QString question = QStringLiteral(
        "Are you sure you want to reset graph \"Most Frequent Products\" to its original state "
        "and lose all format changes?");
    dialog->SelectGraph(4);
    ui.ExpectMessage(question, IDNO, MB_YESNO | MB_ICONQUESTION);
    dialog->Item<QAbstractButton>(CSelectGraphDlg::IDC_RESET_TYPE)->click();
    // No leaves all eleven files in place; Yes then removes just the one of graph 4.
    EXPECT_EQ(count(), 11);
    ui.ExpectMessage(question, IDYES, MB_YESNO | MB_ICONQUESTION);
    dialog->Item<QAbstractButton>(CSelectGraphDlg::IDC_RESET_TYPE)->click();
    EXPECT_EQ(count(), 10);
    EXPECT_FALSE(QFile::exists(CSelectGraphDlg::ChartFormatPath(4)));

    ui.ExpectMessage(kResetAll, IDNO, MB_YESNO | MB_ICONQUESTION);
    dialog->OnResetAllGraphs();
    EXPECT_EQ(count(), 10);
    // Graph 4's file is already gone here, and the reset still ends with its message and no files
    // left.
    ui.ExpectMessage(kResetAll, IDYES, MB_YESNO | MB_ICONQUESTION)
        .ExpectMessage("Graphs reset", IDOK, MB_ICONINFORMATION);
    dialog->OnResetAllGraphs();
    EXPECT_EQ(count(), 0);
}

TEST_F(SelectGraphTest, TooManyItemsIsSaidAndNothingIsDrawn)
{
    // With the fixture's one user, 1,801 distinct ones in all.
    char number[8];
    for (int i = 0; i < 1800; ++i) {
        // Numbers start at 100 to stay clear of the four tickets from SetUp.
        std::snprintf(number, sizeof number, "%06d", 100 + i);
        AddTicket({.number = number, .user = "User " + std::to_string(i)});
    }
    // Shown again so the rows handed to the dialog include the new tickets.
    Show(*def);
    auto dialog = Dialog();
    ui.ExpectMessage("Sorry, There are too many items for this Graph", IDOK, MB_ICONERROR);
    EXPECT_EQ(Draw(*dialog, 6), nullptr);
    EXPECT_EQ(dialog->Data().PointCount(), 0);
}
