// What every program does as it opens a data directory, before it opens a table there: it
// finishes or rolls back a swap of table files that a job left half-done when it died, and clears
// the lock of the data files that a job which has ended still holds in the counter table.
#pragma once

#include <string>

// The data directory as stored (backslashes allowed); the counter table object's folder must be
// set to it. Tells the user what was done through the data layer's messages. False, after a
// message, when an interrupted swap could be neither finished nor rolled back.
bool RecoverDataDirectory(const std::string& dataDir);
