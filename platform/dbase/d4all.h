// The dBASE engine: DBF tables, DBT memo files and record locks shared between processes.
//
// The public face is the classic engine's function set (d4open, f4str, d4skip …) over the
// structures CODE4 (a context), DATA4 (an open table) and FIELD4 (a field of a table). A context
// owns its tables; the pointers handed out stay valid until the table is closed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct CODE4;
struct DATA4;
struct FIELD4;
struct INDEX4;
struct TAG4;

// Results of positioning and locking operations.
constexpr int r4success = 0;
constexpr int r4found = 1;
constexpr int r4after = 2;
constexpr int r4eof = 3;
constexpr int r4bof = 4;
constexpr int r4entry = 5; // no such record
constexpr int r4descending = 10;
constexpr int r4unique = 20;
constexpr int r4uniqueContinue = 25;
constexpr int r4locked = 50;
constexpr int r4noCreate = 60; // the table to create exists already

// Errors held in the context's error state (always negative).
constexpr int e4close = -20;
constexpr int e4create = -40;
constexpr int e4len = -60;
constexpr int e4lenSet = -61;
constexpr int e4lock = -50;
constexpr int e4open = -70;
constexpr int e4read = -80;
constexpr int e4remove = -90;
constexpr int e4seek = -100;
constexpr int e4write = -110;
constexpr int e4data = -200;  // a file that is not a valid table
constexpr int e4fieldName = -210;
constexpr int e4fieldType = -220;
constexpr int e4memoCorrupt = -230;
constexpr int e4info = -300;
constexpr int e4parm = -320;
constexpr int e4tagName = -330;
constexpr int e4unique = -340;
constexpr int e4index = -350;
constexpr int e4expr = -360;

// A field of a table to create.
struct FIELD4INFO {
    const char* name;
    char type; // 'C', 'N', 'D', 'L' or 'M'
    int len;
    int dec;
};

// A tag of a production index to create.
struct TAG4INFO {
    const char* name;
    const char* expression;
    const char* filter; // null or empty for none
    int unique;         // 0, r4unique or r4uniqueContinue
    int descending;     // 0 or r4descending
};

struct CODE4 {
    CODE4();
    ~CODE4();
    CODE4(const CODE4&) = delete;
    CODE4& operator=(const CODE4&) = delete;

    int errorCode = 0;     // the context's error state; negative after an error
    int errOpen = 1;       // 0: a table that cannot be opened sets the error state silently; a
                           // damaged one is still reported
    int autoOpen = 1;      // 0: d4open leaves the production index closed
    int errTagName = 1;    // 0: asking for a tag that does not exist gives null without an error
    int errFieldName = 1;  // 0: asking for a field that does not exist gives null without an error
    int memSizeMemo = 512; // block size of memo files created from now on
    int lockWaitMs = 5000; // how long a lock request waits for another process before r4locked
    // Bytes of keys an index build holds in memory; beyond them it sorts in runs on disk.
    long memSizeSortPool = 128L << 20;
    std::string errorText; // the last error's message

    // The engine's message for an error, and the program's end in error4exitTest. Programs with a
    // window show the message in a box; tests observe both.
    std::function<void(int code, const std::string& text)> messageHandler;
    std::function<void(int code)> exitHandler;

    std::vector<std::unique_ptr<DATA4>> tables;
};

// Contexts
int code4initLow(CODE4* c4, const char* name = nullptr, long version = 0, long size = 0, int flag = 0);
int code4close(CODE4* c4);
int code4initUndo(CODE4* c4);
int error4(CODE4* c4, int code, const std::string& detail);
int error4code(CODE4* c4);
int error4set(CODE4* c4, int code);
void error4exitTest(CODE4* c4);
int error4default(CODE4* c4, int code, const std::string& detail);

// Tables
DATA4* d4open(CODE4* c4, const char* name);
DATA4* d4create(CODE4* c4, const char* name, const FIELD4INFO* fields, const TAG4INFO* tags);
int d4close(DATA4* d4);
const char* d4alias(DATA4* d4);
int d4numFields(DATA4* d4);
FIELD4* d4fieldJ(DATA4* d4, int j);
FIELD4* d4field(DATA4* d4, const char* name);
int d4recWidthLow(DATA4* d4);
long d4recNoLow(DATA4* d4);
long d4recCountDo2(DATA4* d4);
int d4eof(DATA4* d4);
int d4bof(DATA4* d4);
int d4deleted(DATA4* d4);
const char* d4record(DATA4* d4);

int d4top(DATA4* d4);
int d4bottom(DATA4* d4);
int d4skip(DATA4* d4, long n);
int d4goLow(DATA4* d4, long recNo, int goForWrite);
int d4go(DATA4* d4, long recNo);

int d4appendStart(DATA4* d4, int useMemoEntries);
void d4blank(DATA4* d4);
int d4append(DATA4* d4);
int d4flush(DATA4* d4);
int d4refresh(DATA4* d4);
// For a job that reads the whole table once. On 1: a walk reads records ahead in large batches
// with their memo texts, each record and its texts as one state of the table (old or new, never
// half-written), and a refresh costs nothing. On 0: the next refresh looks at the files again.
void d4readSnapshot(DATA4* d4, int on);
int d4unlock(DATA4* d4);
int d4lockInternal(DATA4* d4, long recNo);
int d4lock(DATA4* d4, long recNo);
int d4lockAppend(DATA4* d4);
void d4changed(DATA4* d4, int flag);
void d4delete(DATA4* d4);
void d4recall(DATA4* d4);
int d4pack(DATA4* d4);
// Marks every record deleted as one job under the table's whole-file lock: the marks go out in
// large writes and the tags are made again once. 0, or the error (reported); after a failure
// part of the records may carry the mark.
int d4deleteAll(DATA4* d4);
// Removes every record as one job under the table's whole-file lock: the table keeps only its
// header, its tags are made again (empty) and other opens see the change. The memo file keeps
// its entries until it is compressed. 0, or the error (reported): e4lock while another program
// holds a record.
int d4empty(DATA4* d4);
int d4memoCompress(DATA4* d4);
// Appends, in record order, every record of `from` not marked deleted to `to`, each memo text as
// a new entry of to's memo file, then builds to's tags once. The tables must store the same
// fields. Runs under to's whole-file lock; on failure `to` keeps just the records it had.
int d4appendLive(DATA4* to, DATA4* from);

// Fields
const char* f4name(FIELD4* f4);
int f4type(FIELD4* f4);
int f4len(FIELD4* f4);
int f4decimals(FIELD4* f4);
const char* f4str(FIELD4* f4);      // stored text, blank-padded to the width
const char* f4ptr(FIELD4* f4);      // the stored bytes in the record (not NUL-terminated)
long f4long(FIELD4* f4);
double f4double(FIELD4* f4);
int f4true(FIELD4* f4);
const char* f4memoStr(FIELD4* f4);  // character or memo text, NUL-terminated
unsigned f4memoLen(FIELD4* f4);
std::string_view f4memoView(FIELD4* f4); // memo bytes, binary-safe
void f4assign(FIELD4* f4, const char* text);
void f4assignN(FIELD4* f4, const char* text, unsigned len);
void f4assignLong(FIELD4* f4, long value);
void f4assignDouble(FIELD4* f4, double value);
void f4blank(FIELD4* f4);
int f4memoAssign(FIELD4* f4, const char* text);
int f4memoAssignN(FIELD4* f4, const char* bytes, unsigned len);

// Production index and tags
INDEX4* d4index(DATA4* d4, const char* name); // the table's production index (name may be null)
INDEX4* i4create(DATA4* d4, const char* name, const TAG4INFO* tags);
int i4reindex(INDEX4* i4);
std::vector<TAG4INFO> i4tagInfo(INDEX4* i4); // in creation order; texts owned by the index
TAG4* d4tag(DATA4* d4, const char* name);    // any case
TAG4* d4tagNext(DATA4* d4, TAG4* tag);       // null: the first tag
void d4tagSelect(DATA4* d4, TAG4* tag);      // null: record-number order
TAG4* d4tagSelected(DATA4* d4);
const char* t4alias(TAG4* t4);
const char* t4expr(TAG4* t4);
const char* t4filter(TAG4* t4);

// Seeking in the selected tag: r4success when a key begins with the value, r4after when the
// table is positioned on the next greater key, r4eof when there is none.
int d4seek(DATA4* d4, const char* text);
int d4seekN(DATA4* d4, const char* text, int len);
int d4seekDouble(DATA4* d4, double value);
int d4seekNext(DATA4* d4, const char* text);
