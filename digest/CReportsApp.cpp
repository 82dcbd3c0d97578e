/*
 * Runs the reports program from start-up to exit: Run installs the message handlers, InitInstance
 * fills the program folder and shows the login, and RunReports checks the right and opens the
 * report tree. The login dialog's CheckTechnician leads to CheckReportsLogin, which stores the
 * current technician and notes in g_strOnlineSetFor whether this login turned the online mark on.
 * ClearReportsOnline relies on that note, so a mark that was already on stays.
 */
#include "CReportsApp.h"

#include "CBSync.h"
#include "CBTech.h"
#include "CDeskHelpers.h"
#include "CReportsDlg.h"
#include "Cp1252.h"
#include "DataMessages.h"
#include "DeskPaths.h"
#include "DeskTables.h"
#include "EngineContext.h"
#include "FixedText.h"
#include "RegistryFile.h"
#include "SystemSettings.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

namespace {

std::string g_strOnlineSetFor; // the technician whose mark this program's login set

bool IsOnline(const std::string& techId)
{
    std::string ids;
    if (g_CBSync().GetOnlineList(ids, ",") != 1)
        return false;
    // Commas around both sides make the match whole: with "112,20" online, "12" is looked up as
    // ",12," and is not found.
    return ("," + ids + ",").find("," + techId + ",") != std::string::npos;
}

} // namespace

bool CheckReportsLogin(const std::string& techId, const std::string& password, bool showMessages,
                       bool skipPassword, bool leaveFocus, CDialog* dialog)
{
    CTechnicianRecord record;
    const TechnicianCheck how {.showMessages = showMessages,
                               .checkPassword = !skipPassword,
                               .moveFocus = !leaveFocus};
    if (!VerifyTechnician(techId, password, dialog, record, how))
        return false;
    qv::data::CopyField(g_szCurTechID, techId);
    qv::data::CopyField(g_szCurDept, record.strDepartment);
    if (g_CBSync().SeekTechRecord(techId) != 1)
        g_CBSync().AddTechRecord(techId);
    // The list has to be read before SetOnline below; afterwards the technician's own new mark
    // would look like an earlier one.
    g_strOnlineSetFor = IsOnline(techId) ? std::string() : techId;
    g_CBSync().SetOnline(techId, 1);
    return true;
}

bool ReportsLoginSetOnline()
{
    return !g_strOnlineSetFor.empty();
}

void ClearReportsOnline()
{
    if (g_strOnlineSetFor.empty())
        return;
    g_CBSync().SetOnline(g_strOnlineSetFor, 0);
    // Emptying the note makes a second call do nothing.
    g_strOnlineSetFor.clear();
}

namespace qv::digest {

bool CLoginDlg::CheckTechnician(const std::string& techId, const std::string& password)
{
    return CheckReportsLogin(techId, password, true, false, false, this);
}

} // namespace qv::digest

bool CReportsApp::InitInstance()
{
    std::snprintf(
        g_szProgramDir, sizeof g_szProgramDir, "%s",
        QDir::toNativeSeparators(QCoreApplication::applicationDirPath()).toLocal8Bit().constData());
    qv::digest::CLoginDlg login(nullptr, nullptr);
    if (login.DoModal() != IDOK)
        return false;
    return RunReports();
}

bool CReportsApp::RunReports()
{
    if (!HasRight(4)) {
        AfxMessageBox(QStringLiteral("Your security level does not allow access to reports."));
        // The login has already set the mark, so a refusal must take it back too.
        ClearReportsOnline();
        return false;
    }
    CReportsDlg dialog(g_szDataDir);
    dialog.DoModal();
    ClearReportsOnline();
    return true;
}

int CReportsApp::Run(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The handlers go in before InitInstance, because the login can already have something to
    // report.
    qv::data::SetMessageHandler(
        [](const std::string& text, const std::string& caption, unsigned type) {
            return MessageBox(nullptr, qv::os::FromCp1252(text), qv::os::FromCp1252(caption), type);
        });
    g_Code4().messageHandler = [](int, const std::string& text) {
        AfxMessageBox(qv::os::FromCp1252(text), MB_ICONERROR);
    };
    // This takes the handler assigned just above, so the two assignments must keep their order.
    g_Code4Sync().messageHandler = g_Code4().messageHandler;
    QCoreApplication::setOrganizationName(QString::fromLatin1(qv::data::kOrganization));
    QCoreApplication::setApplicationName(QString::fromLatin1(qv::data::kApplication));
    CReportsApp reports;
    reports.InitInstance();
    CloseDeskTables();
    return 0;
}
