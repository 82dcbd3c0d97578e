// Memo files: free text kept per ticket, user, location and technician in the folder MEMOS of
// the data directory, named after the record's key.
#pragma once

#include <string>
#include <string_view>

enum MemoKind { kMemoTicket = 1, kMemoUser = 2, kMemoLocation = 3, kMemoTechnician = 4 };

// The key's letters and digits, cut to eight characters, with the kind's extension (".TCK",
// ".USR", ".LOC", ".TEC"); empty for an empty key or an unknown kind.
std::string MakeMemoFileName(int kind, std::string_view key);

// The host path of MEMOS in the data directory, the folder of the memo files.
std::string MemoFolder();
// The host path of a record's memo file; empty when there is no name for it.
std::string MemoFilePath(int kind, std::string_view key);

// The memo editor the technician set in the profile (its stored text), without "%" characters;
// empty when none is set. The old default "notepad" ("notepad.exe", any case) counts as none:
// there is no such program here, and the user's own editor serves instead.
std::string ProfileMemoEditor(std::string_view stored);
