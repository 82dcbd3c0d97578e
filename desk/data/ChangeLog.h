// QVCHGLOG.ENC, the change log of a data directory: ticket saves append one record per change
// line while Keep Log of Changes is on, and the supervisor turns it back into text.
//
// Record: N (unsigned 16-bit little-endian), then N bytes: the key character (the last
// character of the ticket number, stored plain), the line with every character but its last
// scrambled by a step that depends on its position and the key character, and the line's last
// character plain. The scrambling only keeps the file from being read or edited as plain text;
// it is no protection of the contents.
#pragma once

#include <string>
#include <string_view>

// Appends one line under the key; 1 when written, 0 for an empty line or key or when the file
// cannot be opened, created or written (with a message for the last three).
int AppendChangeLog(const std::string& line, const std::string& key);

namespace qv::data {

// The host path of QVCHGLOG.ENC in the data directory (found whatever its case).
std::string ChangeLogPath();

// Scrambles positions 1 to N - 2 of a record's text in place (position 0 is the key
// character), and its exact inverse.
void ScrambleChangeLogText(std::string& text);
void UnscrambleChangeLogText(std::string& text);

// Opens the change log for reading and writing, creating it when missing, and holds a lock on
// the whole file: `exclusive` for writers, shared for readers. Several programs use the file
// at once, so a busy file is tried again for a few seconds before giving up. The descriptor
// (closing it ends the lock), or -1.
int OpenChangeLogLocked(const std::string& path, bool exclusive);

} // namespace qv::data
