// The window a graph of the current view is drawn in: a chart of the graph's series over its
// labelled points under the title "graph name \n view name", with a small tool bar for what the
// technician may change (the kind of chart, the series colours, the legend and the grid). The
// changes are the graph's format: kept in a file per technician and graph, saved when the
// window closes and applied the next time.
#pragma once

#include "GraphData.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <vector>

class QChart;
class QChartView;
class QComboBox;
class QAction;

// What the technician may change in a graph.
struct ChartFormat
{
    enum Kind { Bars, StackedBars, Lines, Areas };
    int nKind = Bars;
    std::vector<QColor> colours; // the 24 series colours
    bool bLegend = true;
    bool bGrid = true;

    ChartFormat();
    // The colour of series i, repeating after 24.
    QColor SeriesColour(int series) const;
    // The format in a file, the default for what the file lacks; false when there is no
    // readable file.
    bool Load(const QString& path);
    // Writes the whole file anew; false when it cannot be written.
    bool Save(const QString& path) const;
};

// The graphs' 24 colours as Windows colour values 0x00BBGGRR.
extern const unsigned long g_aGraphColours[24];
QColor FromColourValue(unsigned long colour);

class CGraphWindow : public QWidget
{
    Q_OBJECT
public:
    // The format file is read when it exists; `formatPath` empty keeps no format.
    CGraphWindow(const GraphData& data, const QString& viewName, const QString& formatPath,
                 QWidget* parent = nullptr);
    ~CGraphWindow() override;

    const QString& Title() const { return m_strTitle; }
    const ChartFormat& Format() const { return m_Format; }
    QChart* Chart() const { return m_pChart; }

    // The tool bar's changes, also for tests.
    void SetKind(int kind);
    void SetSeriesColour(int series, const QColor& colour);
    void SetLegend(bool on);
    void SetGrid(bool on);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildToolBar();
    // Draws the data again in the current format.
    void Rebuild();
    void ChooseColour();

    GraphData m_Data;
    QString m_strTitle;
    QString m_strFormatPath;
    ChartFormat m_Format;
    QChart* m_pChart = nullptr;
    QChartView* m_pView = nullptr;
    QComboBox* m_pKind = nullptr;
    QComboBox* m_pSeries = nullptr;
    QAction* m_pLegend = nullptr;
    QAction* m_pGrid = nullptr;
};
