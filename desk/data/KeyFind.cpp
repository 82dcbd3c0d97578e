#include "KeyFind.h"

#include <cstdint>
#include <cstring>

#include "EngineContext.h"

namespace qv::data {

std::string_view FieldView(FIELD4* field)
{
    if (!field)
        return {};
    std::string_view text = f4type(field) == 'M'
        ? f4memoView(field)
        : std::string_view(f4ptr(field), static_cast<size_t>(f4len(field)));
    // Wide blank fields (the attachment names) are common: eight blanks are passed at a time.
    constexpr uint64_t kBlanks = 0x2020202020202020ULL;
    while (text.size() >= 8) {
        uint64_t tail;
        std::memcpy(&tail, text.data() + text.size() - 8, 8);
        if (tail != kBlanks)
            break;
        text.remove_suffix(8);
    }
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

int FindExactKey(DATA4* table, std::string_view key, int keyField)
{
    const std::string text(key);
    int found = 0;
    if (d4top(table) == 0) {
        for (int rc = d4seek(table, text.c_str()); rc == 0; rc = d4seekNext(table, text.c_str())) {
            if (!d4deleted(table) && TrimmedField(table, keyField) == text) {
                found = 1;
                break;
            }
        }
    }
    error4exitTest(&g_Code4());
    return found;
}

int SeekExactKey(DATA4* table, const std::string& text, int keyField, int next, std::string* keyOut)
{
    if (keyOut)
        *keyOut = text;
    int rc = next ? d4seekNext(table, text.c_str()) : d4seek(table, text.c_str());
    // A key that only begins with the text is another record's; walking on past it stops at
    // the next exact match, if any.
    while (rc == 0) {
        const std::string key = TrimmedField(table, keyField);
        if (keyOut)
            *keyOut = key;
        if (key == text && !d4deleted(table))
            break;
        rc = d4seekNext(table, text.c_str());
    }
    error4exitTest(&g_Code4());
    return rc == 0 ? 0 : -1;
}

} // namespace qv::data
