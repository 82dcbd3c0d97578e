// Opening files, URLs and programs the way the Windows shell's "open" did, with its result
// codes: documents and URLs go to the desktop, programs are started with an argument list.
// A stored program name "X.exe" means the program X in that folder.
#pragma once

#include <QString>
#include <QStringList>

namespace qv::os {

// Result codes as the shell reported them: above 32 is success.
enum LaunchCode : int {
    SE_ERR_OOM = 0,
    SE_ERR_FNF = 2,
    SE_ERR_PNF = 3,
    SE_ERR_ACCESSDENIED = 5,
    SE_ERR_NOMEM = 8,
    SE_ERR_BADFORMAT = 11,
    SE_ERR_SHARE = 26,
    SE_ERR_ASSOCINCOMPLETE = 27,
    SE_ERR_DDETIMEOUT = 28,
    SE_ERR_DDEFAIL = 29,
    SE_ERR_DDEBUSY = 30,
    SE_ERR_NOASSOC = 31,
    LAUNCH_OK = 42,
};

// Opens `file` (a stored or host path, a URL, or a program) with the parameters split into
// arguments by the Windows command-line rules; `workingFolder` may be empty.
int ShellOpen(const QString& file, const QString& parameters = {},
              const QString& workingFolder = {});
// The same with the program's arguments given one by one; documents and URLs take none.
int ShellOpenArguments(const QString& file, const QStringList& arguments,
                       const QString& workingFolder = {});

// The parameter text split as a Windows program would: blanks separate, double quotes group
// (an empty pair gives an empty argument), backslashes are ordinary characters.
QStringList SplitParameters(const QString& parameters);

// The user's own text editor as a program and its arguments: $VISUAL, else $EDITOR, split into
// words (double quotes group) without a shell, so nothing in it is expanded or run; empty when
// neither is set.
QStringList UserEditorCommand();
// The desktop's default application for plain text (its desktop entry's command without the
// file codes), read from the XDG mimeapps.list files; empty when none is set or found. A file
// opened in it needs no plain-text type of its own, so an empty new file opens too.
QStringList DesktopTextEditorCommand();
// The editor for plain-text files the desk opens: the user's own, else the desktop's.
QStringList TextEditorCommand();

// The reason text of a failed launch.
QString LaunchReason(int code);
// "Unable to Launch File - <file>\n\nReason: <reason>", a stored path shown as its host path.
QString LaunchFailureText(const QString& file, int code);

// Opens a help page at a context (the context id becomes the URL's fragment; 0 opens the page).
int OpenHelpPage(const QString& page, int contextId);

} // namespace qv::os
