/*
 * Starts and closes the engine's shared state and turns error codes into text and handler calls.
 * error4 stores the code and text, calls the message handler and hands the code back, so callers
 * can return its result directly. A later success does not clear the stored code. Ending the
 * program is a separate step, left to error4exitTest.
 */
#include "Data4.h"

#include <cstdio>
#include <cstdlib>

namespace {

const char* Describe(int code)
{
    switch (code) {
    case e4close: return "Closing a file failed";
    case e4create: return "Creating a file failed";
    case e4len:
    case e4lenSet: return "Setting a file's length failed";
    case e4lock: return "Locking failed";
    case e4open: return "Opening a file failed";
    case e4read: return "Reading a file failed";
    case e4remove: return "Removing a file failed";
    case e4seek: return "Positioning in a file failed";
    case e4write: return "Writing a file failed";
    case e4data: return "The file is not a valid table";
    case e4fieldName: return "Unknown field name";
    case e4fieldType: return "Unknown field type";
    case e4memoCorrupt: return "The memo file is damaged";
    case e4info: return "Unexpected information";
    case e4parm: return "Unexpected parameter";
    case e4tagName: return "Unknown tag name";
    case e4unique: return "A unique key is duplicated";
    case e4index: return "The index file is damaged";
    case e4expr: return "Invalid expression";
    default: return "Database engine error";
    }
}

void DefaultMessage(int, const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
}

void DefaultExit(int)
{
    std::exit(1);
}

} // namespace

CODE4::CODE4()
{
    code4initLow(this);
}

CODE4::~CODE4()
{
    code4close(this);
}

int code4initLow(CODE4* c4, const char*, long, long, int)
{
    c4->errorCode = 0;
    c4->errOpen = 1;
    c4->errorText.clear();
    // Handlers already set survive a repeated call; only empty ones get the defaults.
    if (!c4->messageHandler)
        c4->messageHandler = DefaultMessage;
    if (!c4->exitHandler)
        c4->exitHandler = DefaultExit;
    return 0;
}

int code4close(CODE4* c4)
{
    int rc = 0;
    // d4close erases the table from this list even when its flush fails, so the loop ends and the
    // remaining tables are still closed.
    while (!c4->tables.empty()) {
        if (d4close(c4->tables.back().get()) < 0)
            rc = -1;
    }
    return rc;
}

int code4initUndo(CODE4* c4)
{
    // Closing comes first because its flushes may report errors; after the reset, only rc tells of
    // them.
    const int rc = code4close(c4);
    c4->errorCode = 0;
    c4->errorText.clear();
    return rc;
}

int error4(CODE4* c4, int code, const std::string& detail)
{
    c4->errorCode = code;
    c4->errorText = std::string(Describe(code)) + (detail.empty() ? "" : "\n" + detail);
    if (c4->messageHandler)
        c4->messageHandler(code, c4->errorText);
    return code;
}

int error4code(CODE4* c4)
{
    return c4->errorCode;
}

int error4set(CODE4* c4, int code)
{
    int old = c4->errorCode;
    c4->errorCode = code;
    // A nonzero code leaves the earlier text in place.
    if (code == 0)
        c4->errorText.clear();
    return old;
}

int error4default(CODE4* c4, int code, const std::string& detail)
{
    return error4(c4, code, detail);
}

void error4exitTest(CODE4* c4)
{
    // Zero and positive codes never reach the exit handler.
    if (c4->errorCode < 0 && c4->exitHandler)
        c4->exitHandler(c4->errorCode);
}
