// Copies records between two open tables field by field by name: fields of the same name and
// width byte for byte, memo texts whole whatever their length, fields the source lacks left
// blank. The rebuild copies this way into freshly created tables (also from an older ticket
// layout) and the archive moves tickets into the archive table.
#pragma once

#include "d4all.h"

#include <vector>

class RecordCopy
{
public:
    RecordCopy(DATA4* from, DATA4* to);

    // Appends the current record of the source to the target; the engine's append result
    // (0 when appended).
    int AppendCurrent();
    // True when the target's current record holds what copying the source's current record
    // would write: every field alike, memo texts whole.
    bool SameAsCurrent() const;

private:
    struct FieldPair
    {
        FIELD4* from;
        FIELD4* to;
        bool memo;
    };
    DATA4* m_pTo;
    std::vector<FieldPair> m_Fields;
};
