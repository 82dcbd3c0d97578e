// Reaching outside the program: memo files in the technician's editor, files and the sibling
// programs through the desktop, help pages, the clipboard, and the delete question.
#include "CDeskWindowHelpers.h"

#include "Cp1252.h"
#include "DeskPaths.h"
#include "FixedText.h"
#include "LaunchFile.h"
#include "Launcher.h"
#include "LinkageVariables.h"
#include "MemoFiles.h"
#include "MessageBox.h"
#include "TechProfile.h"
#include "TextEditor.h"
#include "UiHost.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>

namespace {

using qv::os::FromCp1252;
using qv::os::ToCp1252;

// One sibling program and how to start it; the row's place in the table is its number.
struct ProgramEntry
{
    const char* file;
    const char* workingFolder; // under the data directory; null: none
    bool wholeArgument; // the argument is one, however many words it has
};

// Kinds count from 1: 1 is the first row, 4 is qvcomposer, 9 the last, and a kind outside 1 to 9
// gives null. Inserting a row in the middle would renumber those after it, and a longer table
// needs the upper bound raised.
const ProgramEntry* ProgramOf(int kind)
{
    static const ProgramEntry programs[] = {
        {"qvoverseer", "", false},      {"qvdigest", "REPORTS", false},
        {"qvgraphs", "REPORTS", false}, {"qvcomposer", "REPORTS", true},
        {"qvtraining", "", false},      {"qvbilling", "REPORTS", false},
        {"qvscheduler", "", false},     {"QVPathSettings", nullptr, true},
        {"qvlibrary", "", false},
    };
    return kind >= 1 && kind <= 9 ? &programs[kind - 1] : nullptr;
}

} // namespace

// Narrow strings here hold code page 1252 text, so they are converted before they reach the Qt
// side.
int LaunchFile(std::string_view file, std::string_view parameters, std::string_view workingFolder)
{
    return qv::ui::LaunchFile(FromCp1252(file), FromCp1252(parameters), FromCp1252(workingFolder));
}

int LaunchLinkage(std::string_view program, std::string_view parameters,
                  const CTicketRecord* ticket, const CUserRecord* user,
                  const CLocationRecord* location, const CEquipmentRecord* equipment,
                  const CTechnicianRecord* technician, const CVendorRecord* vendor)
{
    // Split before filling in: a value with blanks or quotes stays inside its argument.
    QStringList arguments = qv::os::SplitParameters(FromCp1252(parameters));
    // The expansion works on code page 1252 text, so each argument is converted there and back.
    // The number of arguments was settled by the split and does not change here.
    for (QString& argument : arguments)
        argument = FromCp1252(ExpandLinkageVariables(ToCp1252(argument), ticket, user, location,
                                                     equipment, technician, vendor));
    return qv::ui::LaunchFileWithArguments(FromCp1252(program), arguments);
}

// Makes sure the memo file exists, then starts an editor on it without waiting for a result. An
// empty path means there is no memo to edit, and nothing happens or is reported.
void CDeskWindowHelpers::EditMemo(int kind, std::string_view key)
{
    const std::string path = MemoFilePath(kind, key);
    if (path.empty())
        return;
    QFile memo(QString::fromStdString(path));
    // Opening for reading and writing creates the empty file, so the editor is given one that
    // exists. It is closed again before the editor starts.
    if (!memo.exists()) {
        // The folder is not created: a data directory without MEMOS keeps no memos.
        if (!memo.open(QIODevice::ReadWrite)) {
            AfxMessageBox(QStringLiteral("Unable to create memo file."));
            return;
        }
        memo.close();
    }
    // The technician's word processor, else the text editor.
    const std::string chosen
        = g_pTechProfile ? ProfileMemoEditor(FixedText(g_pTechProfile->szWordProcessor)) : "";
    // This also covers the case of no loaded profile.
    if (chosen.empty()) {
        OpenInTextEditor(path, FromCp1252(MakeMemoFileName(kind, key)), FromCp1252(MemoFolder()));
        return;
    }
    // The editor gets the bare file name and finds it through the working folder, not through a
    // full path.
    qv::ui::LaunchFileWithArguments(FromCp1252(chosen), {FromCp1252(MakeMemoFileName(kind, key))},
                                    FromCp1252(MemoFolder()));
}

// Starts the configured text editor, or hands the host path to the desktop when none is
// configured. The host path is used only in that second case; the editor itself receives
// `argument` together with the working folder.
int OpenInTextEditor(const std::string& hostPath, const QString& argument,
                     const QString& workingFolder)
{
    QStringList command = qv::os::TextEditorCommand();
    if (command.isEmpty())
        return qv::ui::LaunchFile(QString::fromStdString(hostPath));
    const QString program = command.takeFirst();
    // The command's own switches stay ahead of the file: the command "ed -w" with "a.txt" runs
    // "ed" with "-w" and "a.txt".
    command << argument;
    return qv::ui::LaunchFileWithArguments(program, command, workingFolder);
}

// Returns 0 only when the deletion failed. Declining the question also returns 1, so 1 does not
// prove that the file is gone.
int CDeskWindowHelpers::DeleteMemo(int kind, std::string_view key)
{
    if (AfxMessageBox(QStringLiteral("Are you sure you want to delete this memo?"),
                      MB_YESNO | MB_ICONQUESTION)
        != IDYES)
        return 1;
    const std::string path = MemoFilePath(kind, key);
    // QFile::remove also fails for a file that does not exist, so a missing memo brings up the
    // message too.
    if (path.empty() || !QFile::remove(QString::fromStdString(path))) {
        AfxMessageBox(QStringLiteral("Unable to delete memo file"));
        return 0;
    }
    return 1;
}

// Returns 0 for an unknown kind, else the launch result. The argument "big list" reaches kind 4 as
// one argument and kind 2 as two.
int CDeskWindowHelpers::LaunchProgram(int kind, std::string_view argument)
{
    const ProgramEntry* entry = ProgramOf(kind);
    if (!entry)
        return 0;
    std::string program = entry->file;
    PrefixProgramFolder(program);
    std::string folder;
    if (entry->workingFolder) {
        folder = entry->workingFolder;
        PrefixDataFolder(folder);
    }
    // No shell reads the argument list, so a whole argument needs no quotes around it.
    const QStringList arguments = entry->wholeArgument
        ? QStringList {FromCp1252(argument)}
        : qv::os::SplitParameters(FromCp1252(argument));
    return qv::ui::LaunchFileWithArguments(FromCp1252(program), arguments, FromCp1252(folder));
}

// The name takes precedence, then thisRecord, then theseRecords; each flag counts only when it is
// exactly 1. The result is 1 for Yes and 0 for another answer.
int CDeskWindowHelpers::ConfirmDelete(std::string_view name, int thisRecord, int theseRecords)
{
    QString question;
    if (!name.empty())
        question = QStringLiteral("Are you sure you want to delete %1?").arg(FromCp1252(name));
    else if (thisRecord == 1)
        question = QStringLiteral("Are you sure you want to delete this record?");
    else if (theseRecords == 1)
        question = QStringLiteral("Are you sure you want to delete these records?");
    else
        question = QStringLiteral("Are you sure you want to delete this?");
    return AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES ? 1 : 0;
}

int g_nHelpDebug = 0;

// The context id counts only with kHelpContext; contents, index and search open the same page with
// 0.
void ShowHelpTopic(QWidget* /*window*/, int command, int contextId)
{
    const QString page = FromCp1252(HostDataPath("help\\Quorvane_Version_8.htm"));
    const int code = qv::os::OpenHelpPage(page, command == kHelpContext ? contextId : 0);
    // Codes up to 32 mean failure, the convention of ShellExecute.
    if (code <= 32)
        AfxMessageBox(qv::os::LaunchFailureText(page, code));
}

// Returns false for an id that is not one of the help menu's, so the caller can try its next
// handler, as CTextEditorDlg::OnCommand does.
bool RunHelpMenuCommand(QWidget* window, int id)
{
    switch (id) {
    case 10143:
        ShowHelpTopic(window, kHelpContents, 0);
        return true;
    case 10144:
        ShowHelpTopic(window, kHelpIndex, 0);
        return true;
    case 10145:
        ShowHelpTopic(window, kHelpSearch, 0);
        return true;
    default:
        return false;
    }
}

void OpenExternalHelpFile()
{
    const QString file = qv::ui::AskOpenFileName(nullptr, QString(), QString(),
                                                 QStringLiteral("Help Files (*.hlp;*.chm)|*.hlp; "
                                                                "*.chm|"));
    // Cancelling the file dialog gives an empty name, and nothing is launched.
    if (!file.isEmpty())
        qv::ui::LaunchFile(file);
}

int CopyTextToClipboard(std::string_view text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return 0;
    clipboard->setText(FromCp1252(text));
    return 1;
}

// Reads the present text, joins the new one to it without a separator and sets the whole again:
// "ab" then "cd" gives "abcd". Content that has no text counts as empty and is replaced.
int AppendTextToClipboard(std::string_view text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return 0;
    // The old text must be copied before setText, which replaces the clipboard's data.
    const QMimeData* data = clipboard->mimeData();
    const QString old = data && data->hasText() ? data->text() : QString();
    clipboard->setText(old + FromCp1252(text));
    return 1;
}
