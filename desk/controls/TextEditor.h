// Plain-text files in the editor the desk uses for memos and print templates.
#pragma once

#include <QString>
#include <string>

// The user's editor, else the desktop's for plain text, else the desktop's program for the file
// itself. The argument names the file for an editor (one argument, whatever it holds); the host
// path is what the desktop opens. 1 when started; otherwise the failure message and 0.
int OpenInTextEditor(const std::string& hostPath, const QString& argument,
                     const QString& workingFolder = {});
