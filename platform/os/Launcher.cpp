/*
 * Sorts a request to open something into two routes: URLs and documents go to the current shell's
 * OpenUrl(), programs go through StartProgram(), which checks the file and the working folder
 * first. ShellOpen() only splits the parameter text and hands over to ShellOpenArguments(), whose
 * result code LaunchReason() and LaunchFailureText() turn into words. The editor functions stand
 * apart: they work out a command from the environment or the desktop's settings and return it
 * without starting it.
 */
#include "Launcher.h"

#include "Paths.h"
#include "Shell.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <filesystem>

namespace fs = std::filesystem;

namespace qv::os {

namespace {

std::string Utf8(const QString& s)
{
    return s.toUtf8().toStdString();
}

QString FromPath(const fs::path& p)
{
    return QString::fromStdString(p.string());
}

bool LooksLikeUrl(const QString& text)
{
    // A scheme of two or more letters; "C:" is a drive, not a scheme.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(text).hasMatch()
        || text.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
}

int StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    QFileInfo info(program);
    // Folders usually carry the executable bit too, hence the second test.
    if (!info.isExecutable() || info.isDir())
        return SE_ERR_ACCESSDENIED;
    QString folder;
    if (!workingFolder.isEmpty()) {
        // A working folder that was given but does not exist stops the start with a path error; an
        // empty one is passed on as empty.
        auto found = FindExisting(HostPath(Utf8(workingFolder)));
        if (!found)
            return SE_ERR_PNF;
        folder = FromPath(*found);
    }
    if (!CurrentShell().StartProgram(program, arguments, folder))
        return SE_ERR_BADFORMAT;
    return LAUNCH_OK;
}

} // namespace

QStringList SplitParameters(const QString& parameters)
{
    QStringList args;
    QString current;
    bool inArg = false, quoted = false;
    for (QChar c : parameters) {
        if (c == u'"') {
            // A quote only switches grouping and is itself dropped, so a"b c"d becomes the one
            // argument ab cd. Setting inArg here is what makes an empty pair count as an argument.
            quoted = !quoted;
            inArg = true;
        } else if (!quoted && (c == u' ' || c == u'\t')) {
            // inArg is false after the first blank, so a run of blanks adds no empty arguments.
            if (inArg)
                args << current;
            current.clear();
            inArg = false;
        } else {
            current += c;
            inArg = true;
        }
    }
    // Adds the last argument, which no blank ends. An unclosed quote groups up to the end of the
    // text.
    if (inArg)
        args << current;
    return args;
}

int ShellOpen(const QString& file, const QString& parameters, const QString& workingFolder)
{
    return ShellOpenArguments(file, SplitParameters(parameters), workingFolder);
}

int ShellOpenArguments(const QString& file, const QStringList& arguments,
                       const QString& workingFolder)
{
    if (file.isEmpty())
        return SE_ERR_FNF;
    if (LooksLikeUrl(file)) {
        QUrl url = file.startsWith(QLatin1String("www."), Qt::CaseInsensitive)
            ? QUrl(QStringLiteral("http://") + file)
            : QUrl(file);
        return CurrentShell().OpenUrl(url) ? LAUNCH_OK : SE_ERR_NOASSOC;
    }

    fs::path path = HostPath(Utf8(file));
    const bool bare = !path.has_parent_path();
    std::string name = path.filename().string();
    // The length test keeps a file named just ".exe" from becoming a program with an empty name.
    const bool exe = name.size() > 4 && EqualsIgnoreCase(name.substr(name.size() - 4), ".exe");

    // A bare "notes" is looked up as a program, a bare "notes.txt" is a document. A path such as
    // "tools/notes" without an extension is decided further down, once the file is found.
    if (exe || (bare && path.extension().empty())) {
        std::string program = exe ? name.substr(0, name.size() - 4) : name;
        if (bare) {
            // Searches the PATH for the name without ".exe" first, then for the name as given.
            QString found = QStandardPaths::findExecutable(QString::fromStdString(program));
            if (found.isEmpty())
                found = QStandardPaths::findExecutable(QString::fromStdString(name));
            if (found.isEmpty())
                return SE_ERR_FNF;
            return StartProgram(found, arguments, workingFolder);
        }
        // Checked on its own so that a missing folder is reported as a path error and a missing
        // program as a file error.
        if (!FindExisting(path.parent_path()))
            return SE_ERR_PNF;
        // For "tools/Edit.exe" this tries "tools/Edit" first and falls back to "tools/Edit.exe"
        // itself.
        auto found = FindExisting(path.parent_path() / program);
        if (!found)
            found = FindExisting(path);
        if (!found)
            return SE_ERR_FNF;
        return StartProgram(FromPath(*found), arguments, workingFolder);
    }

    auto found = FindExisting(path);
    if (!found)
        return path.has_parent_path() && !FindExisting(path.parent_path()) ? SE_ERR_PNF
                                                                           : SE_ERR_FNF;
    std::error_code ec;
    // An executable file without an extension is started; one without the executable bit, such as
    // a README, opens as a document.
    if (path.extension().empty() && fs::is_regular_file(*found, ec)
        && QFileInfo(FromPath(*found)).isExecutable())
        return StartProgram(FromPath(*found), arguments, workingFolder);
    // The path is made absolute because a relative one depends on this process's current folder,
    // which the opening application need not share.
    return CurrentShell().OpenUrl(QUrl::fromLocalFile(FromPath(fs::absolute(*found))))
        ? LAUNCH_OK
        : SE_ERR_NOASSOC;
}

QStringList UserEditorCommand()
{
    for (const char* variable : {"VISUAL", "EDITOR"}) {
        // A variable that is unset or holds only blanks gives no words, so the next one is tried.
        const QStringList words = QProcess::splitCommand(qEnvironmentVariable(variable));
        if (!words.isEmpty())
            return words;
    }
    return {};
}

namespace {

// The value of `key` in a group of a desktop or mimeapps file; empty when absent.
QString IniValue(const QString& path, const QString& group, const QString& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Each header line switches this on or off, so keys of other groups with the same name
            // are passed over.
            inGroup = line == QLatin1Char('[') + group + QLatin1Char(']');
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Keys must match exactly: a translated key like "Name[de]" does not answer for "Name",
        // nor does a commented "#Exec" for "Exec".
        if (inGroup && equals > 0 && line.left(equals).trimmed() == key)
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

// The command of a desktop entry with its field codes dropped ("%%" is a plain "%").
QStringList DesktopEntryCommand(const QString& desktopId)
{
    const QStringList dataDirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    // The user's own data folder comes first in this list, so an entry there wins over the
    // system's. An entry without a usable command does not end the search.
    for (const QString& dir : dataDirs) {
        const QString path = dir + QStringLiteral("/applications/") + desktopId;
        if (!QFileInfo::exists(path))
            continue;
        QStringList words = QProcess::splitCommand(
            IniValue(path, QStringLiteral("Desktop Entry"), QStringLiteral("Exec")));
        QStringList command;
        for (QString& word : words) {
            // Drops whole words such as %f or %U, so "edit %F" becomes "edit"; the word "%%" is
            // spared here and becomes "%" below.
            if (word.size() == 2 && word[0] == QLatin1Char('%') && word[1] != QLatin1Char('%'))
                continue;
            command << word.replace(QStringLiteral("%%"), QStringLiteral("%"));
        }
        if (!command.isEmpty())
            return command;
    }
    return {};
}

} // namespace

QStringList DesktopTextEditorCommand()
{
    // The order is the precedence: configuration folders before data folders, and within each kind
    // the user's before the system's.
    QStringList lists;
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        lists << dir + QStringLiteral("/mimeapps.list");
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        lists << dir + QStringLiteral("/applications/mimeapps.list");
    for (const QString& list : lists) {
        const QString ids = IniValue(list, QStringLiteral("Default Applications"),
                                     QStringLiteral("text/plain"));
        // The value can name several entries parted by semicolons; those not installed or without
        // a command are skipped.
        for (const QString& id : ids.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList command = DesktopEntryCommand(id.trimmed());
            if (!command.isEmpty())
                return command;
        }
    }
    return {};
}

QStringList TextEditorCommand()
{
    const QStringList own = UserEditorCommand();
    return own.isEmpty() ? DesktopTextEditorCommand() : own;
}

// The launcher itself returns only the file, path, access, format and association errors besides
// LAUNCH_OK. Any code without a case, LAUNCH_OK included, gets the default text.
QString LaunchReason(int code)
{
    switch (code) {
    case SE_ERR_OOM:
        return QStringLiteral("The operating system is out of memory or resources.");
    case SE_ERR_FNF:
        return QStringLiteral("The specified file was not found.");
    case SE_ERR_PNF:
        return QStringLiteral("The specified path was not found.");
    case SE_ERR_ACCESSDENIED:
        return QStringLiteral("The operating system denied access to the specified file.");
    case SE_ERR_NOMEM:
        return QStringLiteral("There was not enough memory to complete the operation.");
    case SE_ERR_BADFORMAT:
        return QString::fromUtf8(
            "The .exe file is invalid (non-Win32\u00ae .exe or error in .exe image).");
    case SE_ERR_SHARE:
        return QStringLiteral("A sharing violation occurred.");
    case SE_ERR_ASSOCINCOMPLETE:
        return QStringLiteral("The file name association is incomplete or invalid.");
    case SE_ERR_DDETIMEOUT:
        return QStringLiteral(
            "The DDE transaction could not be completed because the request timed out.");
    case SE_ERR_DDEFAIL:
        return QStringLiteral("The DDE transaction failed.");
    case SE_ERR_DDEBUSY:
        return QStringLiteral("The DDE transaction could not be completed because other DDE "
                              "transactions were being processed.");
    case SE_ERR_NOASSOC:
        return QStringLiteral(
            "There is no application associated with the given file name extension. This error "
            "will also be returned if you attempt to print a file that is not printable.");
    default:
        return QStringLiteral("Unknown Error Description");
    }
}

QString LaunchFailureText(const QString& file, int code)
{
    const QString shown = LooksLikeUrl(file) ? file : QString::fromStdString(HostPath(Utf8(file)));
    return QStringLiteral("Unable to Launch File - %1\n\nReason: ").arg(shown) + LaunchReason(code);
}

int OpenHelpPage(const QString& page, int contextId)
{
    auto found = FindExisting(HostPath(Utf8(page)));
    if (!found)
        return SE_ERR_FNF;
    QUrl url = QUrl::fromLocalFile(FromPath(fs::absolute(*found)));
    // Context 12 turns the page's URL into one ending in "#12".
    if (contextId != 0)
        url.setFragment(QString::number(contextId));
    return CurrentShell().OpenUrl(url) ? LAUNCH_OK : SE_ERR_NOASSOC;
}

} // namespace qv::os
