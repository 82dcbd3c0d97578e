// The subcommands of qvtool; each takes its arguments and returns the exit code.
#pragma once

#include <string>
#include <vector>

using Args = std::vector<std::string>;

int DumpTable(const Args& args);
