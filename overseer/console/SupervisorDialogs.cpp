/*
 * Keeps a table from supervisor dialog to the function that runs it, and names each dialog.
 * Installing a runner fills or replaces an entry; running looks the entry up and calls it, or else
 * tells the user that the dialog is not there and reports a cancel. The title lookup feeds that
 * message.
 */
#include "SupervisorDialogs.h"

#include "MessageBox.h"

#include <map>

namespace {

// A local static is built at first use, so a runner can be installed even from another file's
// static initialiser.
std::map<SupervisorDialog, SupervisorDialogRunner>& Runners()
{
    static std::map<SupervisorDialog, SupervisorDialogRunner> runners;
    return runners;
}

} // namespace

void SetSupervisorDialog(SupervisorDialog dialog, SupervisorDialogRunner runner)
{
    if (runner)
        Runners()[dialog] = std::move(runner);
    else
        Runners().erase(dialog);
}

int RunSupervisorDialog(SupervisorDialog dialog, QWidget* parent, int argument)
{
    // The runner is called in place in the table, so its entry must not be replaced or erased
    // until it returns.
    const auto found = Runners().find(dialog);
    if (found != Runners().end())
        return found->second(parent, argument);
    AfxMessageBox(NotBuiltText(dialog), MB_ICONINFORMATION);
    return IDCANCEL;
}

QString SupervisorDialogTitle(SupervisorDialog dialog)
{
    // There is no default case, so a compiler can warn when a new enumerator lacks a title; a
    // value outside the list falls through to a null string.
    switch (dialog) {
    case SupervisorDialog::LockControl:
        return QStringLiteral("Lock/Unlock Files");
    case SupervisorDialog::Resync:
        return QStringLiteral("Resynchronize");
    case SupervisorDialog::AdmitTech:
        return QStringLiteral("Reset Tech Login Flag");
    case SupervisorDialog::Archive:
        return QStringLiteral("Archive Ticket Database");
    case SupervisorDialog::Purge:
        return QStringLiteral("Purge (Users & Locations)");
    case SupervisorDialog::Rebuild:
        return QStringLiteral("Rebuild All Database Files");
    case SupervisorDialog::RebuildTree:
        return QStringLiteral("Rebuild Solution Tree");
    case SupervisorDialog::DatabaseTable:
        return QStringLiteral("View DB Structures");
    case SupervisorDialog::Import:
        return QStringLiteral("Import Data");
    case SupervisorDialog::Export:
        return QStringLiteral("Export Data");
    case SupervisorDialog::Technicians:
        return QStringLiteral("Technicians");
    case SupervisorDialog::FieldNames:
        return QStringLiteral("Field Names");
    case SupervisorDialog::SolutionTree:
        return QStringLiteral("Solution Tree");
    case SupervisorDialog::ChangeName:
        return QStringLiteral("Change Name");
    case SupervisorDialog::Options:
        return QStringLiteral("Options");
    case SupervisorDialog::PrintTables:
        return QStringLiteral("Print Tables");
    case SupervisorDialog::PrintFieldLists:
        return QStringLiteral("Print Import Field Lists");
    }
    return {};
}

QString NotBuiltText(SupervisorDialog dialog)
{
    return QStringLiteral("The %1 dialog is not built yet.").arg(SupervisorDialogTitle(dialog));
}
