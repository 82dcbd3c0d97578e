// The subcommands of qvtool; each takes its arguments and returns the exit code.
#pragma once

#include <string>
#include <vector>

using Args = std::vector<std::string>;

// Prints a subcommand's usage line; the exit code of a call with wrong arguments.
int Usage(const char* text);

int DumpTable(const Args& args);
int CreateData(const Args& args);
int DemoData(const Args& args);
int Structure(const Args& args);
int SyncResync(const Args& args);
int SyncNextNumber(const Args& args);
int SyncOnline(const Args& args);
int SyncLock(const Args& args);
int SyncUnlock(const Args& args);
int RebuildTreeCommand(const Args& args);
int ExtractLogCommand(const Args& args);
int ExchangeExport(const Args& args);
int ExchangeImport(const Args& args);
int BackupCommand(const Args& args);
int RebuildCommand(const Args& args);
int ArchiveCommand(const Args& args);
int PurgeCommand(const Args& args);
int BalancesCommand(const Args& args);
int PhoneticKeys(const Args& args);
int AuditFiles(const Args& args);
int TesResave(const Args& args);
int MailMerge(const Args& args);
int ReportCommand(const Args& args);

// Points the data directory and the table folder at `dir`; false, after a message, when the
// folder name is too long.
bool SetDataFolders(const std::string& dir);
// Points the data layer and the counter table at DIR with the console's messages; false, after a
// message, when it is not a folder.
bool UseDataDirectory(const std::string& dir);
// Points the counter table at DIR and finishes what a job that died there left half-done, as
// every program does when it opens a data directory; false, after a message, when it cannot.
bool OpenDataDirectory(const std::string& dir);
// Reads the settings block of the data directory; false, after a message, when it cannot.
bool ReadSettings();
// The data layer's messages go to the console: information to standard output, the rest to
// standard error.
void UseConsoleMessages();
