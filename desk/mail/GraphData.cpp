/*
 * Turns the rows of a ticket view into the points of one chart. CountGraph copies the graph's
 * titles from a fixed table, then one branch per kind of graph lays out labels, keys and zeroed
 * series and counts the rows into them. The most-frequent graphs work the other way round: they
 * learn their points from the rows and sort them at the end. Rows are pulled one at a time through
 * the caller's reader, and a null row ends the count at once. Nothing is kept between calls; the
 * status and priority graphs also read g_SystemSettings.
 */
#include "GraphData.h"

#include "SystemSettings.h"
#include "TicketList.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace {

using namespace std::chrono;

struct GraphInfo
{
    int id;
    const char* name;
    const char* valueTitle;
    const char* categoryTitle;
    unsigned long chartType;
};

// The position is the graph number, and the cases of CountGraph and ItemField rely on it. The ids
// do not run in step: graph 5 has 9275 and graph 6 has 9274, so an id cannot be computed from the
// number.
const GraphInfo kGraphs[kGraphCount] = {
    {9269, "Age of current open tickets", "Number of Open Tickets", "Number of Days", 0x4A0502},
    {9270, "Day and time distribution", "Number of Tickets Opened", "Time of Day", 0x404A0502},
    {9271, "Ticket Activity per Day", "Number of Tickets", "Date", 0x4A0502},
    {9272, "Most Frequent Categories", "Number of Problems", "Category", 0x4A0702},
    {9273, "Most Frequent Products", "Number of Problems", "Product", 0x404A0702},
    {9275, "Most Frequent Locations", "Number of Problems", "Location", 0x4A0702},
    {9274, "Most Frequent Users", "Number of Problems", "User", 0x4A0702},
    {9276, "Most Frequent Equipment Types", "Number of Problems", "Equipment Type", 0x4A0702},
    {9277, "Most Frequent Component Types", "Number of Problems", "Component Type", 0x4A0702},
    {9278, "Status on File", "", "", 0x400505},
    {9279, "Priorities on File", "", "", 0x400505},
};

std::string Format(const char* format, auto... args)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// The day of a stored "YYYYMMDD" date; false when the text is not one.
bool StoredDay(const char* text, sys_days& day)
{
    int digits[8];
    for (int i = 0; i < 8; ++i) {
        // A terminator is not a digit either, so a short or empty text ends the loop before
        // anything behind it is read.
        if (text[i] < '0' || text[i] > '9')
            return false;
        digits[i] = text[i] - '0';
    }
    const year_month_day ymd {year(digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3]),
                              month(static_cast<unsigned>(digits[4] * 10 + digits[5])),
                              std::chrono::day(static_cast<unsigned>(digits[6] * 10 + digits[7]))};
    // Eight digits can still be no date: "20230230" fails here.
    if (!ymd.ok())
        return false;
    day = sys_days(ymd);
    return true;
}

// Days from a stored date back from today, -1 when the date is not one.
long DaysBefore(const char* text, sys_days today)
{
    sys_days day;
    if (!StoredDay(text, day))
        return -1;
    // A date after today gives a negative number too, tomorrow -1, so callers test for an age of
    // at least 0 rather than for -1.
    return (today - day).count();
}

void OneSeries(GraphData& out, const std::string& name, int points)
{
    out.series.push_back({name, std::vector<double>(static_cast<size_t>(points), 0.0)});
}

const char* ItemField(int graph, const TicketRowData& row)
{
    switch (graph) {
    case 3:
        return row.szCategory;
    case 4:
        return row.szProduct;
    case 5:
        return row.szLocation;
    case 6:
        return row.szUserName;
    case 7:
        return row.szEquipType;
    default:
        return row.szCmpntType;
    }
}

} // namespace

void GraphData::Clear()
{
    *this = GraphData();
}

const char* GraphName(int graph)
{
    return graph >= 0 && graph < kGraphCount ? kGraphs[graph].name : "";
}

int GraphButtonId(int graph)
{
    return graph >= 0 && graph < kGraphCount ? kGraphs[graph].id : 0;
}

std::string HourLabel(int hour)
{
    // Both 0 and 12 leave no remainder and show as 12; 15 becomes 3, giving " 3P".
    const int shown = hour % 12 == 0 ? 12 : hour % 12;
    return Format("%2d%s", shown, hour < 12 ? "A" : "P");
}

int CountGraph(int graph, long rowCount, const GraphRowReader& rowAt, year_month_day today,
               GraphData& out)
{
    // Cleared before the range check, so an unknown graph number returns kGraphDone with no points
    // and no name.
    out.Clear();
    if (graph < 0 || graph >= kGraphCount)
        return kGraphDone;
    const GraphInfo& info = kGraphs[graph];
    out.nGraph = graph;
    out.strName = info.name;
    out.strValueTitle = info.valueTitle;
    out.strCategoryTitle = info.categoryTitle;
    out.nChartType = info.chartType;
    const sys_days now(today);

    switch (graph) {
    case 0: {
        OneSeries(out, "Days Old", kGraphPoints);
        for (int i = 0; i < kGraphPoints; ++i) {
            out.labels.push_back(i == 0 ? "Today" : Format("%d", i));
            out.keys.push_back(Format("%d", i));
        }
        for (long r = 0; r < rowCount; ++r) {
            const TicketRowData* row = rowAt(r);
            // The counts made so far stay in `out`, so after kGraphRecordError it must not be
            // taken for a finished graph.
            if (!row)
                return kGraphRecordError;
            const long age = DaysBefore(row->szDateIn, now);
            // The age is the index of the point: 0 is today, 100 the last. Older tickets and dates
            // after today are left out.
            if (age >= 0 && age < kGraphPoints)
                out.series[0].values[static_cast<size_t>(age)] += 1;
        }
        out.dScaleStep = 5;
        break;
    }
    case 1: {
        static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        for (const char* name : days)
            OneSeries(out, name, 24);
        for (int h = 0; h < 24; ++h) {
            out.labels.push_back(HourLabel(h));
            out.keys.emplace_back();
        }
        for (long r = 0; r < rowCount; ++r) {
            const TicketRowData* row = rowAt(r);
            if (!row)
                return kGraphRecordError;
            sys_days day;
            const char* time = row->szTimeIn;
            // The tests run from left to right, so time[1] is read only when time[0] is a digit; a
            // ticket with an empty time is skipped.
            if (!StoredDay(row->szDateIn, day) || time[0] < '0' || time[0] > '9' || time[1] < '0'
                || time[1] > '9')
                continue;
            const int hour = (time[0] - '0') * 10 + (time[1] - '0');
            if (hour > 23)
                continue;
            // c_encoding counts from 0 for Sunday, which is the order of `days`: 1 January 2024, a
            // Monday, gives 1 and counts in "Mon".
            const unsigned weekday = year_month_weekday(day).weekday().c_encoding();
            out.series[weekday].values[static_cast<size_t>(hour)] += 1;
        }
        break;
    }
    case 2: {
        OneSeries(out, "Opened", kGraphPoints);
        OneSeries(out, "Closed", kGraphPoints);
        for (int i = 0; i < kGraphPoints; ++i) {
            // Point i lies i days back, with month and year ends handled by the calendar: from 1
            // March 2024, point 1 is "02/29".
            const year_month_day d(now - days(i));
            out.labels.push_back(Format("%02u/%02u", unsigned(d.month()), unsigned(d.day())));
            out.keys.push_back(Format("%d", i));
        }
        for (long r = 0; r < rowCount; ++r) {
            const TicketRowData* row = rowAt(r);
            if (!row)
                return kGraphRecordError;
            const long opened = DaysBefore(row->szDateIn, now);
            if (opened >= 0 && opened < kGraphPoints)
                out.series[0].values[static_cast<size_t>(opened)] += 1;
            // A ticket may count in both series: one opened 10 days ago and closed 3 days ago adds
            // to Opened at 10 and to Closed at 3.
            if (std::strcmp(row->szStatus, "C") == 0 && row->szDateOut[0]) {
                const long closed = DaysBefore(row->szDateOut, now);
                if (closed >= 0 && closed < kGraphPoints)
                    out.series[1].values[static_cast<size_t>(closed)] += 1;
            }
        }
        out.dScaleStep = 5;
        break;
    }
    case 9:
    case 10: {
        OneSeries(out, "", 0);
        std::vector<char> codes;
        if (graph == 9) {
            for (const StatusListEntry& s : g_SystemSettings.aTicketStatuses)
                if (s.cLetter) {
                    // Codes, labels and later keys and values are filled in the same order, so one
                    // index names the same entry in all of them.
                    codes.push_back(s.cLetter);
                    out.labels.emplace_back(s.szDescription,
                                            strnlen(s.szDescription, sizeof s.szDescription));
                }
        } else {
            for (const PriorityRecord& p : g_SystemSettings.aPriorities)
                if (p.cCode) {
                    codes.push_back(p.cCode);
                    out.labels.emplace_back(p.szDescription,
                                            strnlen(p.szDescription, sizeof p.szDescription));
                }
        }
        for (char code : codes)
            out.keys.emplace_back(1, code);
        out.series[0].values.assign(codes.size(), 0.0);
        for (long r = 0; r < rowCount; ++r) {
            const TicketRowData* row = rowAt(r);
            if (!row)
                return kGraphRecordError;
            const char value = graph == 9 ? row->szStatus[0] : row->szPriority[0];
            // The first entry with the code takes the ticket; a code that is in no entry is not
            // counted.
            for (size_t i = 0; i < codes.size(); ++i)
                if (codes[i] == value) {
                    out.series[0].values[i] += 1;
                    break;
                }
        }
        out.nStyle = 2;
        break;
    }
    default: {
        // Items are told apart by their first 21 characters.
        struct Item
        {
            std::string key;
            long count;
        };
        std::vector<Item> items;
        std::unordered_map<std::string_view, size_t> index;
        items.reserve(kGraphItemsMax);
        index.reserve(kGraphItemsMax * 2);
        for (long r = 0; r < rowCount; ++r) {
            const TicketRowData* row = rowAt(r);
            if (!row)
                return kGraphRecordError;
            const char* field = ItemField(graph, *row);
            // This view points into the row's own text and serves for the lookup and for making
            // the stored copy; strnlen keeps it to 21 characters.
            const std::string_view key(field, strnlen(field, 21));
            auto it = index.find(key);
            if (it != index.end()) {
                ++items[it->second].count;
                continue;
            }
            // 1800 distinct items still pass; the next new one gives up, and `out` is emptied
            // rather than left with a partial list.
            if (items.size() == kGraphItemsMax) {
                out.Clear();
                return kGraphTooManyItems;
            }
            // The list does not grow past its reserve, so the views into it stay valid.
            items.push_back({std::string(key), 1});
            // The index keeps a view of the stored copy, not of `key`, whose row may be gone at
            // the next read.
            index.emplace(items.back().key, items.size() - 1);
        }
        // Ties go by the item, so the same rows always give the same graph.
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            return a.count != b.count ? a.count > b.count : a.key < b.key;
        });
        // Sorting has moved the items, so `index` no longer fits them and must not be used from
        // here on.
        const size_t shown = std::min<size_t>(items.size(), kGraphPoints);
        OneSeries(out, "", static_cast<int>(shown));
        for (size_t i = 0; i < shown; ++i) {
            out.labels.push_back(items[i].key);
            out.keys.push_back(Format("%d", static_cast<int>(i + 1)));
            out.series[0].values[i] = static_cast<double>(items[i].count);
        }
        out.dMaximum = 100;
        break;
    }
    }
    return kGraphDone;
}
