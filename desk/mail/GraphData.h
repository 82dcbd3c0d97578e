// The eleven graphs of the current view as data: series of values over labelled points, counted
// from the rows of the ticket list. Drawing them is the graph window's business.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct TicketRowData;

inline constexpr int kGraphCount = 11;
inline constexpr int kGraphPoints = 101; // points of a graph at most
inline constexpr int kGraphItemsMax = 1800; // distinct items of a most-frequent graph

struct GraphSeries
{
    std::string name;
    std::vector<double> values; // one per point
};

struct GraphData
{
    int nGraph = 0;
    std::string strName; // the graph's button text
    std::vector<GraphSeries> series;
    std::vector<std::string> labels; // one per point
    std::vector<std::string> keys; // one per point
    std::string strValueTitle;
    std::string strCategoryTitle;
    double dScaleStep = 0; // 0: the chart's own
    double dMaximum = 0; // 0: none
    int nStyle = 1;
    unsigned long nChartType = 0;

    int PointCount() const { return static_cast<int>(labels.size()); }
    void Clear();
};

enum GraphResult {
    kGraphDone = 1,
    kGraphRecordError = -1, // a row without its record
    kGraphTooManyItems = -2,
};

// The text of a graph's button, "" outside 0-10.
const char* GraphName(int graph);
// The button (control id) of a graph.
int GraphButtonId(int graph);

// Reads the row at an index of the view (0 first); null when its record is missing.
using GraphRowReader = std::function<const TicketRowData*(long index)>;

// Counts a graph over `rowCount` rows as of `today`. kGraphRecordError stops at a row without
// its record; kGraphTooManyItems when a most-frequent graph meets more distinct items than it
// keeps.
int CountGraph(int graph, long rowCount, const GraphRowReader& rowAt,
               std::chrono::year_month_day today, GraphData& out);

// The label of an hour of the day (0-23) in the day-and-time graph: " 1A" to "11A", "12P" at
// noon, " 1P" to "11P", and "12A" at midnight.
std::string HourLabel(int hour);
