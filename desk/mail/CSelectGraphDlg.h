// Select Graph: the eleven graphs of the current view's tickets; Graph draws the chosen one in
// its own window, Reset Selected Type forgets that graph's format changes, and the main menu's
// Reset All Graphs forgets them all.
#pragma once

#include "CDialog.h"
#include "CGraphWindow.h"
#include "GraphData.h"

#include <QPointer>
#include <QString>

class CViewRows;

class CSelectGraphDlg : public CDialog
{
    Q_OBJECT
public:
    enum { IDD = 280 };
    enum { IDC_RESET_TYPE = 240, IDC_HELP = 10171 };

    explicit CSelectGraphDlg(QWidget* parent = nullptr);
    ~CSelectGraphDlg() override;

    // The list the graphs count over and the name of its view; the caller keeps the list alive.
    void SetRows(CViewRows* rows) { m_pRows = rows; }
    void SetViewName(const QString& name) { m_strViewName = name; }

    bool OnInitDialog() override;
    // The selected graph, 0-10.
    int SelectedGraph() const;
    void SelectGraph(int graph);
    // Counts and draws the selected graph; the dialog stays open.
    void OnGraph();
    void OnResetSelectedType();
    // Asks, then deletes the format files of all eleven graphs.
    void OnResetAllGraphs();
    void OnOK() override;
    void OnCancel() override;

    // REPORTS\ + the technician's id + the graph number in three digits + ".CTM", on this host.
    static QString ChartFormatPath(int graph);
    // The data of the last graph counted, and its window while it is open.
    const GraphData& Data() const { return m_Data; }
    CGraphWindow* GraphWindow() const { return m_pWindow; }

private:
    CViewRows* m_pRows = nullptr;
    QString m_strViewName;
    GraphData m_Data;
    QPointer<CGraphWindow> m_pWindow;
};
