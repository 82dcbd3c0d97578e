// Opening a file, URL or program for the user, with the program's one failure message.
#pragma once

#include <QString>

namespace qv::ui {

// 1 when started; otherwise shows "Unable to Launch File - <file>\n\nReason: ..." and gives 0.
int LaunchFile(const QString& file, const QString& parameters = {},
               const QString& workingFolder = {});

} // namespace qv::ui
