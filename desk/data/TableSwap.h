// Putting new files of whole tables in place of the old ones as one step that survives a crash.
// Before the first rename a journal, QVSWAP.JNL in the data directory, names every file of the
// set; the next program that opens the directory finds it and either finishes the swap (when
// every new file is there, whole) or puts every old file back. A table's .DBF, .DBT and .MDX
// therefore never come from two generations, and no crash leaves a table half-replaced.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Every forward rename of a swap (and of the other whole-file moves of maintenance) goes through
// this hook when one is set; tests make a chosen rename fail with it. True when renamed.
using RenameHook
    = std::function<bool(const std::filesystem::path& from, const std::filesystem::path& to)>;
void SetRenameHook(RenameHook hook);
// Renames through the hook; true when the file was renamed.
bool HookedRename(const std::filesystem::path& from, const std::filesystem::path& to);

// One file of a swap, each path relative to the data directory.
struct SwapFile
{
    std::string strNew; // the new file, complete
    std::string strTarget; // the file it takes the place of; it need not exist
    std::string strKeep; // where the replaced file goes once the swap is done; empty: removed
};

// Puts every new file in the place of its target, the targets going to their keep places at the
// end. `job` names the work in the messages of a later recovery ("rebuild"). True when done;
// false with every file as it was and `failed` naming the file that could not be moved.
bool SwapTableFiles(const std::filesystem::path& dataDir, const std::string& job,
                    const std::vector<SwapFile>& files, std::string& failed);

enum class SwapRecovery {
    None, // no interrupted swap
    Busy, // a swap is running in another program
    Finished, // every new file was there: the swap was completed
    RolledBack, // a new file was missing or cut short: every old file was put back
    Failed, // a file could not be moved; the journal stays for the next attempt
};

struct SwapRecoveryResult
{
    SwapRecovery state = SwapRecovery::None;
    std::string strJob; // the interrupted work, as the journal names it
    std::string strFailed; // the file a failed recovery could not move
};

// Finishes or rolls back a swap that a crashed program left in the data directory.
SwapRecoveryResult RecoverTableSwap(const std::filesystem::path& dataDir);
