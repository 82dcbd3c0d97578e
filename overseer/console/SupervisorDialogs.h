// The supervisor's dialogs that live with other parts of the program are reached through these
// entry points: the part that builds a dialog installs its runner, and until it does the command
// says that the dialog is not built yet.
#pragma once

#include <QString>
#include <functional>

class QWidget;

enum class SupervisorDialog {
    LockControl,
    Resync,
    AdmitTech,
    Archive,
    Purge,
    Rebuild,
    RebuildTree,
    DatabaseTable, // the argument is the table 1 to 10
    Import,
    Export,
    Technicians,
    FieldNames,
    SolutionTree,
    ChangeName, // the argument is the kind 1, 2, 4 or 5
    Options, // the argument is the page to open first, -1 for none
    PrintTables,
    PrintFieldLists,
};

// Runs the dialog modally with the argument; its result (IDOK, IDCANCEL ...).
using SupervisorDialogRunner = std::function<int(QWidget* parent, int argument)>;

// Installs a dialog's runner; an empty runner puts back the stand-in.
void SetSupervisorDialog(SupervisorDialog dialog, SupervisorDialogRunner runner);
// Runs the dialog, or the stand-in, which shows NotBuiltText and answers IDCANCEL.
int RunSupervisorDialog(SupervisorDialog dialog, QWidget* parent, int argument = 0);

// The dialog's title as its command names it.
QString SupervisorDialogTitle(SupervisorDialog dialog);
// "The <title> dialog is not built yet."
QString NotBuiltText(SupervisorDialog dialog);
