/*
 * Reads and writes single fields in the current record of a DATA4. Reads take bytes straight from
 * d4->record, which may point to a buffer other than ownRecord; writes go through Writable, which
 * first brings the record into ownRecord. The assign functions turn values into the fixed-width
 * text of the field, while a memo's value is kept in the FIELD4 and loaded when first asked for.
 */
#include "Data4.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Copies the record on the first write, so a pointer taken from f4ptr before it still refers to
// the old buffer. A record being appended does not get the changed mark.
char* Writable(FIELD4* f4)
{
    DATA4* d4 = f4->data;
    if (d4->record != d4->ownRecord.data()) {
        std::memcpy(d4->ownRecord.data(), d4->record, d4->recLen);
        d4->record = d4->ownRecord.data();
    }
    if (!d4->appending)
        d4->changed = true;
    return d4->ownRecord.data() + f4->offset;
}

// Right-aligns a number's text in the field; too wide a value shows as asterisks.
void PutNumberText(FIELD4* f4, const char* text, size_t len)
{
    char* dst = Writable(f4);
    if (len > static_cast<size_t>(f4->len)) {
        std::memset(dst, '*', f4->len);
        return;
    }
    // With a field length of 6, "12.5" becomes "  12.5".
    std::memset(dst, ' ', f4->len - len);
    std::memcpy(dst + f4->len - len, text, len);
}

} // namespace

const char* f4name(FIELD4* f4) { return f4->name.c_str(); }
int f4type(FIELD4* f4) { return f4->type; }
int f4len(FIELD4* f4) { return f4->len; }
int f4decimals(FIELD4* f4) { return f4->dec; }
const char* f4ptr(FIELD4* f4) { return f4->data->record + f4->offset; }

const char* f4str(FIELD4* f4)
{
    // A field has one such buffer, so the next f4str on it overwrites the text returned before.
    std::memcpy(f4->text.data(), f4->data->record + f4->offset, f4->len);
    return f4->text.c_str();
}

long f4long(FIELD4* f4)
{
    const double value = f4double(f4);
    return static_cast<long>(value);
}

double f4double(FIELD4* f4)
{
    const char* p = f4->data->record + f4->offset;
    char buf[256];
    // The field has no terminator in the record; without the copy strtod could read into the next
    // one.
    std::memcpy(buf, p, f4->len);
    buf[f4->len] = 0;
    if (std::strchr(buf, '*'))
        return 0;
    return std::strtod(buf, nullptr);
}

int f4true(FIELD4* f4)
{
    const char c = f4->data->record[f4->offset];
    return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

std::string_view f4memoView(FIELD4* f4)
{
    if (!f4->IsMemo())
        return std::string_view(f4str(f4), f4->len);
    // Once loaded, the value stays in f4->memo, so later calls skip the file. The returned view
    // holds until that string changes.
    if (!f4->memoLoaded && !dbase::TakeAheadMemo(f4)) {
        DATA4* d4 = f4->data;
        const long block = dbase::MemoBlockIn(d4->record + f4->offset, f4->len);
        d4->memosWanted = true;
        if (int rc = d4->memo.Read(block, f4->memo); rc != 0)
            error4(d4->c4, rc, d4->memo.File().Path() + "\n" + f4->name + " of record " + std::to_string(d4->recNo));
        f4->memoLoaded = true;
    }
    return f4->memo;
}

const char* f4memoStr(FIELD4* f4)
{
    if (!f4->IsMemo())
        return f4str(f4);
    f4memoView(f4);
    return f4->memo.c_str();
}

unsigned f4memoLen(FIELD4* f4)
{
    return static_cast<unsigned>(f4memoView(f4).size());
}

void f4assignN(FIELD4* f4, const char* text, unsigned len)
{
    if (f4->IsMemo()) {
        f4memoAssignN(f4, text, len);
        return;
    }
    if (f4->IsNumeric()) {
        // Outer blanks go first, so that they cannot push a number that fits into asterisks.
        while (len > 0 && *text == ' ')
            ++text, --len;
        while (len > 0 && text[len - 1] == ' ')
            --len;
        PutNumberText(f4, text, len);
        return;
    }
    char* dst = Writable(f4);
    const unsigned n = std::min<unsigned>(len, static_cast<unsigned>(f4->len));
    std::memcpy(dst, text, n);
    std::memset(dst + n, ' ', f4->len - n);
}

void f4assign(FIELD4* f4, const char* text)
{
    f4assignN(f4, text ? text : "", text ? static_cast<unsigned>(std::strlen(text)) : 0);
}

void f4assignLong(FIELD4* f4, long value)
{
    if (!f4->IsNumeric()) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%ld", value);
        f4assign(f4, buf);
        return;
    }
    // Going through the double adds the field's decimals: with two of them, 5 is stored as 5.00.
    f4assignDouble(f4, static_cast<double>(value));
}

void f4assignDouble(FIELD4* f4, double value)
{
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%.*f", f4->dec, value);
    if (!f4->IsNumeric()) {
        f4assign(f4, buf);
        return;
    }
    PutNumberText(f4, buf, static_cast<size_t>(n));
}

void f4blank(FIELD4* f4)
{
    if (f4->IsMemo()) {
        f4memoAssignN(f4, "", 0);
        return;
    }
    std::memset(Writable(f4), ' ', f4->len);
}

int f4memoAssignN(FIELD4* f4, const char* bytes, unsigned len)
{
    if (!f4->IsMemo()) {
        f4assignN(f4, bytes, len);
        return 0;
    }
    // Called for its effects: the record becomes writable and is marked. The text itself stays in
    // memory here, and memoLoaded keeps f4memoView from replacing it with the stored one.
    Writable(f4);
    f4->memo.assign(bytes, len);
    f4->memoLoaded = true;
    f4->memoChanged = true;
    return 0;
}

int f4memoAssign(FIELD4* f4, const char* text)
{
    return f4memoAssignN(f4, text ? text : "", text ? static_cast<unsigned>(std::strlen(text)) : 0);
}
