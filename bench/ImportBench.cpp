// `qvtool import --commit` of new tickets, as a whole process, against SQLite importing the same
// rows into a table of the same fields with one index per tag, in one transaction. The sizes are
// QV_IMPORT_ROWS (lines imported) and QV_IMPORT_TICKETS (tickets already there, each with a long
// text); both default to small numbers so that `make bench` stays quick. QV_IMPORT_QVTOOL runs
// another build of qvtool, to compare two.
#include "CBSync.h"
#include "CSettingsFile.h"
#include "DeskPaths.h"
#include "EngineContext.h"
#include "SystemSettings.h"
#include "TableSchemas.h"
#include "d4all.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves it to the program to declare this. It is handed to posix_spawn so that qvtool
// inherits the environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Falls back when the variable is unset, not a number, zero or negative. Parsing stops at the
// first character that is no digit, so "20k" means 20.
long SizeFromEnvironment(const char* name, long fallback)
{
    const char* text = std::getenv(name);
    const long value = text ? std::strtol(text, nullptr, 10) : 0;
    return value > 0 ? value : fallback;
}

// Read during static initialization, so the variables have to be set before the program starts.
const long kRows = SizeFromEnvironment("QV_IMPORT_ROWS", 20000);
const long kTickets = SizeFromEnvironment("QV_IMPORT_TICKETS", 20000);
constexpr int kUsers = 1000;
constexpr int kTechnicians = 20;
constexpr int kLocations = 20;

// The values of line i of the import file, in the file's column order.
std::vector<std::string> LineValues(long i)
{
    char user[32], tech[16], loc[16], problem[96];
    std::snprintf(user, sizeof user, "User %ld", i % kUsers);
    std::snprintf(tech, sizeof tech, "T%02ld", i % kTechnicians);
    std::snprintf(loc, sizeof loc, "Site %ld", i % kLocations);
    std::snprintf(problem, sizeof problem, "Printer %ld jams on every second page since the update",
                  i);
    // The number is left empty for the import file; MakeTickets and Insert put theirs in at index
    // 0. The technician stands both second and last, as the one who took the ticket and the one it
    // is assigned to.
    return {"", tech, "20260315", "0930", std::to_string(1 + i % 5), i % 3 ? "O" : "C", user, loc,
            problem, tech};
}

// This list, kFields and the values of LineValues are matched by position, so a column has to be
// added or moved in all three alike.
const char* const kColumns[] = {"Ticket Number", "Taken By", "Date In", "Time In", "Priority",
                                "Status", "User Name", "Location", "Problem Desc", "Assign To"};
// The table fields of those columns (the ticket number is drawn on import).
const char* const kFields[] = {"TICKETNR", "TAKEN_BY", "DATE_IN", "TIME_IN", "PRIORITY",
                               "STATUS", "USER_NAME", "LOCATION", "PROBLEM", "ASSIGN_TO"};

void Append(DATA4* d4, const std::vector<std::pair<const char*, std::string>>& values)
{
    // The new record is blanked first, so that fields not named in values stay empty instead of
    // keeping what the record buffer held.
    d4appendStart(d4, 0);
    d4blank(d4);
    for (const auto& [name, value] : values) {
        FIELD4* f = d4field(d4, name);
        // A memo field's record holds only a reference to text kept in the memo file, so its text
        // needs the memo call.
        if (f4type(f) == 'M')
            f4memoAssignN(f, value.data(), static_cast<unsigned>(value.size()));
        else
            f4assignN(f, value.data(), static_cast<unsigned>(value.size()));
    }
    d4append(d4);
}

// Builds everything both benchmarks use and removes it at the end. The order of the steps matters:
// MakeTickets fills fieldNames and tagFields, from which MakeSqlite makes its table and indexes.
struct Directory
{
    // Declared first because the paths below are initialized from it.
    fs::path dir = fs::temp_directory_path() / ("qvimportbench-" + std::to_string(getpid()));
    fs::path data = dir / "data";
    fs::path file = dir / "import.txt";
    fs::path sqliteFile = dir / "tickets.sqlite";
    // MakeTickets passes pointers into these strings to d4create, so the list must not change
    // between the two.
    std::vector<std::string> fieldNames; // of the ticket table, in order
    // One entry per tag, in tag order; an entry is empty when the expression names no field.
    std::vector<std::vector<std::string>> tagFields; // the fields each tag's expression names

    Directory()
    {
        fs::create_directories(data);
        std::snprintf(g_szDataDir, sizeof g_szDataDir, "%s", data.c_str());
        std::snprintf(g_szTableDir, sizeof g_szTableDir, "%s", data.c_str());
        SetNewSettingsDefaults(g_SystemSettings);
        // The two status letters that LineValues uses. They are written to the settings file
        // because qvtool, a process of its own, cannot see this program's memory.
        const char* statuses = "OC";
        for (int i = 0; statuses[i]; ++i)
            g_SystemSettings.aTicketStatuses[i].cLetter = statuses[i];
        g_SettingsFile().Write();
        // CBARCH is made by the creator of the ticket table and so has the same fields. CBTICK
        // itself is missing here because MakeTickets builds it.
        for (auto [name, create] : std::vector<std::pair<const char*, int (*)(const char*)>> {
                 {"CBTECH", CreateCBTECH}, {"CBUSER", CreateCBUSER}, {"CBLOC", CreateCBLOC},
                 {"CBVEND", CreateCBVEND}, {"CBEQUP", CreateCBEQUP}, {"CBCMPNT", CreateCBCMPNT},
                 {"CBARCH", CreateCBTICK}, {"CBTRANS", CreateCBTRANS}})
            create((data / name).c_str());
        CODE4 c4;
        char text[64];
        DATA4* techs = d4open(&c4, (data / "CBTECH").c_str());
        // The names made here and in the next two loops have to be spelled as LineValues spells
        // them, so that the imported lines refer to technicians, locations and users that exist.
        for (int i = 0; i < kTechnicians; ++i) {
            std::snprintf(text, sizeof text, "T%02d", i);
            Append(techs, {{"HELPDESKID", text}, {"NAME", text}});
        }
        DATA4* locs = d4open(&c4, (data / "CBLOC").c_str());
        for (int i = 0; i < kLocations; ++i) {
            std::snprintf(text, sizeof text, "Site %d", i);
            Append(locs, {{"LOCATIONID", text}, {"STATUS", "A"}, {"PRIORITY", "3"}});
        }
        DATA4* users = d4open(&c4, (data / "CBUSER").c_str());
        for (int i = 0; i < kUsers; ++i) {
            std::snprintf(text, sizeof text, "User %d", i);
            Append(users, {{"NAME", text}, {"LOCATION", "Site 1"}, {"STATUS", "A"}});
        }
        // Closes the three tables together, so that their records are in the files before another
        // process opens them.
        code4close(&c4);
        MakeTickets();
        WriteImportFile();
        MakeSqlite();
        // Asks the system to write out what the setup left in its cache, so that this writing
        // weighs less on the timed runs.
        sync();
    }
    ~Directory() { fs::remove_all(dir); }

    // The tickets already there, appended before their index is made, which is then built once.
    void MakeTickets()
    {
        CODE4 c4;
        // The regular creator makes an empty table in a folder of its own, from which the fields
        // and tags are read. The real table thus follows the creator's layout without repeating it
        // here.
        const fs::path layout = dir / "layout";
        fs::create_directories(layout);
        CreateCBTICK((layout / "CBTICK").c_str());
        DATA4* model = d4open(&c4, (layout / "CBTICK").c_str());
        std::vector<FIELD4INFO> fields;
        // The names are collected in a loop of their own: adding to the vector can move its
        // strings, which would break pointers already taken into them.
        for (int j = 1; j <= d4numFields(model); ++j)
            fieldNames.emplace_back(f4name(d4fieldJ(model, j)));
        for (int j = 1; j <= d4numFields(model); ++j) {
            FIELD4* f = d4fieldJ(model, j);
            fields.push_back({fieldNames[static_cast<size_t>(j - 1)].c_str(),
                              static_cast<char>(f4type(f)), f4len(f), f4decimals(f)});
        }
        // An entry with a null name marks the end of the list for d4create; the tag list ends the
        // same way for i4create.
        fields.push_back({nullptr, 0, 0, 0});
        std::vector<TAG4INFO> tags = i4tagInfo(d4index(model, nullptr));
        // Runs before the closing entry is added, because FieldsNamed takes a std::string, which
        // cannot be made from that entry's null expression.
        for (const TAG4INFO& tag : tags)
            tagFields.push_back(FieldsNamed(tag.expression));
        tags.push_back({nullptr, nullptr, nullptr, 0, 0});
        DATA4* d4 = d4create(&c4, (data / "CBTICK").c_str(), fields.data(), nullptr);
        char number[24];
        // Existing tickets are numbered 1 to kTickets; the import file and the timed SQLite insert
        // carry on from kTickets + 1.
        for (long i = 1; i <= kTickets; ++i) {
            std::vector<std::string> v = LineValues(i);
            std::snprintf(number, sizeof number, "%06ld", i);
            v[0] = number;
            std::vector<std::pair<const char*, std::string>> values;
            for (size_t c = 0; c < v.size(); ++c)
                values.emplace_back(kFields[c], v[c]);
            Append(d4, values);
        }
        d4unlock(d4);
        // The tag entries hold plain pointers, so the model table they were read from stays open
        // until this call is done.
        i4create(d4, nullptr, tags.data());
        code4close(&c4);
        fs::remove_all(layout);
        // The counter table, with the next ticket number after those there are.
        g_CBSync().SetFolder(data.string());
        g_CBSync().Open();
        // With 20000 tickets the next number is 20001, the first one that the timed SQLite insert
        // uses as well.
        g_CBSync().SetNextTicketNumber(static_cast<int>(kTickets + 1));
        g_CBSync().Close();
    }

    // The table's field names in a tag expression, in the order they appear.
    std::vector<std::string> FieldsNamed(const std::string& expression) const
    {
        // Splits the expression into words and keeps those that are field names.
        // UPPER(USER_NAME)+DATE_IN would give USER_NAME and DATE_IN, as UPPER is no field.
        std::vector<std::string> named;
        std::string word;
        // Ends the current word. A field already found is not added again, and an empty word, as
        // between two operators, matches nothing.
        auto close = [&] {
            for (const std::string& f : fieldNames)
                if (word == f && std::find(named.begin(), named.end(), f) == named.end())
                    named.push_back(f);
            word.clear();
        };
        for (char c : expression) {
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '_')
                word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            else
                close();
        }
        // A word that reaches the end of the expression has no character after it to close it.
        close();
        return named;
    }

    void WriteImportFile()
    {
        // Binary mode keeps the line ends exactly as written here.
        std::ofstream out(file, std::ios::binary);
        out << "Set=TICK\r\nFldNames=";
        for (size_t c = 0; c < std::size(kColumns); ++c)
            out << (c ? ",\"" : "\"") << kColumns[c] << '"';
        out << "\r\n";
        for (long i = 1; i <= kRows; ++i) {
            // The values are put between quotes without any escaping, which works because
            // LineValues makes none that contain a quote.
            const std::vector<std::string> v = LineValues(kTickets + i);
            for (size_t c = 0; c < v.size(); ++c)
                out << (c ? ",\"" : "\"") << v[c] << '"';
            out << "\r\n";
        }
    }

    // The same tickets in SQLite: every field a column, an index over the fields of each tag.
    void MakeSqlite()
    {
        sqlite3* db = nullptr;
        sqlite3_open(sqliteFile.c_str(), &db);
        std::string create = "CREATE TABLE t(";
        for (size_t j = 0; j < fieldNames.size(); ++j)
            create += (j ? ", " : "") + fieldNames[j] + " TEXT";
        sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr);
        for (size_t t = 0; t < tagFields.size(); ++t) {
            // An index needs at least one column, so a tag without field names gets none. The
            // others are named after the tag's position, which keeps the names distinct.
            if (tagFields[t].empty())
                continue;
            std::string index = "CREATE INDEX i" + std::to_string(t) + " ON t(";
            for (size_t f = 0; f < tagFields[t].size(); ++f)
                index += (f ? ", " : "") + tagFields[t][f];
            sqlite3_exec(db, (index + ")").c_str(), nullptr, nullptr, nullptr);
        }
        // Without a transaction around them, SQLite would commit each row on its own, which is far
        // slower.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        Insert(db, 1, kTickets);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

    // Rows first .. last as the import stores them, under their ticket numbers.
    void Insert(sqlite3* db, long first, long last) const
    {
        // Gives one placeholder per table field, so three fields would make VALUES(?,?,?). The
        // caller provides the transaction.
        std::string insert = "INSERT INTO t VALUES(";
        for (size_t j = 0; j < fieldNames.size(); ++j)
            insert += j ? ",?" : "?";
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &st, nullptr);
        char number[24];
        for (long i = first; i <= last; ++i) {
            std::vector<std::string> v = LineValues(i);
            std::snprintf(number, sizeof number, "%06ld", i);
            v[0] = number;
            for (size_t j = 0; j < fieldNames.size(); ++j) {
                // Stays empty for a table field that the import file has no column for.
                std::string value;
                for (size_t c = 0; c < std::size(kFields); ++c)
                    if (fieldNames[j] == kFields[c])
                        value = v[c];
                // Parameters count from 1. SQLITE_TRANSIENT makes SQLite copy the text, which is
                // needed because value is gone before the statement runs.
                sqlite3_bind_text(st, static_cast<int>(j) + 1, value.c_str(), -1,
                                  SQLITE_TRANSIENT);
            }
            sqlite3_step(st);
            // A statement has to be reset before new values can be bound. The old ones need no
            // clearing, since each row binds every parameter.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
};

Directory& Data()
{
    static Directory data;
    return data;
}

// Set by the SQLite benchmark and read by the qvtool one, so the SQLite one has to be registered
// first. It stays 0 if that one is filtered out, and then no ratio is reported.
double g_sqliteSeconds = 0;

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The yardstick: the same rows into SQLite in one transaction.
void BM_SqliteImportOneTransaction(benchmark::State& state)
{
    Directory& data = Data();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open(data.sqliteFile.c_str(), &db);
        // This clock covers BEGIN to COMMIT, whereas the benchmark's own time also includes
        // opening and closing the database.
        const auto start = std::chrono::steady_clock::now();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        data.Insert(db, kTickets + 1, kTickets + kRows);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        g_sqliteSeconds = Seconds(start);
        sqlite3_close(db);
    }
    state.counters["rows"] = static_cast<double>(kRows);
    state.counters["indexes"] = static_cast<double>(data.tagFields.size());
}
// Run once, because a second pass would insert the same rows again into a table that had already
// grown.
BENCHMARK(BM_SqliteImportOneTransaction)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The whole qvtool process: reading, validating and committing the file. "sqlite" is its time
// in SQLite imports, "peak_MB" the process's peak resident memory (as last read, every 20 ms).
void BM_QvtoolImportCommit(benchmark::State& state)
{
    Directory& data = Data();
    for (auto _ : state) {
        const std::string dir = data.data.string(), file = data.file.string();
        const char* tool = std::getenv("QV_IMPORT_QVTOOL") ? std::getenv("QV_IMPORT_QVTOOL")
                                                           : QV_QVTOOL;
        // The strings live in args and argv only points into them, so args must not change until
        // the process is started. The list ends with a null pointer, as posix_spawn requires.
        std::vector<std::string> args {tool, "import", dir, file, "--commit"};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Sends standard output to /dev/null; error messages still reach the terminal.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        // The path is used as given, without a search through PATH. Failure comes back as a
        // nonzero result, and no child is left to wait for.
        if (posix_spawn(&pid, tool, &actions, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("qvtool could not be started");
            break;
        }
        // The peak is read from the process itself while it runs: a child's own account of
        // it counts the pages it shared with this program when it started.
        int status = 0;
        long peakKb = 0;
        const std::string statusFile = "/proc/" + std::to_string(pid) + "/status";
        // With WNOHANG the call returns 0 while the child runs. Once it has ended, the call
        // collects it and fills in status, which ends the loop.
        while (waitpid(pid, &status, WNOHANG) == 0) {
            std::ifstream in(statusFile);
            // The line looks like "VmHWM: 51200 kB". The number is read from behind the six
            // characters of the label, and strtol skips the blanks and stops at the unit.
            for (std::string line; std::getline(in, line);)
                if (line.rfind("VmHWM:", 0) == 0)
                    peakKb = std::max(peakKb, std::strtol(line.c_str() + 6, nullptr, 10));
            // The end of the process is noticed only after the current pause, so the measured time
            // can be up to about 20 ms too long.
            usleep(20000);
        }
        const double seconds = Seconds(start);
        posix_spawn_file_actions_destroy(&actions);
        // Counts as failed both when qvtool reports an error and when a signal ended it.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("the import failed");
        state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
        // An import of 3 s against 1.5 s in SQLite gives 2.
        if (g_sqliteSeconds > 0)
            state.counters["sqlite"] = seconds / g_sqliteSeconds;
    }
    state.counters["rows"] = static_cast<double>(kRows);
}
// A single pass, since each import adds its tickets to the table. Real time is used because the
// work is done in a child, whose processor time is not counted as this program's.
BENCHMARK(BM_QvtoolImportCommit)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
