// qvtool: the developer's and administrator's command line for headless jobs on a data directory.
#include "Commands.h"
#include "DataMessages.h"
#include "DeskPaths.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Commands return this result straight to main, so wrong arguments end the process with 2, while a
// job that failed gives 1. The text starts at the subcommand's name, as in "lock DIR ID".
int Usage(const char* text)
{
    std::fprintf(stderr, "usage: qvtool %s\n", text);
    return 2;
}

namespace {

// One row of the subcommand table. run gets the arguments after the subcommand's name, and what it
// returns becomes the exit status.
struct Command
{
    const char* name;
    const char* usage;
    const char* summary;
    int (*run)(const Args& args);
};

// Declared ahead because the table holds its address while its body walks the table.
int Help(const Args& args);

// Help lists the rows in this order, and a lookup takes the first row whose name matches. The
// usage text here is separate from the one a command passes to Usage(), so a change to a command's
// arguments has to be made in both places.
const Command kCommands[] = {
    {"help", "[SUBCOMMAND]", "list the subcommands, or give the usage of one", Help},
    {"dump", "TABLE", "print a table's structure and records", DumpTable},
    {"create-data", "DIR", "create a data directory: every table, empty, and the settings block",
     CreateData},
    {"demo-data", "DIR", "create a data directory with demo technicians, users and tickets",
     DemoData},
    {"structure", "DIR", "write the structure report DIR/DBSumm.txt", Structure},
    {"resync", "DIR", "rebuild CBSYNC.DBF (counters, counts, users.fle) from the data files",
     SyncResync},
    {"next-number", "DIR ticket|user|trans", "draw and print the next number", SyncNextNumber},
    {"online", "DIR", "list the technicians marked on line", SyncOnline},
    {"lock", "DIR ID", "lock the data files for all technicians in the name of ID", SyncLock},
    {"unlock", "DIR", "let the technicians use the data files again", SyncUnlock},
    {"rebuild-tree", "DIR", "rebuild TREEFILE.KBT and CBKB from the tickets", RebuildTreeCommand},
    {"extract-log", "DIR [--clear]", "write DIR/LOG.TXT from the change log", ExtractLogCommand},
    {"export", "DIR SET FIELD... FILE [--fixed] [--no-names]",
     "write the fields of a set (TICK USER LOC TECH EQUP VEND CMPNT) to an exchange file",
     ExchangeExport},
    {"import", "DIR FILE [--validate|--commit] [--set SET]",
     "check an exchange file against the tables and, with --commit, write it", ExchangeImport},
    {"backup", "DIR", "copy the data files into the oldest of the slots QVBACKUP\\A to E",
     BackupCommand},
    {"rebuild", "DIR", "back up, then rebuild every table without its deleted records",
     RebuildCommand},
    {"archive", "DIR first-open|all-closed|to-date YYYYMMDD",
     "move closed tickets into the archive table", ArchiveCommand},
    {"purge", "DIR users|locations|both",
     "delete users and locations nothing refers to, then rebuild", PurgeCommand},
    {"balances", "DIR", "put the billing transactions aside as MMYYTRAN and open each location",
     BalancesCommand},
    {"phonetic", "WORD...", "print each word's phonetic keys: word, primary, alternate",
     PhoneticKeys},
    {"audit", "FILE...", "print the sections of audit files as the audit viewer shows them",
     AuditFiles},
    {"tes-resave", "IN OUT", "load an e-mail template and save it as the template editor does",
     TesResave},
    {"mail-merge", "DIR TICKETNR TEMPLATE [--tech ID] [--strict]",
     "print the e-mail a ticket gets from REPORTS\\TEMPLATE, sent by technician ID", MailMerge},
    {"report", "management|actiondue|category|tickets DIR FROM TO OUT.pdf [--tech ID]",
     "write a coded report of the period FROM-TO (YYYYMMDD) to a PDF file", ReportCommand},
};

// The match is exact and case counts. The pointer leads into the static table, so it stays valid
// for the whole run; null means no such subcommand.
const Command* FindCommand(const std::string& name)
{
    for (const auto& c : kCommands)
        if (name == c.name)
            return &c;
    return nullptr;
}

bool IsHelpSwitch(const char* arg)
{
    return !std::strcmp(arg, "--help") || !std::strcmp(arg, "-h");
}

// Help that was asked for goes to stdout and counts as success, unlike Usage(), which writes to
// stderr and returns 2.
int CommandHelp(const Command& c)
{
    std::printf("usage: qvtool %s%s%s\n\n%s\n", c.name, *c.usage ? " " : "", c.usage, c.summary);
    return 0;
}

// "help" lists the subcommands; "help SUBCOMMAND" gives that one's usage.
int Help(const Args& args)
{
    // Only the first argument is looked up; further ones are ignored.
    if (!args.empty()) {
        if (const Command* c = FindCommand(args[0]))
            return CommandHelp(*c);
        std::fprintf(stderr, "qvtool: unknown subcommand '%s' (see qvtool --help)\n",
                     args[0].c_str());
        return 2;
    }
    std::printf("usage: qvtool SUBCOMMAND [ARGS...]\n\nsubcommands:\n");
    for (const auto& c : kCommands) {
        // Name and usage are joined first so that the padding covers both: "lock DIR ID" has 11
        // characters and gets 23 blanks. A head longer than 34 is not cut but pushes its summary
        // to the right.
        std::string head = std::string(c.name) + (*c.usage ? " " : "") + c.usage;
        std::printf("  %-34s %s\n", head.c_str(), c.summary);
    }
    return 0;
}

} // namespace

bool SetDataFolders(const std::string& dir)
{
    // The terminating null needs one byte, so a name as long as the buffer is already too long.
    // Refusing it here, before either folder is set, keeps snprintf from silently cutting the path
    // to that of another folder.
    if (dir.size() >= sizeof g_szDataDir) {
        std::fprintf(stderr, "qvtool: the folder name is longer than %zu characters\n",
                     sizeof g_szDataDir - 1);
        return false;
    }
    std::snprintf(g_szDataDir, sizeof g_szDataDir, "%s", dir.c_str());
    std::snprintf(g_szTableDir, sizeof g_szTableDir, "%s", dir.c_str());
    return true;
}

// Call this before OpenDataDirectory, as the commands do, so that messages raised while the
// directory is opened and recovered reach the console too.
void UseConsoleMessages()
{
    qv::data::SetMessageHandler([](const std::string& text, const std::string& caption,
                                   unsigned type) {
        // Only a type exactly equal to kBoxInformation goes to stdout; anything else goes to
        // stderr, which keeps warnings out of redirected output.
        std::FILE* out = type == qv::data::kBoxInformation ? stdout : stderr;
        std::fprintf(out, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", text.c_str());
        // Every message gets the answer 1 at once, with no wait for input.
        return 1;
    });
}

int main(int argc, char** argv)
{
    // The count is tested first because argv[1] is null when no argument was given. A bare
    // "qvtool" prints the list and returns 0.
    if (argc < 2 || IsHelpSwitch(argv[1]))
        return Help({});
    // The switches are looked for before the command runs, so "purge DIR both --help" prints the
    // usage and leaves the data alone.
    if (const Command* c = FindCommand(argv[1])) {
        // A subcommand never takes "--help" for one of its arguments.
        for (int i = 2; i < argc; ++i)
            if (IsHelpSwitch(argv[i]) && c->run != Help)
                return CommandHelp(*c);
        // Program and subcommand names are dropped: "qvtool lock DIR ID" passes DIR and ID. With
        // argc 2 the range is empty, and the command gets no arguments.
        return c->run(Args(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "qvtool: unknown subcommand '%s' (see qvtool --help)\n", argv[1]);
    return 2;
}
