// The counter table's jobs: resync, drawing numbers, who is on line, the supervisor lock.
#include "CBSync.h"
#include "Commands.h"
#include "DirectoryRecovery.h"
#include "EngineContext.h"
#include "Paths.h"

#include <cstdio>
#include <filesystem>

bool UseDataDirectory(const std::string& dir)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        std::fprintf(stderr, "qvtool: %s is not a folder\n", dir.c_str());
        return false;
    }
    if (!SetDataFolders(dir))
        return false;
    UseConsoleMessages();
    return OpenDataDirectory(dir);
}

bool OpenDataDirectory(const std::string& dir)
{
    code4initLow(&g_Code4Sync());
    g_CBSync().SetFolder(dir);
    return RecoverDataDirectory(dir);
}

namespace {

int CannotOpen(const std::string& dir)
{
    std::fprintf(stderr, "qvtool: cannot open or create CBSYNC.DBF in %s\n", dir.c_str());
    return 1;
}

} // namespace

// qvtool resync DIR: rebuilds CBSYNC.DBF from the data files (and writes users.fle). A folder
// without the table gets it built and filled, once.
int SyncResync(const Args& args)
{
    if (args.size() != 1)
        return Usage("resync DIR");
    if (!UseDataDirectory(args[0]))
        return 1;
    CBSync& sync = g_CBSync();
    const bool existed = qv::os::FindExisting(qv::os::HostPath(sync.Path())).has_value();
    int rc;
    if (existed)
        rc = sync.Resync();
    else
        rc = sync.Open();
    if (rc == 1) {
        std::printf("Resynchronization Successful\n");
        return 0;
    }
    if (rc == -1 || !existed)
        return CannotOpen(args[0]);
    std::fprintf(stderr, "qvtool: resync not done\n");
    return 1;
}

// qvtool next-number DIR ticket|user|trans: draws the next number, as a new ticket, user or
// billing transaction does, and prints it.
int SyncNextNumber(const Args& args)
{
    if (args.size() != 2 || (args[1] != "ticket" && args[1] != "user" && args[1] != "trans"))
        return Usage("next-number DIR ticket|user|trans");
    if (!UseDataDirectory(args[0]))
        return 1;
    CBSync& sync = g_CBSync();
    if (!sync.Open())
        return CannotOpen(args[0]);
    if (args[1] == "ticket") {
        const std::string number = sync.NextTicketNumber(1);
        if (number.empty()) {
            std::fprintf(stderr, "qvtool: no ticket number was drawn%s%s\n",
                         sync.ErrorText().empty() ? "" : ": ", sync.ErrorText().c_str());
            return 1;
        }
        std::printf("%s\n", number.c_str());
        return 0;
    }
    const int number = args[1] == "user" ? sync.NextUserNumber(1) : sync.NextTransNumber(1);
    if (number < 0) {
        std::fprintf(stderr, "qvtool: no %s number was drawn (error %d)\n", args[1].c_str(),
                     sync.LastError());
        return 1;
    }
    std::printf(args[1] == "user" ? "%06d\n" : "%d\n", number);
    return 0;
}

// qvtool online DIR: the technicians marked on line, one id a line.
int SyncOnline(const Args& args)
{
    if (args.size() != 1)
        return Usage("online DIR");
    if (!UseDataDirectory(args[0]))
        return 1;
    std::string list;
    const int rc = g_CBSync().GetOnlineList(list, "\n");
    if (rc < 0)
        return CannotOpen(args[0]);
    if (rc == 1)
        std::printf("%s\n", list.c_str());
    return 0;
}

// qvtool lock DIR ID: locks the data files for all technicians in the name of ID.
int SyncLock(const Args& args)
{
    if (args.size() != 2 || args[1].empty())
        return Usage("lock DIR ID");
    if (!UseDataDirectory(args[0]))
        return 1;
    CBSync& sync = g_CBSync();
    if (!sync.Open())
        return CannotOpen(args[0]);
    if (sync.FilesLocked() == 1) {
        std::string locker;
        sync.GetLockerID(locker);
        std::fprintf(stderr, "qvtool: the files are locked already by %s\n", locker.c_str());
        return 1;
    }
    sync.SetLock(1, args[1]);
    std::string locker;
    sync.GetLockerID(locker);
    if (sync.FilesLocked() != 1 || locker != args[1].substr(0, 15)) {
        std::fprintf(stderr, "qvtool: the files could not be locked (error %d)\n",
                     sync.LastError());
        return 1;
    }
    std::printf("The files are Locked by %s\n", locker.c_str());
    return 0;
}

// qvtool unlock DIR: lets the technicians use the data files again.
int SyncUnlock(const Args& args)
{
    if (args.size() != 1)
        return Usage("unlock DIR");
    if (!UseDataDirectory(args[0]))
        return 1;
    CBSync& sync = g_CBSync();
    if (!sync.Open())
        return CannotOpen(args[0]);
    sync.SetLock(0, "");
    if (sync.FilesLocked() != 0) {
        std::fprintf(stderr, "qvtool: the files could not be unlocked (error %d)\n",
                     sync.LastError());
        return 1;
    }
    std::printf("The files are NOT Locked\n");
    return 0;
}
