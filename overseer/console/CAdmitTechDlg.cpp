/*
 * Asks for a technician ID, has the counter table set that technician's on-line value to 0 and
 * reports the outcome. The write is tried first; the record is looked up only after a failure, to
 * tell an unknown ID from a record that could not be locked.
 */
#include "CAdmitTechDlg.h"

#include "CBSync.h"
#include "Cp1252.h"

#include <QLineEdit>

namespace qv::overseer {

CAdmitTechDlg::CAdmitTechDlg(QWidget* parent) : CDialog(parent, 186, 62)
{
    setWindowTitle(QStringLiteral("Admit Locked-out Technician"));
    AddStatic(QStringLiteral("Enter Tech ID of Locked-out Technician."), 7, 7, 172, 8);
    auto* edit = AddControl<QLineEdit>(IDC_TECH_ID, 7, 20, 60, 12);
    edit->setMaxLength(4);
    AddButton(IDOK, QStringLiteral("OK"), 65, 41, 54, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 125, 41, 54, 14);
}

void CAdmitTechDlg::OnOK()
{
    const std::string id = qv::os::ToCp1252(GetDlgItemText(IDC_TECH_ID).left(4));
    if (!id.empty()) {
        CBSync& sync = g_CBSync();
        // Converted back from the bytes used for the search, so a message names the ID that was
        // really looked for.
        const QString shown = qv::os::FromCp1252(id);
        // Only a written mark is reported as done: an admission that did not happen leaves the
        // technician locked out, and the supervisor must know it.
        if (sync.SetOnline(id, 0) == 1)
            AfxMessageBox(QStringLiteral("Sync updated"), MB_ICONINFORMATION);
        else if (sync.SeekTechRecord(id) != 1)
            AfxMessageBox(QStringLiteral("Technician %1 was not found in the counter table; "
                                         "Sync NOT updated.")
                              .arg(shown),
                          MB_ICONSTOP);
        else
            AfxMessageBox(QStringLiteral("The counter table record of technician %1 could not "
                                         "be locked; Sync NOT updated.")
                              .arg(shown),
                          MB_ICONSTOP);
    }
    // The dialog closes with IDOK whatever the outcome; an empty ID closes it without touching the
    // table.
    EndDialog(IDOK);
}

} // namespace qv::overseer
