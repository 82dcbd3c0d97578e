/*
 * Lets the user choose what an audit gathers and when, then puts a collector and its INI file into
 * a target folder. OnInitDialog fills the boxes from the default INI file; OnOK has
 * WriteConfiguration copy both templates and then write the dialog's values over the copied keys.
 * The table kAuditSwitchKeys ties INI keys to check boxes and serves loading, saving and "Select
 * All" alike. The user's name and number must be set before OK, since they go into the file.
 */
#include "CAuditConfigDlg.h"

#include "AuditLaunch.h"
#include "CDeskWindowHelpers.h"
#include "Cp1252.h"
#include "DeskPaths.h"
#include "IniFile.h"
#include "Paths.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

// A new switch needs a row here, its box in one of the ID lists below, and the array size changed
// here and in the header.
const AuditSwitchKey kAuditSwitchKeys[16] = {
    {"GetSystem", CAuditConfigDlg::IDC_SYSTEM},
    {"GetMemory", CAuditConfigDlg::IDC_MEMORY},
    {"GetHarddrive", CAuditConfigDlg::IDC_DRIVES},
    {"GetNetwork", CAuditConfigDlg::IDC_NETWORK},
    {"GetSoftware", CAuditConfigDlg::IDC_SOFTWARE},
    {"RunMonday", CAuditConfigDlg::IDC_MONDAY},
    {"RunTuesday", CAuditConfigDlg::IDC_TUESDAY},
    {"RunWednesday", CAuditConfigDlg::IDC_WEDNESDAY},
    {"RunThursday", CAuditConfigDlg::IDC_THURSDAY},
    {"RunFriday", CAuditConfigDlg::IDC_FRIDAY},
    {"RunSaturday", CAuditConfigDlg::IDC_SATURDAY},
    {"RunSunday", CAuditConfigDlg::IDC_SUNDAY},
    {"StackTabs", CAuditConfigDlg::IDC_STACK_TABS},
    {"GatherInfo", CAuditConfigDlg::IDC_GATHER},
    {"AutoExit", CAuditConfigDlg::IDC_AUTO_EXIT},
    {"Run1TimeADay", CAuditConfigDlg::IDC_RUN_ONCE},
};

namespace {

using qv::os::FromCp1252;
using qv::os::ToCp1252;

// The constructor pairs these three lists with its caption arrays by index, so an ID moved here
// without its caption would put the wrong text beside a box.
constexpr int kInfoIds[]
    = {CAuditConfigDlg::IDC_SYSTEM, CAuditConfigDlg::IDC_MEMORY, CAuditConfigDlg::IDC_DRIVES,
       CAuditConfigDlg::IDC_NETWORK, CAuditConfigDlg::IDC_SOFTWARE};
constexpr int kDayIds[]
    = {CAuditConfigDlg::IDC_MONDAY,   CAuditConfigDlg::IDC_TUESDAY, CAuditConfigDlg::IDC_WEDNESDAY,
       CAuditConfigDlg::IDC_THURSDAY, CAuditConfigDlg::IDC_FRIDAY,  CAuditConfigDlg::IDC_SATURDAY,
       CAuditConfigDlg::IDC_SUNDAY};
constexpr int kOptionIds[] = {CAuditConfigDlg::IDC_RUN_ONCE, CAuditConfigDlg::IDC_STACK_TABS,
                              CAuditConfigDlg::IDC_GATHER, CAuditConfigDlg::IDC_AUTO_EXIT};

// A template of the audit folder, found whatever the case of its name.
std::string TemplatePath(const char* name)
{
    const std::string path = HostDataPath(std::string("QVAUDIT\\") + name);
    const auto found = qv::os::FindExisting(path);
    // When nothing is found the plain path is returned, so that CopyTemplate can name the file in
    // its message.
    return found ? found->string() : path;
}

// Copies a template into the target folder, asking before it replaces a file there. 1 when
// copied; 0 after the refusal or the message.
int CopyTemplate(const std::string& source, const std::string& targetFolder, const char* name)
{
    // With an error code the filesystem calls report trouble through their results instead of
    // throwing.
    std::error_code ec;
    if (!fs::is_regular_file(source, ec)) {
        AfxMessageBox(QStringLiteral("Can not copy or find file: %1").arg(FromCp1252(source)));
        return 0;
    }
    const fs::path target = qv::os::HostPath(BuildPath(targetFolder, name));
    if (fs::exists(target, ec)) {
        const QString question
            = QStringLiteral("%1 already exist, do you want to over write").arg(name);
        // Any answer but Yes returns 0, which makes WriteConfiguration stop and leaves the
        // existing file as it was. After Yes the copy below replaces it.
        if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return 0;
    }
    // A copy that fails even so (no such folder, no right to write) is reported, not taken
    // for done.
    if (!fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec)) {
        AfxMessageBox(
            QStringLiteral("Can not copy or find file: %1").arg(FromCp1252(target.string())),
            MB_OK | MB_ICONERROR);
        return 0;
    }
    return 1;
}

} // namespace

CAuditConfigDlg::CAuditConfigDlg(QWidget* parent) : CDialog(parent, 300, 222)
{
    setObjectName(QStringLiteral("AuditConfigDlg"));
    setWindowTitle(QStringLiteral("Create New Audit Configuration"));
    const auto group = [this](const char* title, int x, int y, int cx, int cy) {
        auto* box = new QGroupBox(QString::fromLatin1(title), this);
        Place(box, x, y, cx, cy);
        // The frame goes behind its siblings, so it neither covers the check boxes nor takes their
        // clicks.
        box->lower();
    };
    const auto check = [this](int id, const char* text, int x, int y) {
        AddControl<QCheckBox>(id, x, y, 120, 10)->setText(QString::fromLatin1(text));
    };
    const auto button = [this](int id, const char* text, int x, int y, int cx) {
        QPushButton* b = AddButton(id, QString::fromLatin1(text), x, y, cx, 14);
        // The ID is captured by value, because the connection outlives this call. The button then
        // takes the same path through OnCommand as any other command.
        connect(b, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
    };

    group("Information to Retrieve", 7, 7, 140, 96);
    const char* infoTexts[] = {"System Information", "Memory Information", "Drive Information",
                               "Network Information", "Software Information"};
    // Rows stand 12 apart: the fifth box lies at 19 + 48 = 67, which leaves room for the button at
    // 82. A further box needs the button, the frame and the controls below moved.
    for (int i = 0; i < 5; ++i)
        check(kInfoIds[i], infoTexts[i], 15, 19 + 12 * i);
    button(IDC_SELECT_INFO, "Select All", 15, 82, 50);

    group("Days to Run", 153, 7, 140, 120);
    const char* dayTexts[]
        = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    for (int i = 0; i < 7; ++i)
        check(kDayIds[i], dayTexts[i], 161, 19 + 12 * i);
    button(IDC_SELECT_DAYS, "Select All", 161, 106, 50);

    group("Options", 7, 107, 140, 80);
    const char* optionTexts[]
        = {"Run Once a Day", "Stack Tabs", "Auto Gather Information", "Auto Exit"};
    for (int i = 0; i < 4; ++i)
        check(kOptionIds[i], optionTexts[i], 15, 119 + 12 * i);
    button(IDC_SELECT_OPTIONS, "Select All", 15, 168, 50);

    AddStatic(QStringLiteral("Return Audit Information To"), 7, 192, 140, 8);
    AddControl<QLineEdit>(IDC_RETURN_TO, 7, 202, 130, 12);
    button(IDC_BROWSE_RETURN, "...", 139, 201, 14);
    AddStatic(QStringLiteral("Save New Audit Configuration To"), 159, 192, 140, 8);
    AddControl<QLineEdit>(IDC_SAVE_TO, 159, 202, 118, 12);
    button(IDC_BROWSE_SAVE, "...", 279, 201, 14);

    AddButton(IDOK, QStringLiteral("OK"), 153, 134, 66, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 227, 134, 66, 14);
    button(IDC_SELECT_ALL, "Select All", 153, 152, 66);
    button(IDC_HELP, "Help", 227, 152, 66);
}

bool CAuditConfigDlg::OnInitDialog()
{
    Item<QLineEdit>(IDC_RETURN_TO)->setMaxLength(260);
    Item<QLineEdit>(IDC_SAVE_TO)->setMaxLength(260);
    LoadDefaults();
    return true;
}

void CAuditConfigDlg::LoadDefaults()
{
    const fs::path file = TemplatePath(kAuditIniName);
    for (const AuditSwitchKey& entry : kAuditSwitchKeys) {
        const std::string value
            = qv::os::GetPrivateProfileString(kAuditSection, entry.key, kAuditNotSet, file);
        // Only "TRUE", in any case, ticks a box. A missing key yields the "not set" text and
        // leaves its box alone, as does any other value; nothing is unticked here.
        if (qv::os::EqualsIgnoreCase(value, "TRUE"))
            CheckDlgButton(entry.id, BST_CHECKED);
    }
    const std::string returnTo
        = qv::os::GetPrivateProfileString(kAuditSection, "ReturnInfoTo", kAuditNotSet, file);
    // The "not set" text is a marker, not a folder, so the field stays empty instead of showing
    // it.
    if (returnTo != kAuditNotSet)
        SetDlgItemText(IDC_RETURN_TO, FromCp1252(returnTo));
}

bool CAuditConfigDlg::OnCommand(int id)
{
    switch (id) {
    case IDC_SELECT_INFO:
        // The Select buttons only tick boxes; pressing one again does not clear them.
        for (int box : kInfoIds)
            CheckDlgButton(box, BST_CHECKED);
        return true;
    case IDC_SELECT_DAYS:
        for (int box : kDayIds)
            CheckDlgButton(box, BST_CHECKED);
        return true;
    case IDC_SELECT_OPTIONS:
        for (int box : kOptionIds)
            CheckDlgButton(box, BST_CHECKED);
        return true;
    case IDC_SELECT_ALL:
        // The table covers all three groups, 5 + 7 + 4 = 16 boxes, so no list has to be walked
        // separately.
        for (const AuditSwitchKey& entry : kAuditSwitchKeys)
            CheckDlgButton(entry.id, BST_CHECKED);
        return true;
    case IDC_BROWSE_RETURN:
        SetDlgItemText(IDC_RETURN_TO,
                       BrowseForFolder(QStringLiteral("Choose the directory where you want the "
                                                      "audit information to be saved."),
                                       this));
        return true;
    case IDC_BROWSE_SAVE:
        SetDlgItemText(IDC_SAVE_TO,
                       BrowseForFolder(QStringLiteral("Choose the directory where you want to "
                                                      "save this audit configuration."),
                                       this));
        return true;
    case IDC_HELP:
        ShowHelpTopic(this, kHelpContext, kHelpContextId);
        return true;
    default:
        return CDialog::OnCommand(id);
    }
}

void CAuditConfigDlg::OnOK()
{
    // On 0 a message has been shown or the user declined to replace a file, and the dialog stays
    // open with its entries.
    if (WriteConfiguration() == 1)
        EndDialog(IDOK);
}

int CAuditConfigDlg::WriteConfiguration()
{
    const std::string returnTo = ToCp1252(GetDlgItemText(IDC_RETURN_TO));
    const std::string target = ToCp1252(GetDlgItemText(IDC_SAVE_TO));
    // The file gets the padded number, the same form ViewUserAudit passes to the viewer.
    const std::string number = PadAuditUserNumber(m_strUserNumber);
    // Checked before anything is copied. The results folder is not checked and is written as
    // entered.
    if (target.empty()) {
        AfxMessageBox(
            QStringLiteral("You have not selected a directory to save this configuration."));
        return 0;
    }
    // The copies must come before the keys are written, because copying the INI file afterwards
    // would replace them with the defaults. Declining the second copy leaves the collector already
    // in the folder.
    if (!CopyTemplate(TemplatePath(kAuditCollectorName), target, kAuditCollectorName))
        return 0;
    if (!CopyTemplate(TemplatePath(kAuditIniName), target, kAuditIniName))
        return 0;

    // Key by key into the copy, so the default's other keys stay as they are.
    const fs::path ini = qv::os::HostPath(BuildPath(target, kAuditIniName));
    // The chain stops at the first write that fails, and the loop below then writes nothing more.
    bool written = qv::os::WritePrivateProfileString(kAuditSection, "UserName", m_strUserName, ini)
        && qv::os::WritePrivateProfileString(kAuditSection, "UserNumber", number, ini)
        && qv::os::WritePrivateProfileString(kAuditSection, "ReturnInfoTo", returnTo, ini);
    // Unticked boxes are written as "FALSE" too; otherwise a "TRUE" copied from the defaults would
    // remain in force.
    for (const AuditSwitchKey& entry : kAuditSwitchKeys)
        written = written
            && qv::os::WritePrivateProfileString(kAuditSection, entry.key,
                                                 IsDlgButtonChecked(entry.id) ? "TRUE" : "FALSE",
                                                 ini);
    // One message covers a failure at any key; the copied files and the keys written before it
    // stay in the folder.
    if (!written) {
        AfxMessageBox(QStringLiteral("Unable to write %1").arg(FromCp1252(ini.string())),
                      MB_OK | MB_ICONERROR);
        return 0;
    }
    return 1;
}
