/*
 * Lets the user pick a graph, counts the view's tickets for it and shows the result in a separate
 * maximized window. OnGraph runs the chain: the checked radio button gives the graph number,
 * CountGraph fills m_Data from the rows, and a new CGraphWindow gets the data with the path of the
 * format file. Resetting a graph means deleting that file. SetRows has to be called before the
 * dialog is initialized for the rows to be loaded there.
 */
#include "CSelectGraphDlg.h"

#include "CDeskWindowHelpers.h"
#include "CGraphWindow.h"
#include "CViewRows.h"
#include "Clock.h"
#include "DeskPaths.h"
#include "SystemSettings.h"

#include <QFile>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>

CSelectGraphDlg::CSelectGraphDlg(QWidget* parent) : CDialog(parent, 186, 196)
{
    setObjectName(QStringLiteral("SelectGraphDlg"));
    setWindowTitle(QStringLiteral("Select Graph"));
    for (int graph = 0; graph < kGraphCount; ++graph) {
        // Buttons are 15 units apart, so graph 10 sits at 158 and ends at 170, just above the push
        // buttons at 176.
        auto* button = AddControl<QRadioButton>(GraphButtonId(graph), 10, 8 + 15 * graph, 160, 12);
        button->setText(QString::fromLatin1(GraphName(graph)));
    }
    QPushButton* reset
        = AddButton(IDC_RESET_TYPE, QStringLiteral("Reset Selected Type"), 7, 176, 80, 14);
    AddButton(IDOK, QStringLiteral("Graph"), 92, 176, 28, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Done"), 123, 176, 28, 14);
    QPushButton* help = AddButton(IDC_HELP, QStringLiteral("Help"), 154, 176, 28, 14);
    connect(reset, &QPushButton::clicked, this, [this] { OnResetSelectedType(); });
    connect(help, &QPushButton::clicked, this, [this] { ShowHelpTopic(this, kHelpContext, 109); });
}

CSelectGraphDlg::~CSelectGraphDlg()
{
    // m_pWindow is a QPointer, which becomes null when the window is destroyed elsewhere, so this
    // test also covers a graph the user has closed.
    if (m_pWindow)
        m_pWindow->close();
}

bool CSelectGraphDlg::OnInitDialog()
{
    SelectGraph(0);
    if (m_pRows)
        m_pRows->LoadFullRows();
    return true;
}

int CSelectGraphDlg::SelectedGraph() const
{
    for (int graph = 0; graph < kGraphCount; ++graph)
        if (IsDlgButtonChecked(GraphButtonId(graph)) == BST_CHECKED)
            return graph;
    // With no button checked the first graph counts as selected.
    return 0;
}

void CSelectGraphDlg::SelectGraph(int graph)
{
    for (int g = 0; g < kGraphCount; ++g)
        CheckDlgButton(GraphButtonId(g), g == graph ? BST_CHECKED : BST_UNCHECKED);
}

void CSelectGraphDlg::OnOK()
{
    OnGraph();
}

void CSelectGraphDlg::OnCancel()
{
    m_Data.Clear();
    if (m_pWindow)
        m_pWindow->close();
    EndDialog(IDCANCEL);
}

QString CSelectGraphDlg::ChartFormatPath(int graph)
{
    char name[64];
    // The technician's id is part of the name, so format changes and resets concern only the
    // current technician: id AB and graph 3 give REPORTS\AB003.CTM.
    std::snprintf(name, sizeof name, "REPORTS\\%s%03d.CTM", g_szCurTechID, graph);
    return QString::fromStdString(HostDataPath(name));
}

void CSelectGraphDlg::OnGraph()
{
    const int graph = SelectedGraph();
    const std::tm now = qv::os::CurrentClock().LocalNow();
    const std::chrono::year_month_day today {std::chrono::year(now.tm_year + 1900),
                                             std::chrono::month(unsigned(now.tm_mon + 1)),
                                             std::chrono::day(unsigned(now.tm_mday))};
    CViewRows* source = m_pRows;
    // Without a list the count is 0, which leaves no row index to ask the null list for.
    const long rows = source ? source->TicketCount() : 0;
    const int result = CountGraph(
        graph, rows, [source](long i) { return source->TicketRow(i); }, today, m_Data);
    // Both error cases return before the old window is closed, so an earlier graph stays on
    // screen.
    if (result == kGraphRecordError) {
        AfxMessageBox(QStringLiteral("Error in ticket record pointer"), MB_ICONERROR);
        m_Data.Clear();
        return;
    }
    if (result == kGraphTooManyItems) {
        AfxMessageBox(QStringLiteral("Sorry, There are too many items for this Graph"),
                      MB_ICONERROR);
        return;
    }
    // Only one graph window is kept at a time.
    if (m_pWindow)
        m_pWindow->close();
    m_pWindow = new CGraphWindow(m_Data, m_strViewName, ChartFormatPath(graph), this);
    m_pWindow->showMaximized();
}

void CSelectGraphDlg::OnResetSelectedType()
{
    const int graph = SelectedGraph();
    const QString question = QStringLiteral("Are you sure you want to reset graph \"%1\" to its "
                                            "original state and lose all format changes?")
                                 .arg(QString::fromLatin1(GraphName(graph)));
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // A graph that was never changed has no file; the failed removal is ignored. A graph window
    // that is already open is left as it is.
    QFile::remove(ChartFormatPath(graph));
}

void CSelectGraphDlg::OnResetAllGraphs()
{
    if (AfxMessageBox(QStringLiteral("Are you sure you want to reset all your graphs to their "
                                     "original state and lose all format changes?"),
                      MB_YESNO | MB_ICONQUESTION)
        != IDYES)
        return;
    for (int graph = 0; graph < kGraphCount; ++graph)
        QFile::remove(ChartFormatPath(graph));
    AfxMessageBox(QStringLiteral("Graphs reset"), MB_ICONINFORMATION);
}
