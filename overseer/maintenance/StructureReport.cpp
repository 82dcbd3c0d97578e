/*
 * Prints the layout of the record tables as text with CR LF line ends. WriteStructureReport
 * resolves the target path, opens a work file beside it and hands that one stream to
 * WriteTableSection for each table name in turn. The section function opens, describes and closes
 * its table on the shared engine context. The first table that cannot be opened ends the run, and
 * the rename to the final name comes after every check.
 */
#include "StructureReport.h"

#include "DataMessages.h"
#include "DeskPaths.h"
#include "EngineContext.h"
#include "Paths.h"

#include <cstdio>
#include <string>

// The stream stays the caller's: print errors are not looked at here but collect in the stream,
// where WriteStructureReport tests them once. A table that fails to open returns before the first
// print, so it leaves no half section.
int WriteTableSection(const char* tableName, std::FILE* file)
{
    CODE4& c4 = g_Code4();
    const std::string path = FolderWithSeparator(g_szTableDir) + tableName;
    DATA4* table = d4open(&c4, path.c_str());
    if (!table)
        return 0;
    d4index(table, path.c_str());

    const long records = d4recCountDo2(table);
    const int fields = d4numFields(table);
    const int length = d4recWidthLow(table);
    std::fprintf(file, "%s\r\n", tableName);
    std::fprintf(file, "\r\n");
    std::fprintf(file, " Data File: %12s         \r\n", tableName);
    std::fprintf(file, " Alias    : %12s         \r\n", d4alias(table));
    std::fprintf(file, "\r\n");
    std::fprintf(file, " Number of Records: %7ld     \r\n", records);
    std::fprintf(file, " Length of Record : %7d      \r\n", length);
    std::fprintf(file, " Number of Fields : %7d      \r\n", fields);
    std::fprintf(file, "\r\n");
    std::fprintf(file, " Field Information :             \r\n");
    std::fprintf(file, "\r\n");
    std::fprintf(file, " Name        type  len   dec  \r\n");
    std::fprintf(file, "\r\n");
    // The engine numbers fields from 1, so the last field is number `fields` itself.
    for (int j = 1; j <= fields; ++j) {
        FIELD4* field = d4fieldJ(table, j);
        std::fprintf(file, " %10s    %c   %4d  %4d \r\n", f4name(field), f4type(field),
                     f4len(field), f4decimals(field));
    }
    std::fprintf(file, "\r\n\r\n\r\n");
    std::fprintf(file, "Indexes\r\n");
    // A null tag asks for the first one, and a null answer ends the list; a table with no open tag
    // gets the heading alone.
    for (TAG4* tag = d4tagNext(table, nullptr); tag; tag = d4tagNext(table, tag)) {
        std::fprintf(file, " %10s\r\n", t4alias(tag));
        std::fprintf(file, "  %30s\r\n", t4expr(tag));
        std::fprintf(file, "     %30s \r\n", t4filter(tag));
    }
    std::fprintf(file, "\r\n\r\n\r\n\r\n\r\n\r\n");
    d4close(table);
    return 1;
}

int WriteStructureReport(int simpleBilling)
{
    char stored[260] = "DBSumm.txt";
    if (!MakeDataPath(stored)) {
        DataMessageBox("Unable to create " + HostDataPath("DBSumm.txt"), qv::data::kBoxError);
        return 0;
    }
    // The report is written beside itself and takes its name only when whole: a report that
    // stops part way leaves no part of itself, and an earlier report stays.
    const std::string path = qv::os::ResolvePath(stored).string();
    const std::string work = path + ".new";
    std::FILE* file = std::fopen(work.c_str(), "wb");
    if (!file) {
        DataMessageBox("Unable to create " + path, qv::data::kBoxError);
        return 0;
    }
    bool complete = true;
    for (const char* name :
         {"CBTICK", "CBUSER", "CBLOC", "CBVEND", "CBEQUP", "CBARCH", "CBCMPNT", "CBKB"}) {
        if (!WriteTableSection(name, file)) {
            complete = false;
            break;
        }
    }
    if (complete && simpleBilling)
        complete = WriteTableSection("CBTRANS", file) == 1;
    // Read before fclose, which ends the stream. fclose writes out what is still buffered, so a
    // full disk may show only there, and both results count.
    const bool written = !std::ferror(file);
    const bool closed = std::fclose(file) == 0;
    if (!complete) {
        std::remove(work.c_str());
        // Called after the work file is removed, because the exit test can end the program while
        // an engine error is set.
        error4exitTest(&g_Code4());
        return 0;
    }
    if (!written || !closed || std::rename(work.c_str(), path.c_str()) != 0) {
        std::remove(work.c_str());
        DataMessageBox("Unable to write " + path, qv::data::kBoxError);
        return 0;
    }
    DataMessageBox("Summary files written in " + path, qv::data::kBoxInformation);
    return 1;
}
