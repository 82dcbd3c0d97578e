/*
 * Runs a technician's login from the choice of a connection setting to the online mark. OnOK
 * passes the entries to RunLogin, which opens the setting's data directory, looks for a file lock
 * and checks the technician, in that order, since the later steps read tables from the folder the
 * first one sets. Success leaves its result in program globals such as g_szDataDir and
 * g_szCurTechID. The settings can be edited in a separate program, which reports back through a
 * bus message that reloads the list.
 */
#include "CLoginDlg.h"

#include "CBSync.h"
#include "CBTech.h"
#include "CBTick.h"
#include "CDeskWindowHelpers.h"
#include "CSettingsFile.h"
#include "Cp1252.h"
#include "DeskPaths.h"
#include "DeskProgram.h"
#include "DeskTables.h"
#include "DirectoryRecovery.h"
#include "EngineContext.h"
#include "FixedText.h"
#include "MessageBus.h"
#include "Paths.h"
#include "UpperCaseValidator.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>

using qv::os::FromCp1252;
using qv::os::ToCp1252;

// The id is registered on the first call and kept in a static, so the dialog's constructor and
// destructor name the same message.
quint32 ReloadPathSettingsMessage()
{
    static const quint32 id = qv::os::RegisterWindowMessage(
        QStringLiteral("UWM_RELOAD_PATHSETTINGS-{5678EE7C-C380-42e4-9518-8F947DCC0451}"));
    return id;
}

// Both calls work on one buffer: the level is written into the code that EncodePassword has
// produced, so their order matters.
std::string EncodeTechPassword(const std::string& id, const std::string& password, int level)
{
    if (id.empty())
        return {};
    char code[21];
    CDeskHelpers::EncodePassword(id, password, code);
    CDeskHelpers::EncodeSecurityLevel(level, code);
    return code;
}

CLoginDlg::CLoginDlg(QWidget* parent, qv::os::MessageBus* bus)
    : CDialog(parent, 200, 100), m_pBus(bus)
{
    setObjectName(QStringLiteral("LoginDlg"));
    setWindowTitle(QStringLiteral("Login"));
    AddStatic(QStringLiteral("Setting Title"), 7, 9, 50, 8);
    auto* setting = AddControl<QComboBox>(IDC_LOGIN_SETTING, 62, 7, 131, 80);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    Place(rule, 7, 23, 186, 2);
    AddStatic(QStringLiteral("Technician ID"), 7, 32, 50, 8);
    auto* techId = AddControl<QLineEdit>(IDC_LOGIN_TECHID, 62, 30, 40, 12);
    AddStatic(QStringLiteral("Password"), 7, 48, 50, 8);
    auto* password = AddControl<QLineEdit>(IDC_LOGIN_PASSWORD, 62, 46, 60, 12);
    AddStatic(QStringLiteral("( Default password is blank )"), 62, 60, 120, 8);
    auto* remember = AddControl<QCheckBox>(IDC_LOGIN_REMEMBER, 125, 31, 68, 10);
    remember->setText(QStringLiteral("Remember me"));
    remember->setVisible(false); // the template does not show it
    auto* rule2 = new QFrame(this);
    rule2->setFrameShape(QFrame::HLine);
    rule2->setFrameShadow(QFrame::Sunken);
    Place(rule2, 7, 73, 186, 2);
    auto* modify = AddButton(IDC_LOGIN_MODIFY, QStringLiteral("Modify"), 7, 80, 50, 14);
    AddButton(IDOK, QStringLiteral("OK"), 89, 80, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 143, 80, 50, 14);

    techId->setObjectName(QStringLiteral("TechID"));
    techId->setValidator(new UpperCaseValidator(techId));
    password->setObjectName(QStringLiteral("Password"));
    password->setEchoMode(QLineEdit::Password);

    // This signal also fires when code changes the index, which is why FillSettingCombo blocks it
    // while it rebuilds the list.
    connect(setting, &QComboBox::currentIndexChanged, this, [this] { OnSelChangeSetting(); });
    connect(modify, &QPushButton::clicked, this, &CLoginDlg::OnModify);
    // Uses clicked because setChecked does not emit it, so showing a setting's stored state is not
    // taken for a change by the user.
    connect(remember, &QCheckBox::clicked, this, &CLoginDlg::OnRememberMe);
    if (m_pBus)
        m_pBus->On(ReloadPathSettingsMessage(),
                   [this](qint64 w, qint64 l) { return OnReloadPathSettings(w, l); });
}

// The handler captures this, so it is taken off the bus before the dialog goes. The bus is not
// owned and has to outlive the dialog.
CLoginDlg::~CLoginDlg()
{
    if (m_pBus)
        m_pBus->On(ReloadPathSettingsMessage(), nullptr);
}

bool CLoginDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    LoadSettings();
    // The limits are set before the combo is filled because QLineEdit applies them to text set by
    // code too: a stored login of six characters would appear cut to four.
    Item<QLineEdit>(IDC_LOGIN_TECHID)->setMaxLength(4);
    Item<QLineEdit>(IDC_LOGIN_PASSWORD)->setMaxLength(8);
    FillSettingCombo();
    if (GetDlgItemText(IDC_LOGIN_TECHID).isEmpty()) {
        FocusItem(IDC_LOGIN_TECHID);
        return false;
    }
    return true;
}

// Reading the settings again drops a remember-me change that was not saved, so the changed flag is
// reset with it. OnModify saves first for that reason.
void CLoginDlg::LoadSettings()
{
    m_Settings.Load();
    m_bSettingsChanged = false;
}

// Each row carries its index in m_Settings as item data, because skipped settings make the two
// differ: if setting 1 were not listed, row 1 would carry index 2. Code that needs the setting
// must go through SelectedSetting, not the row number.
void CLoginDlg::FillSettingCombo()
{
    auto* combo = Item<QComboBox>(IDC_LOGIN_SETTING);
    {
        // Clearing the combo and adding the first item both move the current index. With the
        // signal blocked, the fields are filled once, by the call at the end.
        const QSignalBlocker quiet(combo);
        combo->clear();
        int select = -1;
        for (int i = 0; i < m_Settings.GetCount(); ++i) {
            const PathSetting* s = m_Settings.GetAt(i);
            const bool listed
                = s->bClientServer ? m_nListClientServer == 1 : m_nListFileServer == 1;
            if (!listed)
                continue;
            combo->addItem(FromCp1252(s->strTitle) + QStringLiteral(" (%1)").arg(s->nNumber), i);
            // This is a row, not a setting index. If several settings are marked as default, the
            // last listed one wins; with none marked, row 0 is taken.
            if (s->bDefault)
                select = combo->count() - 1;
        }
        if (combo->count() > 0)
            combo->setCurrentIndex(select >= 0 ? select : 0);
    }
    // With nothing listed, Modify is the way on. Cancel is not touched by EnableControls and stays
    // usable.
    if (combo->count() == 0) {
        EnableControls(false, true);
        AfxMessageBox(QStringLiteral(
            "Login settings are missing.\nPlease click modify to add a new login setting."));
    }
    OnSelChangeSetting();
}

int CLoginDlg::SelectedSetting() const
{
    const auto* combo = Item<QComboBox>(IDC_LOGIN_SETTING);
    return combo->currentIndex() < 0 ? -1 : combo->currentData().toInt();
}

// The password is emptied on every change of setting, so that one typed for another setting is not
// carried over.
void CLoginDlg::OnSelChangeSetting()
{
    const PathSetting* s = m_Settings.GetAt(SelectedSetting());
    if (!s) {
        ClearFields();
        return;
    }
    SetDlgItemText(IDC_LOGIN_TECHID, FromCp1252(s->strLogin));
    SetDlgItemText(IDC_LOGIN_PASSWORD, QString());
    CheckDlgButton(IDC_LOGIN_REMEMBER, s->bRemember ? BST_CHECKED : BST_UNCHECKED);
}

void CLoginDlg::ClearFields()
{
    SetDlgItemText(IDC_LOGIN_TECHID, QString());
    SetDlgItemText(IDC_LOGIN_PASSWORD, QString());
    // If this changes the index, the signal runs OnSelChangeSetting, which calls back here; the
    // second call finds -1 already set and emits nothing, so the recursion ends.
    Item<QComboBox>(IDC_LOGIN_SETTING)->setCurrentIndex(-1);
    CheckDlgButton(IDC_LOGIN_REMEMBER, BST_UNCHECKED);
}

void CLoginDlg::EnableControls(bool fields, bool modify)
{
    for (int id :
         {IDC_LOGIN_PASSWORD, IDC_LOGIN_TECHID, IDC_LOGIN_SETTING, IDC_LOGIN_REMEMBER, IDOK})
        EnableItem(id, fields);
    EnableItem(IDC_LOGIN_MODIFY, modify);
}

void CLoginDlg::OnRememberMe()
{
    const int selected = SelectedSetting();
    if (!m_Settings.IsValid(selected))
        return;
    m_Settings.SetRemember(selected, IsDlgButtonChecked(IDC_LOGIN_REMEMBER) == BST_CHECKED);
    m_bSettingsChanged = true;
}

// Saves pending changes before the other program starts, then disables the controls until
// OnReloadPathSettings enables them again. If the launch fails, they stay as they were.
void CLoginDlg::OnModify()
{
    if (m_bSettingsChanged)
        m_Settings.Save();
    std::string program = "QVPathSettings.exe";
    PrefixProgramFolder(program);
    if (LaunchFile(program))
        EnableControls(false, false);
}

qint64 CLoginDlg::OnReloadPathSettings(qint64, qint64)
{
    // Comes before the refill, because FillSettingCombo disables the fields again when the new
    // list is empty.
    EnableControls(true, true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LoadSettings();
    FillSettingCombo();
    QApplication::restoreOverrideCursor();
    return 1;
}

// A changed remember mark is saved before the checks, so it survives a failed login. A blank id is
// turned away before the counter and does not use up an attempt.
void CLoginDlg::OnOK()
{
    if (m_bSettingsChanged)
        m_Settings.Save();
    m_strTechID = ToCp1252(GetDlgItemText(IDC_LOGIN_TECHID));
    m_strPassword = ToCp1252(GetDlgItemText(IDC_LOGIN_PASSWORD));
    if (m_strTechID.empty()) {
        AfxMessageBox(QStringLiteral("Login ID can't be blank."));
        FocusItem(IDC_LOGIN_TECHID);
        return;
    }
    // Counted before RunLogin, since CheckAttempts runs inside it: the third failure then sees 3
    // and ends the dialog as cancelled, and the false result keeps IDOK from following.
    ++m_nAttempts;
    if (RunLogin(SelectedSetting(), m_strTechID, m_strPassword))
        EndDialog(IDOK);
}

void CLoginDlg::CheckAttempts()
{
    if (m_nAttempts < 3)
        return;
    AfxMessageBox(QStringLiteral("Login failed 3 times."));
    EndDialog(IDCANCEL);
}

bool CLoginDlg::RunLogin(int setting, const std::string& techId, const std::string& password)
{
    const PathSetting* s = m_Settings.GetAt(setting);
    if (!s)
        return false;
    if (!OpenDataDirectory(s->strPath, s->strServerID, s->strProcessID, s->strCSFiles)) {
        CheckAttempts();
        return false;
    }
    // Can be asked only now, as OpenDataDirectory has just pointed g_CBSync at this folder.
    if (g_CBSync().FilesLocked()) {
        std::string locker;
        g_CBSync().GetLockerID(locker);
        AfxMessageBox(QStringLiteral("Files have been locked by ") + FromCp1252(locker));
        CheckAttempts();
        return false;
    }
    // An empty id falls back to the setting's stored login. OnOK does not pass one, so this serves
    // other callers.
    if (!CheckTechnician(techId.empty() ? s->strLogin : techId, password)) {
        CheckAttempts();
        return false;
    }
    // Keeps the setting's own number, not its index in the list.
    m_nSettingUsed = s->nNumber;
    return true;
}

// This version opens by path alone and ignores the other three arguments; an override may use
// them.
bool CLoginDlg::OpenDataDirectory(const std::string& path, const std::string&, const std::string&,
                                  const std::string&)
{
    // Fresh engine contexts, so that nothing of an earlier attempt's directory stays open. The
    // table objects let go of their handles first, also those opened before the dialog, since
    // undoing a context closes every table of it.
    CloseDeskTables();
    ResetEngine(g_Code4Sync());
    ResetEngine(g_Code4());

    // The folder and both path globals are set before the recovery and the checks below, which
    // work on the new directory.
    g_CBSync().SetFolder(path);
    qv::data::CopyField(g_szDataDir, path);
    qv::data::CopyField(g_szTableDir, path);
    // A maintenance job that died here may have left tables half-replaced or the files locked.
    if (!RecoverDataDirectory(path))
        return false;

    if (!g_CBTick().HasCurrentLayout()) {
        AfxMessageBox(QStringLiteral("Please run Quorvane Supervisor first."));
        return false;
    }
    if (g_SettingsFile().Read() != 1) {
        AfxMessageBox(QStringLiteral("Ishdr.fle not found in %1.")
                          .arg(FromCp1252(qv::os::HostPath(g_szDataDir))),
                      MB_ICONERROR);
        return false;
    }
    g_CBTech().EnsureOpen();
    return true;
}

// Reports an unknown id or a wrong password through refuse, which shows the message and moves the
// focus as `how` allows. An empty id or a record that can't be loaded fails without a message.
bool VerifyTechnician(const std::string& techId, const std::string& password, CDialog* dialog,
                      CTechnicianRecord& record, TechnicianCheck how)
{
    if (techId.empty())
        return false;
    auto refuse = [&](const QString& text, int field) {
        if (how.showMessages)
            AfxMessageBox(text, MB_ICONERROR);
        if (dialog && how.moveFocus)
            dialog->FocusItem(field);
        return false;
    };
    if (!g_CBTech().FindID(techId))
        return refuse(QStringLiteral("Technician ID %1 doesn't exist.").arg(FromCp1252(techId)),
                      IDC_LOGIN_TECHID);
    if (g_CBTech().FindAndLoad(techId, record) != 1)
        return false;
    // Trailing blanks are padding. A field of blanks alone becomes empty, which means that no
    // password is needed.
    std::string stored = record.strPW;
    while (!stored.empty() && stored.back() == ' ')
        stored.pop_back();
    // The level is part of the stored code, so it is decoded first and used again when the typed
    // password is encoded. With another level even the right password would not match.
    g_nCurSecurityLevel = CDeskHelpers::DecodeSecurityLevel(stored);
    if (how.checkPassword && !stored.empty()
        && EncodeTechPassword(techId, password, g_nCurSecurityLevel) != stored)
        return refuse(QStringLiteral("Password Incorrect, Please try again!"), IDC_LOGIN_PASSWORD);
    return true;
}

// The current technician and the online mark are set only after VerifyTechnician succeeds, so a
// refused login leaves them alone.
bool CLoginDlg::CheckTechnician(const std::string& techId, const std::string& password)
{
    CTechnicianRecord record;
    if (!VerifyTechnician(techId, password, this, record))
        return false;
    qv::data::CopyField(g_szCurTechID, techId);
    qv::data::CopyField(g_szCurDept, record.strDepartment);
    // A technician added after the counter table was built has no record there yet; without
    // one the online mark would be lost and the maintenance guards would not see the login.
    if (g_CBSync().SeekTechRecord(techId) != 1)
        g_CBSync().AddTechRecord(techId);
    g_CBSync().SetOnline(techId, 1);
    g_bLoggedIn = 1;
    return true;
}
