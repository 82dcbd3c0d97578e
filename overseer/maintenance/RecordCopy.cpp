/*
 * Pairs the fields of two open tables by name once, then reuses the pairs for every record copied
 * or compared. The pairs point into both tables, so these must stay open as long as the object is
 * used, and the caller positions the records before each call.
 */
#include "RecordCopy.h"

#include <string>
#include <string_view>

RecordCopy::RecordCopy(DATA4* from, DATA4* to) : m_pTo(to)
{
    const int count = d4numFields(to);
    for (int j = 1; j <= count; ++j) {
        FIELD4* target = d4fieldJ(to, j);
        for (int i = 1; i <= d4numFields(from); ++i) {
            FIELD4* source = d4fieldJ(from, i);
            if (std::string_view(f4name(source)) == f4name(target)) {
                m_Fields.push_back({source, target, f4type(source) == 'M'});
                break;
            }
        }
    }
}

int RecordCopy::AppendCurrent()
{
    if (int rc = d4appendStart(m_pTo, 0); rc != 0)
        return rc;
    // A target field without a partner in the source is not assigned below, so blanking first
    // keeps stale buffer contents out of it.
    d4blank(m_pTo);
    for (const FieldPair& f : m_Fields) {
        const std::string_view bytes = f.memo
            ? f4memoView(f.from)
            : std::string_view(f4ptr(f.from), static_cast<size_t>(f4len(f.from)));
        f4assignN(f.to, bytes.data(), static_cast<unsigned>(bytes.size()));
    }
    return d4append(m_pTo);
}

bool RecordCopy::SameAsCurrent() const
{
    const auto trimmed = [](std::string_view text) {
        while (!text.empty() && text.back() == ' ')
            text.remove_suffix(1);
        return text;
    };
    for (const FieldPair& f : m_Fields) {
        if (f.memo) {
            const std::string from(f4memoView(f.from));
            if (from != f4memoView(f.to))
                return false;
            continue;
        }
        // Trailing blanks are ignored, so "AB" in a wider field equals "AB" in a narrower one.
        const std::string_view from(f4ptr(f.from), static_cast<size_t>(f4len(f.from)));
        const std::string_view to(f4ptr(f.to), static_cast<size_t>(f4len(f.to)));
        if (trimmed(from) != trimmed(to))
            return false;
    }
    return true;
}
