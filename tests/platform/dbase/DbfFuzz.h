// Opens a table made of the given DBF, DBT and MDX bytes and reads everything in it, in record
// order and through every tag.
#pragma once

#include <filesystem>
#include <string>

void DbfFuzzOneInput(const std::string& dbf, const std::string& dbt, const std::string& mdx,
                     const std::filesystem::path& dir);
