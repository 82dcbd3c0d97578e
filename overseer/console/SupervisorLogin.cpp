/*
 * Logs a supervisor in by two stages: the chosen setting's data directory is opened, then the
 * technician is looked up there and his password compared. RunLogin drives both and depends on
 * their order, since OpenDataDirectory opens the technician table that CheckTechnician reads. The
 * results stay in globals: the two directory names, the security level and the current technician
 * id.
 */
#include "SupervisorLogin.h"

#include "CBSync.h"
#include "CDeskHelpers.h"
#include "CSettingsFile.h"
#include "Cp1252.h"
#include "DeskPaths.h"
#include "DeskTables.h"
#include "DirectoryRecovery.h"
#include "EngineContext.h"
#include "FixedText.h"
#include "MaintenanceRun.h"
#include "Paths.h"
#include "PeopleTables.h"
#include "SmallControls.h"
#include "SystemSettings.h"

using qv::os::FromCp1252;

namespace qv::overseer {

bool CLoginDlg::RunLogin(int setting, const std::string& techId, const std::string& password)
{
    const PathSetting* s = Settings().GetAt(setting);
    if (!s)
        return false;
    if (!OpenDataDirectory(s->strPath, s->strServerID, s->strProcessID, s->strCSFiles)) {
        CheckAttempts();
        return false;
    }
    if (!CheckTechnician(techId.empty() ? s->strLogin : techId, password)) {
        CheckAttempts();
        return false;
    }
    // Reached only when both stages succeeded; a failed one goes through CheckAttempts instead.
    SetSettingUsed(s->nNumber);
    return true;
}

bool CLoginDlg::OpenDataDirectory(const std::string& path, const std::string&, const std::string&,
                                  const std::string&)
{
    // Every table of an earlier attempt goes before the engine contexts start afresh.
    CloseAllTables();
    CloseDeskTables();
    ResetEngine(g_Code4Sync());
    ResetEngine(g_Code4());
    ResetInstructionTexts();

    g_CBSync().SetFolder(path);
    qv::data::CopyField(g_szDataDir, path);
    qv::data::CopyField(g_szTableDir, path);
    // A maintenance job that died here may have left tables half-replaced.
    if (!RecoverDataDirectory(path))
        return false;
    if (g_SettingsFile().Read() != 1) {
        AfxMessageBox(QStringLiteral("Ishdr.fle not found in %1.")
                          .arg(FromCp1252(qv::os::HostPath(g_szDataDir))),
                      MB_ICONERROR);
        return false;
    }
    g_CBTech().EnsureOpen();
    return true;
}

bool CLoginDlg::CheckTechnician(const std::string& techId, const std::string& password)
{
    if (techId.empty())
        return false;
    if (!g_CBTech().FindID(techId)) {
        AfxMessageBox(QStringLiteral("Technician ID %1 doesn't exist.").arg(FromCp1252(techId)),
                      MB_ICONERROR);
        FocusItem(IDC_LOGIN_TECHID);
        return false;
    }
    CTechnicianRecord record;
    if (g_CBTech().FindAndLoad(techId, record) != 1)
        return false;
    std::string stored = record.strPW;
    // Trailing blanks must not count in the comparison: "AB  " becomes "AB", and a field of blanks
    // becomes empty.
    while (!stored.empty() && stored.back() == ' ')
        stored.pop_back();
    // The level comes out of the stored text first, because encoding the typed password needs it.
    // The comparison is then between two encoded texts.
    g_nCurSecurityLevel = CDeskHelpers::DecodeSecurityLevel(stored);
    if (!stored.empty() && EncodeTechPassword(techId, password, g_nCurSecurityLevel) != stored) {
        AfxMessageBox(QStringLiteral("Password Incorrect, Please try again!"), MB_ICONERROR);
        FocusItem(IDC_LOGIN_PASSWORD);
        return false;
    }
    // Set last, so a refused login leaves the previous id in place.
    qv::data::CopyField(g_szCurTechID, techId);
    return true;
}

} // namespace qv::overseer
