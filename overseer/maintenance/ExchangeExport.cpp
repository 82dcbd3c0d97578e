#include "ExchangeExport.h"

#include "CBSync.h"
#include "CBTick.h"
#include "DataMessages.h"
#include "EngineContext.h"
#include "ExchangeFormat.h"
#include "ImportFieldTable.h"
#include "Paths.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

using qv::data::kBoxError;
using qv::data::kBoxInformation;

void ResetColumnSlots()
{
    for (ImportField& row : ImportFieldTable())
        row.nColumnSlot = -1;
}

int ChooseExportField(int set, const std::string& caption)
{
    const int found = FindImportField(set, caption);
    if (!found)
        return 0;
    auto& table = ImportFieldTable();
    int next = 0;
    for (const ImportField& row : table)
        if (row.nColumnSlot >= next)
            next = row.nColumnSlot + 1;
    table[static_cast<size_t>(found)].nColumnSlot = next;
    return 1;
}

int ReadExportRecord(int set, int next)
{
    CCBase* table = ExchangeTable(set);
    if (!table || table->ReadNext(next) != 0)
        return 0;
    if (set == kSetTickets)
        g_CBTick().LoadMemos(1, 1);
    return 1;
}

namespace {

// A chosen ticket field as the walk copies it: the field of the open table (none when the
// table lacks it) and how its value is written.
struct TicketColumn
{
    FIELD4* field = nullptr;
    bool memo = false;
    int pad = -1;
};

// Appends the values of the current ticket's chosen fields, each its length and its bytes as
// stored; the lines are made from them on the writer's thread.
void CopyTicketValues(const std::vector<TicketColumn>& columns, std::string& values)
{
    for (const TicketColumn& c : columns) {
        std::string_view text;
        if (c.field)
            text = c.memo ? f4memoView(c.field)
                          : std::string_view(f4ptr(c.field), static_cast<size_t>(f4len(c.field)));
        const auto len = static_cast<uint32_t>(text.size());
        values.append(reinterpret_cast<const char*>(&len), sizeof len);
        values.append(text);
    }
}

// The lines of copied ticket values, each value as the ticket's record buffer reads it: without
// trailing blanks.
void FormatTicketValues(const std::vector<TicketColumn>& columns, const std::string& values,
                        std::string& lines)
{
    for (size_t at = 0; at < values.size();) {
        bool first = true;
        for (const TicketColumn& c : columns) {
            uint32_t len;
            std::memcpy(&len, values.data() + at, sizeof len);
            std::string_view text(values.data() + at + sizeof len, len);
            at += sizeof len + len;
            while (!text.empty() && text.back() == ' ')
                text.remove_suffix(1);
            AppendExchangeCell(lines, text, c.memo, c.pad, !first);
            first = false;
        }
        lines += "\r\n";
    }
}

// Turns a block of values as the walk copied them into lines of the file.
using BlockFormat = std::function<void(const std::string& values, std::string& lines)>;

// Writes blocks to the file on a thread of its own, so that the writes (and, given a format,
// the making of the lines) overlap the reading of the table. Blocks are handed back empty for
// reuse: a fresh block's pages would each cost a fault.
class BlockWriter
{
public:
    BlockWriter(std::ofstream& out, BlockFormat format = {})
        : m_out(out), m_format(std::move(format)), m_thread([this] { Run(); })
    { }
    ~BlockWriter() { Finish(); }
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    // Queues the block and gives an empty one in its place; waits while two are queued.
    void Hand(std::string& block)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_full.size() < 2; });
        m_full.push_back(std::move(block));
        if (!m_spare.empty()) {
            block = std::move(m_spare.back());
            m_spare.pop_back();
        } else {
            block = std::string();
        }
        block.clear();
        m_changed.notify_all();
    }
    // Writes what is queued and ends the thread; false when a write failed.
    bool Finish()
    {
        if (m_thread.joinable()) {
            {
                std::lock_guard lock(m_mutex);
                m_done = true;
            }
            m_changed.notify_all();
            m_thread.join();
        }
        return static_cast<bool>(m_out);
    }

private:
    void Run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_done || !m_full.empty(); });
            if (m_full.empty())
                return;
            std::string block = std::move(m_full.front());
            m_full.pop_front();
            lock.unlock();
            const std::string* text = &block;
            if (m_format) {
                m_lines.clear();
                m_format(block, m_lines);
                text = &m_lines;
            }
            // After a failed write the rest is dropped; the stream keeps the failure.
            if (m_out)
                m_out.write(text->data(), static_cast<std::streamsize>(text->size()));
            lock.lock();
            m_spare.push_back(std::move(block));
            m_changed.notify_all();
        }
    }

    std::ofstream& m_out;
    BlockFormat m_format;
    std::string m_lines; // the formatted block, reused
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::string> m_full;
    std::vector<std::string> m_spare;
    bool m_done = false;
    std::thread m_thread;
};

} // namespace

ExchangeOutcome WriteExportFile(const std::string& path, int set, int mode, int withNames,
                                const ExchangeProgress& progress)
{
    std::vector<const ImportField*> chosen;
    for (const ImportField& row : ImportFieldTable())
        if (row.nSet == set && row.nColumnSlot != -1)
            chosen.push_back(&row);
    if (chosen.empty())
        return {0, "No fields selected", kBoxError};
    ExchangeOutcome outcome = CheckNobodyOnline();
    if (!outcome.nResult)
        return outcome;
    CCBase* table = ExchangeTable(set);
    if (!table || !table->EnsureOpen())
        return {0, "Unable to open the table to export"
                       + (table ? " " + table->HostFilePath() : std::string()),
                kBoxError};
    // The table's own order, whatever a find selected before.
    table->SelectTag(table->DefaultTag().c_str());
    g_nExchangeSet = set;

    // The file is written beside itself and takes its name only when whole: an export that
    // cannot read its table leaves no file that looks complete, and an earlier one stays.
    const std::string file = qv::os::HostPath(path);
    const std::string work = file + ".new";
    std::ofstream out(work, std::ios::binary | std::ios::trunc);
    if (!out)
        return {0, "Unable to create the file " + path, kBoxError};
    constexpr size_t kWriteChunk = 1 << 20;
    std::string line; // the lines not handed to the writer yet
    line.reserve(kWriteChunk + (64 << 10));
    if (withNames) {
        std::string names;
        for (const ImportField* row : chosen)
            AppendExchangeValue(names, row->szCaption, false);
        line.append("Set=").append(ExchangeSetCode(set)).append("\r\n");
        line.append("FldNames=").append(names).append("\r\n");
    }
    // A record the engine could not read whole (its index or memo damaged) ends the export.
    CODE4& c4 = g_Code4();
    error4set(&c4, 0);
    // The table is read once, each record with its long texts as one state of the record, while
    // other programs may be writing.
    d4readSnapshot(table->Table(), 1);
    long records = 0;
    if (set == kSetTickets) {
        // The walk only copies the values; the writer's thread makes the lines.
        CBTick& tick = g_CBTick();
        DATA4* d4 = tick.Table();
        std::vector<TicketColumn> columns;
        for (const ImportField* row : chosen) {
            const int n = row->nTableField;
            TicketColumn c;
            if (n >= 1 && n <= std::min(d4numFields(d4), static_cast<int>(CBTick::FieldCount)))
                c.field = d4fieldJ(d4, n);
            c.memo = row->chType == 'M';
            c.pad = mode == 0 ? row->nMaxLen : -1;
            columns.push_back(c);
        }
        // The header lines go out first, as they are.
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        std::string values = std::move(line);
        values.clear();
        {
            BlockWriter writer(out, [&columns](const std::string& block, std::string& lines) {
                FormatTicketValues(columns, block, lines);
            });
            for (int rc = tick.StepToLive(0); rc == 1 && error4code(&c4) >= 0;
                 rc = tick.StepToLive(1)) {
                CopyTicketValues(columns, values);
                if (values.size() >= kWriteChunk) {
                    writer.Hand(values);
                    values.reserve(kWriteChunk + (64 << 10));
                }
                ++records;
                if (progress)
                    progress(records);
            }
            writer.Hand(values);
            writer.Finish();
        }
    } else {
        BlockWriter writer(out);
        for (int rc = ReadExportRecord(set, 0); rc == 1 && error4code(&c4) >= 0;
             rc = ReadExportRecord(set, 1)) {
            bool first = true;
            for (const ImportField* row : chosen) {
                AppendExchangeCell(line, ImportFieldValue(*row), row->chType == 'M',
                                   mode == 0 ? row->nMaxLen : -1, !first);
                first = false;
            }
            line += "\r\n";
            // Lines go out in large writes.
            if (line.size() >= kWriteChunk) {
                writer.Hand(line);
                line.reserve(kWriteChunk + (64 << 10));
            }
            ++records;
            if (progress)
                progress(records);
        }
        writer.Hand(line);
        writer.Finish();
    }
    if (table->IsOpen())
        d4readSnapshot(table->Table(), 0);
    const bool readWhole = error4code(&c4) >= 0;
    error4set(&c4, 0);
    out.close();
    if (!readWhole) {
        std::remove(work.c_str());
        return {0, "Unable to read " + table->HostFilePath() + "\n\nThe file " + path
                       + " was not written.",
                kBoxError, records};
    }
    if (!out || std::rename(work.c_str(), file.c_str()) != 0) {
        std::remove(work.c_str());
        return {0, "Unable to write the file " + path, kBoxError, records};
    }
    return {1, "File written successfully!", kBoxInformation, records};
}
