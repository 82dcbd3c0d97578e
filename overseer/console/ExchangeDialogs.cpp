/*
 * Registers the export, import and admission dialogs for the console's commands and holds two
 * small helpers for exchange dialogs.
 */
#include "ExchangeDialogs.h"

#include "CAdmitTechDlg.h"
#include "CExportDlg.h"
#include "CImportDlg.h"
#include "SupervisorDialogs.h"
#include "SupervisorHelpers.h"

#include <QFileInfo>

namespace qv::overseer {

QString WithDefaultExtension(const QString& path)
{
    // An existing suffix is kept, whatever it is: "list" becomes "list.TXT", while "list.csv" and
    // an empty path come back unchanged.
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QStringLiteral(".TXT");
}

void ShowExchangeHelp(QWidget* dialog, int contextId, const char* topic)
{
    CDeskHelpers helpers;
    helpers.ShowHelp(dialog, contextId, QString::fromLatin1(topic));
}

namespace {

// Builds a fresh dialog per call, so no state carries over between runs.
template<class Dialog> int RunModal(QWidget* parent, int)
{
    Dialog dialog(parent);
    return dialog.DoModal();
}

} // namespace

void InstallExchangeDialogs()
{
    SetSupervisorDialog(SupervisorDialog::Export, RunModal<CExportDlg>);
    SetSupervisorDialog(SupervisorDialog::Import, RunModal<CImportDlg>);
    SetSupervisorDialog(SupervisorDialog::AdmitTech, RunModal<CAdmitTechDlg>);
}

} // namespace qv::overseer
