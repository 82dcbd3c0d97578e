// Opening a file, URL or program for the user, with the program's one failure message.
#pragma once

#include <QString>
#include <QStringList>

namespace qv::ui {

// 1 when started; otherwise shows "Unable to Launch File - <file>\n\nReason: ..." and gives 0.
int LaunchFile(const QString& file, const QString& parameters = {},
               const QString& workingFolder = {});
// The same with the arguments given one by one, so that no text of them is split or quoted.
int LaunchFileWithArguments(const QString& file, const QStringList& arguments,
                            const QString& workingFolder = {});

} // namespace qv::ui
