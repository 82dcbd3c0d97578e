// A new data directory, ready for every program: its folders, every record table (empty), an
// empty solution-tree file and the settings block of a new directory.
#pragma once

#include <string>
#include <vector>

// The folders the programs read and write inside a data directory.
const std::vector<std::string>& DataDirectoryFolders();

// Creates the data directory `dir` (and its parents) with everything above, then points the
// data folders at it. A folder that holds tables already is left alone, and a settings block or
// tree file already there is kept, so no data is ever replaced. False, with the reason in
// `error`, when something could not be made.
bool CreateDataDirectory(const std::string& dir, std::string& error);
