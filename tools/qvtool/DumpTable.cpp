#include "Commands.h"
#include "d4all.h"

#include <cstdio>

// qvtool dump TABLE: the structure, then one line per record (deleted ones marked '*'); memo
// fields show their length, since they may hold binary data.
int DumpTable(const Args& args)
{
    if (args.size() != 1)
        return Usage("dump TABLE");
    CODE4 c4;
    DATA4* d4 = d4open(&c4, args[0].c_str());
    if (!d4)
        return 1;
    const int fields = d4numFields(d4);
    std::printf("%s: %ld records of %d bytes\n", d4alias(d4), d4recCountDo2(d4), d4recWidthLow(d4));
    for (int j = 1; j <= fields; ++j) {
        FIELD4* f = d4fieldJ(d4, j);
        std::printf("  %-10s %c %3d %2d\n", f4name(f), f4type(f), f4len(f), f4decimals(f));
    }
    for (int rc = d4top(d4); rc == 0; rc = d4skip(d4, 1)) {
        std::printf("%ld%s", d4recNoLow(d4), d4deleted(d4) ? "*" : "");
        for (int j = 1; j <= fields; ++j) {
            FIELD4* f = d4fieldJ(d4, j);
            if (f4type(f) == 'M')
                std::printf("|<%u bytes>", f4memoLen(f));
            else
                std::printf("|%s", f4str(f));
        }
        std::printf("\n");
    }
    return c4.errorCode < 0 ? 1 : 0;
}
