// View files VIEWS\<prefix><three digits>.VEW of the data directory, as far as the data layer
// needs them: their names, and the two operations of the views that the profile store calls.
// The views own the file format and install those operations at start; the data layer does not
// link the views.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The host path of VIEWS\<fileName> in the data directory; empty, after the refusal, when the
// name is not a bare file name (CheckStoredFileName).
std::string ViewFilePath(std::string_view fileName);
// Prefix and number of a view file name "<prefix><three digits>.VEW" (prefix of 1 to 4
// characters); false for any other name.
bool SplitViewFileName(std::string_view fileName, std::string& prefix, int& number);
// The view files of a prefix: exactly the prefix followed by three digits, so technician AB's
// files never include those of technician ABC. Names as found, sorted ignoring case; none for a
// prefix that is not a bare name.
std::vector<std::string> FindViewFiles(std::string_view prefix);

struct ViewFileServices
{
    // Name (31 bytes), description (71) and number of VIEWS\<fileName>; 1, or 0 after the
    // views' message.
    int (*ReadViewHeader)(const char* fileName, char* name, char* description, int* viewNumber)
        = nullptr;
    // Writes the standard view files 900 to 906 of a technician prefix; 1 when all are written.
    int (*RebuildStandardViews)(const char* prefix) = nullptr;
};

// Installs the views' operations and returns those it replaces.
ViewFileServices SetViewFileServices(ViewFileServices services);
// The installed operations; without them no header is read (0) and no file is written (0).
int ReadViewHeader(const std::string& fileName, char (&name)[31], char (&description)[71],
                   int& viewNumber);
int RebuildStandardViews(const std::string& prefix);
