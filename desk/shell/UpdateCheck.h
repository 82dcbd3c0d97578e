// Comparing the builds the maker publishes with the running program's and the data
// directory's, over HTTP from the server named in the settings.
#pragma once

#include <string>
#include <string_view>

// The value of `key` in a build file: the text after it up to the next "^" or the end; empty
// when the key is missing.
std::string BuildValue(std::string_view text, std::string_view key);
// "FS_SVR_BUILD:" of currentbuild.txt in the data directory; empty when it cannot be read.
std::string ReadInstalledServerBuild();

// The registry value that names the maker's web server ("https://host" or a host name). The
// program has no server of its own built in.
inline constexpr const char* kUpdateServerValue = "UpdateServer";
inline constexpr long kUpdateTimeoutSeconds = 20;

// The server's base address from the settings, without a trailing slash; empty when unset.
std::string UpdateServer();
