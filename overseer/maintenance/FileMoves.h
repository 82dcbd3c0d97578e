// Moving the files of whole tables as one step: either every file reaches its new name or every
// file is back where it was, so a data directory never holds one table's files from two states.
#pragma once

#include "TableSwap.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// One file to move: from, to.
using FileMove = std::pair<std::filesystem::path, std::filesystem::path>;

// Moves each file to its new name. With replace, a file already at a new name is set aside
// until every move is done and then removed; without it, an existing file at any new name
// refuses the whole move. On a failure every file moved or set aside so far is put back and
// `failed` names the file that could not be moved. True when all moved.
bool MoveFilesTogether(const std::vector<FileMove>& moves, bool replace, std::string& failed);

// The file `name` of `folder` as it is on disk, whatever its case; folder/name when there is
// none yet.
std::filesystem::path FileInFolder(const std::filesystem::path& folder, const std::string& name);
