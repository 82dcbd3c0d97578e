// The solution tree's rebuild from the tickets and the change log's extract.
#include "CBKB.h"
#include "ChangeLogExtract.h"
#include "Commands.h"
#include "RebuildTree.h"

#include <cstdio>

namespace {

// The data directory as every command takes it, and the tree file in it.
bool UseFolder(const std::string& dir)
{
    if (!UseDataDirectory(dir))
        return false;
    SetTreeFilePath();
    return true;
}

} // namespace

// qvtool rebuild-tree DIR: builds TREEFILE.KBT and the knowledge base anew from the tickets'
// classifications; the counts are 0 until the next resync.
int RebuildTreeCommand(const Args& args)
{
    if (args.size() != 1)
        return Usage("rebuild-tree DIR");
    if (!UseFolder(args[0]))
        return 1;
    const RebuildTreeResult result = RebuildTree();
    if (result.nResult != 1) {
        std::fprintf(stderr, "qvtool: the solution tree was not rebuilt: %s failed\n",
                     result.strFailedStep.c_str());
        return 1;
    }
    std::printf("Success\n");
    return 0;
}

// qvtool extract-log DIR [--clear]: writes DIR/LOG.TXT from the change log; with --clear the
// log is emptied in the same hold of the file.
int ExtractLogCommand(const Args& args)
{
    const bool clear = args.size() == 2 && args[1] == "--clear";
    if (args.size() != 1 && !clear)
        return Usage("extract-log DIR [--clear]");
    if (!UseFolder(args[0]))
        return 1;
    return ExtractChangeLog(1, clear ? 1 : 0) == 1 ? 0 : 1;
}
