// The graphs of the current view as data: which point and series each ticket counts at, the
// labels, the most-frequent lists with their limits, and the lists of statuses and priorities.
#include "GraphData.h"
#include "FixedText.h"
#include "SystemSettings.h"
#include "TicketList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;

// Tuesday, 10 March 2026.
constexpr year_month_day kToday {year(2026), month(3), day(10)};

// The defaults describe an open ticket entered on kToday at nine, so a case spells out just the
// fields it changes and {} stands for a ticket of age 0. Designated initialisers must follow the
// order of these members, so moving one breaks the cases that name several.
struct Ticket
{
    const char* dateIn = "20260310";
    const char* timeIn = "0900";
    const char* status = "O";
    const char* dateOut = "";
    const char* priority = "3";
    const char* category = "";
};

// Value-initialising the row zeroes the fields a Ticket does not carry, such as product, location
// and user name. Tests that need those write them into the returned row afterwards.
TicketRowData Row(const Ticket& t)
{
    TicketRowData row {};
    qv::data::CopyField(row.szDateIn, t.dateIn);
    qv::data::CopyField(row.szTimeIn, t.timeIn);
    qv::data::CopyField(row.szStatus, t.status);
    qv::data::CopyField(row.szDateOut, t.dateOut);
    qv::data::CopyField(row.szPriority, t.priority);
    qv::data::CopyField(row.szCategory, t.category);
    return row;
}

// The getter hands out pointers into rows by zero-based index, so the vector has to outlive the
// call, which it does because counting finishes before the return. Passing kToday instead of the
// clock keeps the ages and day labels the same on whatever day the tests run.
int Count(int graph, const std::vector<TicketRowData>& rows, GraphData& out)
{
    return CountGraph(
        graph, static_cast<long>(rows.size()),
        [&rows](long i) { return &rows[static_cast<size_t>(i)]; }, kToday, out);
}

// Checking this sum together with one point shows that a ticket was counted once and nowhere else.
// The start value 0.0 keeps the addition in double; an int 0 would make accumulate add in int.
double Total(const GraphSeries& series)
{
    return std::accumulate(series.values.begin(), series.values.end(), 0.0);
}

} // namespace

TEST(GraphData, EachTicketCountsAtItsAgeAndDay)
{
    // The dates sit on both sides of the range's edge. From 30 November 2025 to 10 March 2026
    // there are 31 + 31 + 28 + 10 = 100 days, the last point; one day earlier gives 101 and is
    // left out, as is a date after today.
    const struct
    {
        const char* name;
        Ticket ticket;
        int age; // point of graph 0 and "Opened" of graph 2, -1 none
        int closed; // point of "Closed" in graph 2, -1 none
    } cases[] = {
        {"opened today", {}, 0, -1},
        {"opened yesterday", {.dateIn = "20260309"}, 1, -1},
        {"opened 100 days ago", {.dateIn = "20251130"}, 100, -1},
        {"opened 101 days ago", {.dateIn = "20251129"}, -1, -1},
        {"opened tomorrow", {.dateIn = "20260311"}, -1, -1},
        {"no opening date", {.dateIn = ""}, -1, -1},
        {"closed three days ago",
         {.dateIn = "20260301", .status = "C", .dateOut = "20260307"},
         9,
         3},
        {"closing date on an open ticket", {.dateIn = "20260301", .dateOut = "20260307"}, 9, -1},
        {"closed 101 days ago",
         {.dateIn = "20251101", .status = "C", .dateOut = "20251129"},
         -1,
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TicketRowData> rows {Row(c.ticket)};
        GraphData age, activity;
        ASSERT_EQ(Count(0, rows, age), kGraphDone);
        ASSERT_EQ(Count(2, rows, activity), kGraphDone);
        ASSERT_EQ(age.series.size(), 1u);
        ASSERT_EQ(activity.series.size(), 2u);
        // Graph 0 and the "Opened" series share one expectation, so the ticket with status C
        // opened on 1 March counts at point 9 in both.
        for (const auto* series : {&age.series[0], &activity.series[0]}) {
            ASSERT_EQ(series->values.size(), 101u);
            EXPECT_EQ(Total(*series), c.age >= 0 ? 1 : 0);
            if (c.age >= 0) {
                EXPECT_EQ(series->values[static_cast<size_t>(c.age)], 1);
            }
        }
        // A closing counts when the status is C and the closing date is in range: 7 March lies 3
        // days before 10 March. The ticket that has the same closing date but keeps status O
        // expects a total of 0 here.
        EXPECT_EQ(Total(activity.series[1]), c.closed >= 0 ? 1 : 0);
        if (c.closed >= 0) {
            EXPECT_EQ(activity.series[1].values[static_cast<size_t>(c.closed)], 1);
        }
    }
}

TEST(GraphData, AgeAndActivityGraphsLabelTheirDays)
{
    GraphData age, activity;
    // With no rows the getter is not needed, yet the count still succeeds and has to deliver
    // titles, labels and series names in full, so an empty view can be drawn.
    ASSERT_EQ(Count(0, {}, age), kGraphDone);
    ASSERT_EQ(Count(2, {}, activity), kGraphDone);
    EXPECT_EQ(age.strName, "Age of current open tickets");
    EXPECT_EQ(age.series[0].name, "Days Old");
    // Ages 0 to 100 make 101 points. This is an ASSERT because the lines below index up to 100 and
    // would read past the end of a shorter list.
    ASSERT_EQ(age.PointCount(), 101);
    EXPECT_EQ(age.labels[0], "Today");
    EXPECT_EQ(age.labels[1], "1");
    EXPECT_EQ(age.labels[100], "100");
    // The key stays the plain number even where the label is a word: point 0 shows "Today" but has
    // key "0".
    EXPECT_EQ(age.keys[0], "0");
    EXPECT_EQ(age.strValueTitle, "Number of Open Tickets");
    EXPECT_EQ(age.strCategoryTitle, "Number of Days");
    EXPECT_EQ(age.dScaleStep, 5);

    EXPECT_EQ(activity.series[0].name, "Opened");
    EXPECT_EQ(activity.series[1].name, "Closed");
    ASSERT_EQ(activity.PointCount(), 101);
    // This graph labels its points with month and day, going back from kToday. Ten days before 10
    // March is 28 February because 2026 is not a leap year, and 100 days before is 30 November.
    EXPECT_EQ(activity.labels[0], "03/10");
    EXPECT_EQ(activity.labels[10], "02/28");
    EXPECT_EQ(activity.labels[100], "11/30");
}

TEST(GraphData, DayAndTimeGraphCountsByWeekdayAndHour)
{
    // Weekdays are numbered from Sunday as 0, and the hour is the time without its minutes:
    // Tuesday at 1230 goes to series 2, point 12. An empty time or an hour of 25 leaves the ticket
    // out altogether instead of counting it at midnight.
    const struct
    {
        Ticket ticket;
        int weekday; // -1: not counted
        int hour;
    } cases[] = {
        {{.dateIn = "20260308", .timeIn = "0000"}, 0, 0}, // Sunday midnight
        {{.dateIn = "20260310", .timeIn = "1230"}, 2, 12},
        {{.dateIn = "20260314", .timeIn = "2359"}, 6, 23},
        {{.dateIn = "20250101", .timeIn = "0915"}, 3, 9}, // old tickets count too
        {{.dateIn = "20260310", .timeIn = ""}, -1, 0},
        {{.dateIn = "20260310", .timeIn = "2500"}, -1, 0},
        {{.dateIn = "", .timeIn = "0900"}, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ticket.dateIn) + " " + c.ticket.timeIn);
        GraphData out;
        ASSERT_EQ(Count(1, {Row(c.ticket)}, out), kGraphDone);
        // One series per weekday with one point per hour, so the total has to be added up over all
        // seven to show that no other day received the ticket.
        ASSERT_EQ(out.series.size(), 7u);
        double total = 0;
        for (const GraphSeries& s : out.series) {
            ASSERT_EQ(s.values.size(), 24u);
            total += Total(s);
        }
        EXPECT_EQ(total, c.weekday >= 0 ? 1 : 0);
        if (c.weekday >= 0) {
            EXPECT_EQ(
                out.series[static_cast<size_t>(c.weekday)].values[static_cast<size_t>(c.hour)], 1);
        }
    }
    GraphData out;
    Count(1, {}, out);
    const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (int d = 0; d < 7; ++d)
        EXPECT_EQ(out.series[static_cast<size_t>(d)].name, days[d]);
    // Hours 0 and 12 both read as 12, told apart by the letter, and one-digit hours get a leading
    // space so that each label is three characters wide. HourLabel and the graph's own labels have
    // to agree.
    const std::pair<int, const char*> labels[]
        = {{0, "12A"}, {1, " 1A"}, {11, "11A"}, {12, "12P"}, {13, " 1P"}, {23, "11P"}};
    for (const auto& [hour, label] : labels) {
        EXPECT_EQ(HourLabel(hour), label);
        EXPECT_EQ(out.labels[static_cast<size_t>(hour)], label);
    }
}

TEST(GraphData, MostFrequentGraphsCountTheirOwnField)
{
    // Each graph reads one field: a value put in that field alone is the one counted.
    const struct
    {
        int graph;
        const char* title;
        // The lambdas capture nothing, so they convert to plain function pointers and the table
        // needs no std::function.
        void (*set)(TicketRowData&, const char*);
    } graphs[] = {
        {3, "Category",
         [](TicketRowData& r, const char* v) { qv::data::CopyField(r.szCategory, v); }},
        {4, "Product",
         [](TicketRowData& r, const char* v) { qv::data::CopyField(r.szProduct, v); }},
        {5, "Location",
         [](TicketRowData& r, const char* v) { qv::data::CopyField(r.szLocation, v); }},
        {6, "User", [](TicketRowData& r, const char* v) { qv::data::CopyField(r.szUserName, v); }},
        {7, "Equipment Type",
         [](TicketRowData& r, const char* v) { qv::data::CopyField(r.szEquipType, v); }},
        {8, "Component Type",
         [](TicketRowData& r, const char* v) { qv::data::CopyField(r.szCmpntType, v); }},
    };
    for (const auto& g : graphs) {
        SCOPED_TRACE(g.graph);
        // Each row first gets "other" in all six fields, then its own value in the field under
        // test. A graph that read the wrong field would find "other" three times and show one
        // point instead of two.
        std::vector<TicketRowData> rows(3, Row({}));
        for (auto& row : rows)
            for (const auto& other : graphs)
                other.set(row, "other");
        g.set(rows[0], "Alpha");
        g.set(rows[1], "Beta");
        g.set(rows[2], "Beta");
        GraphData out;
        ASSERT_EQ(Count(g.graph, rows, out), kGraphDone);
        EXPECT_EQ(out.strCategoryTitle, g.title);
        EXPECT_EQ(out.strValueTitle, "Number of Problems");
        ASSERT_EQ(out.PointCount(), 2);
        // The order goes by count, highest first: Beta with 2 comes before Alpha with 1, although
        // Alpha is first both by name and by row. The keys are ranks starting at 1, not the item
        // names.
        EXPECT_EQ(out.labels, (std::vector<std::string> {"Beta", "Alpha"}));
        EXPECT_EQ(out.keys, (std::vector<std::string> {"1", "2"}));
        EXPECT_EQ(out.series[0].values, (std::vector<double> {2, 1}));
    }
}

TEST(GraphData, ItemsAreToldApartByTheirFirst21Characters)
{
    // The first two texts agree up to the "t" of "the", which is the 21st character, so they merge
    // into one item with count 2. The third ends after 19 characters and therefore stays an item
    // of its own.
    std::vector<TicketRowData> rows {
        Row({.category = "Printer problems in the north wing"}),
        Row({.category = "Printer problems in the south wing"}),
        Row({.category = "Printer problems in"}),
    };
    GraphData out;
    ASSERT_EQ(Count(3, rows, out), kGraphDone);
    ASSERT_EQ(out.PointCount(), 2);
    EXPECT_EQ(out.labels[0], "Printer problems in t");
    EXPECT_EQ(out.series[0].values[0], 2);
    EXPECT_EQ(out.labels[1], "Printer problems in");
}

TEST(GraphData, OnlyThe101MostFrequentItemsAreDrawnTiesByName)
{
    // 101 products twice each, one product once: the rare one is left out.
    std::vector<TicketRowData> rows;
    char name[32];
    // Counting down puts the rows in the reverse of name order, so the expected order can come
    // only from sorting the ties. The three-digit padding makes text order equal number order;
    // without it "Product 10" would sort before "Product 2".
    for (int i = 101; i >= 1; --i) {
        std::snprintf(name, sizeof name, "Product %03d", i);
        for (int n = 0; n < 2; ++n) {
            rows.push_back(Row({}));
            qv::data::CopyField(rows.back().szProduct, name);
        }
    }
    // By name this item would sort ahead of all the others, so its absence shows that the count
    // decides first and the name only among equal counts.
    rows.push_back(Row({}));
    qv::data::CopyField(rows.back().szProduct, "Product 000 rare");
    GraphData out;
    ASSERT_EQ(Count(4, rows, out), kGraphDone);
    ASSERT_EQ(out.PointCount(), 101);
    EXPECT_EQ(out.labels.front(), "Product 001");
    EXPECT_EQ(out.labels.back(), "Product 101");
    EXPECT_EQ(out.keys.back(), "101");
    for (const std::string& label : out.labels)
        EXPECT_NE(label, "Product 000 rare");
    // The same rows in another order give the same graph.
    std::reverse(rows.begin(), rows.end());
    GraphData again;
    ASSERT_EQ(Count(4, rows, again), kGraphDone);
    EXPECT_EQ(again.labels, out.labels);
}

TEST(GraphData, MoreThan1800DistinctItemsAreRefused)
{
    // The two sizes sit on either side of the limit: 1800 distinct names are still counted, the
    // 1801st makes the whole graph fail.
    for (int distinct : {1800, 1801}) {
        SCOPED_TRACE(distinct);
        std::vector<TicketRowData> rows;
        char name[32];
        for (int i = 0; i < distinct; ++i) {
            std::snprintf(name, sizeof name, "User %04d", i);
            rows.push_back(Row({}));
            qv::data::CopyField(rows.back().szUserName, name);
        }
        // Items seen before still count once the list is full.
        rows.push_back(rows.front());
        GraphData out;
        const int result = Count(6, rows, out);
        if (distinct == 1800) {
            ASSERT_EQ(result, kGraphDone);
            // The limit on distinct items is separate from the limit on drawn ones: all 1800 are
            // counted, then the first 101 are kept. "User 0000" leads because its row was added a
            // second time.
            EXPECT_EQ(out.PointCount(), 101);
            EXPECT_EQ(out.labels[0], "User 0000");
            EXPECT_EQ(out.series[0].values[0], 2);
        } else {
            EXPECT_EQ(result, kGraphTooManyItems);
            // A refused count leaves no points behind, so a caller cannot mistake a partial count
            // for a graph.
            EXPECT_EQ(out.PointCount(), 0);
        }
    }
}

TEST(GraphData, StatusAndPriorityGraphsHaveAPointPerListEntry)
{
    // The settings are one global block. Clearing it first leaves the slots after the three
    // statuses empty, and such slots give no point; clearing it again at the end keeps these lists
    // from reaching later tests.
    std::memset(&g_SystemSettings, 0, sizeof g_SystemSettings);
    const std::pair<char, const char*> statuses[]
        = {{'O', "Open"}, {'C', "Closed"}, {'P', "Pending"}};
    for (size_t i = 0; i < std::size(statuses); ++i) {
        g_SystemSettings.aTicketStatuses[i].cLetter = statuses[i].first;
        qv::data::CopyField(g_SystemSettings.aTicketStatuses[i].szDescription, statuses[i].second);
    }
    const char* priorities[] = {"Urgent", "High", "Normal", "Low", "Someday"};
    for (int i = 0; i < 5; ++i) {
        g_SystemSettings.aPriorities[i].cCode = static_cast<char>('1' + i);
        qv::data::CopyField(g_SystemSettings.aPriorities[i].szDescription, priorities[i]);
    }
    // The last row has a status and a priority found in neither list, so it is counted nowhere:
    // the expected values add up to 3 for four rows.
    const std::vector<TicketRowData> rows {
        Row({.status = "O", .priority = "1"}), Row({.status = "O", .priority = "3"}),
        Row({.status = "C", .priority = "3"}), Row({.status = "X", .priority = "9"})};
    const struct
    {
        int graph;
        // Points follow the order of the settings list, not the counts, and an entry without
        // tickets keeps its point with value 0, as "Pending" and "High" do. The keys are the
        // stored letters or codes.
        std::vector<std::string> labels, keys;
        std::vector<double> values;
    } cases[] = {
        {9, {"Open", "Closed", "Pending"}, {"O", "C", "P"}, {2, 1, 0}},
        {10,
         {"Urgent", "High", "Normal", "Low", "Someday"},
         {"1", "2", "3", "4", "5"},
         {1, 0, 2, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.graph);
        GraphData out;
        ASSERT_EQ(Count(c.graph, rows, out), kGraphDone);
        EXPECT_EQ(out.labels, c.labels);
        EXPECT_EQ(out.keys, c.keys);
        ASSERT_EQ(out.series.size(), 1u);
        EXPECT_EQ(out.series[0].values, c.values);
        EXPECT_EQ(out.nStyle, 2);
    }
    std::memset(&g_SystemSettings, 0, sizeof g_SystemSettings);
}

TEST(GraphData, ARowWithoutItsRecordStopsTheCount)
{
    const TicketRowData row = Row({});
    // Row 0 is good and row 1 has no record, so the failure comes after counting has begun. Each
    // graph number has to report it instead of skipping the row.
    for (int graph = 0; graph < kGraphCount; ++graph) {
        SCOPED_TRACE(graph);
        GraphData out;
        EXPECT_EQ(CountGraph(
                      graph, 3, [&row](long i) { return i == 1 ? nullptr : &row; }, kToday, out),
                  kGraphRecordError);
    }
}
