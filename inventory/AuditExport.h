// The export of audits: one line of chosen values per user into a text file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

inline constexpr char kExportNoUsersText[] = "Please select one or more users.";
inline constexpr char kExportOpenErrorText[] = "Error open file";

// The audit file of a user number in the audit folder: the number (at most 9 characters) and
// ".aci", found whatever its case. Empty when the number could lead out of the folder.
std::filesystem::path AuditFilePath(const std::filesystem::path& auditFolder,
                                    const std::string& userNumber);

// One export line of an audit file's values: the user name, then, for each section present,
// the operating system name and build, the physical memory total and available, the total
// size and free bytes of the second drive, the host name and IP address; every value quoted
// (a quote inside doubled) and followed by a comma but the IP address; CR LF at the end.
std::string AuditExportLine(const std::string& fileBytes);

// Writes the export file `target` (emptied first) with a line per user number, in order, each
// read from `auditFolder`: the folder whose audit files the viewer lists, not the results folder
// of the configuration, which names a folder of the users' PCs. 1 when every line was written;
// otherwise 0 with the message to show in `message`: no users, an audit file that cannot be
// read (the lines before it stay), or the export file that cannot be written.
int ExportAuditFiles(const std::vector<std::string>& userNumbers,
                     const std::filesystem::path& auditFolder, const std::filesystem::path& target,
                     std::string& message);
