// Finding a record by its key in the selected tag: the engine's seek matches leading
// characters, so the matches are walked until one whose trimmed key field equals the key
// exactly and that carries no deletion mark.
#pragma once

#include "d4all.h"

#include <string>
#include <string_view>

namespace qv::data {

// A field's text (a memo's whole text) with trailing blanks cut, read in place: valid until the
// record moves. Empty for no field.
std::string_view FieldView(FIELD4* field);
inline std::string_view FieldView(DATA4* table, const char* name)
{
    return FieldView(d4field(table, name));
}
// The trimmed text of field n of the current record.
inline std::string TrimmedField(DATA4* table, int n)
{
    return std::string(FieldView(d4fieldJ(table, n)));
}

// Goes to the top, seeks the key and walks its matches; 1 with the table on the record whose
// field keyField equals the key exactly and is not deleted, else 0.
int FindExactKey(DATA4* table, std::string_view key, int keyField);

// The key search on a text: first (next 0) seeks the text and takes the found record only
// when its key field equals the text; next (1) seeks the next match. Deleted records and
// records whose key only begins with the text are passed over. 0 with the table on the
// record, -1 when none. keyOut, when given, receives the key field of the last record the
// seek reached (the text itself when it reached none).
int SeekExactKey(DATA4* table, const std::string& text, int keyField, int next,
                 std::string* keyOut = nullptr);

} // namespace qv::data
