// Opens a table made of the given DBF and DBT bytes and reads everything in it.
#pragma once

#include <filesystem>
#include <string>

void DbfFuzzOneInput(const std::string& dbf, const std::string& dbt, const std::filesystem::path& dir);
