// The one read the profile store makes of a view file: the name, description and number at the
// start of <data directory>\VIEWS\<file name>. The views keep the rest of the format.
#pragma once

#include <cstdint>
#include <string>

// Copies the view's name, description and number into the outputs and gives 1 for a file of the
// current format. A file that cannot be opened shows "Could not open %s" and gives 0; so does a
// file of the old format, which only the views can convert. The outputs stay unchanged on 0.
int ReadViewFileHeader(const std::string& fileName, char (&name)[31], char (&description)[71],
                       int32_t& number);

// Writes the standard view files 900-906 of a technician prefix; installed by the views, which
// own their format. Without one, a technician without view files gets an empty standard folder.
using StandardViewWriter = void (*)(const std::string& prefix);
StandardViewWriter SetStandardViewWriter(StandardViewWriter writer);
void WriteStandardViews(const std::string& prefix);
