// The PC-audit viewer: its command line and settings, the main dialog with its pages, the print
// of an audit and the automation object that keeps the viewer alive for its clients.
#pragma once

#include "CAuditFileReader.h"
#include "CDialog.h"
#include "VpeEngine.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <string>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QDBusServiceWatcher;

inline constexpr char kRunFromDeskText[] = "You must run Quorvane Audit from Quorvane";
inline constexpr char kNoSelectedUserText[] = "No selected user";
inline constexpr char kSelectPrintTypesText[]
    = "Please select one or more types of audit information to print.";
inline constexpr char kStringTooLongText[] = "String is too long to write out";
inline constexpr char kAuditSettingsFile[] = "QVAUDIT.INI";
inline constexpr char kAuditSettingsSection[] = "Quorvane Audit Settings";
inline constexpr char kAutomationInterface[] = "org.quorvane.Fenwix_k7.Application";
inline constexpr char kAutomationPath[] = "/Application";

// The command line's first argument: absent, or "U" and the user number, 3 to 12 characters.
// False for anything else; the user number is characters 2 to 7.
bool CheckAuditCommandLine(const QStringList& arguments, QString& userNumber);
// The digits up to the first other character as a number; 0 when there are none.
int LeadingNumber(const QString& text);
// The folder of the audit files and of the settings: QVAUDIT_DIR, else the program's folder.
std::filesystem::path ViewerAuditFolder();

struct AuditSettings
{
    QString userName;
    QString userNumber;
    bool getSoftware = false, getHardware = false, getMemory = false, getSystem = false,
         getNetwork = false, getHarddrive = false, stackTabs = false;
    QString returnInfoTo;
};
// QVAUDIT.INI of the audit folder; when all seven switches read false, the one of the current
// folder, whatever it gives.
AuditSettings ReadAuditSettings(const std::filesystem::path& auditFolder,
                                const std::filesystem::path& currentFolder);

// The three values the search list shows, read from the header's first offsets only.
struct AuditListing
{
    std::string lastAudit, userName, userNumber;
};
bool ReadAuditListing(const std::filesystem::path& file, AuditListing& listing);

// The order of the print's software lists: folder, file name, location, ignoring case.
bool CompareSoftwareRecords(const AuditSoftwareRecord& a, const AuditSoftwareRecord& b);

class CSearchAuditInfo : public QWidget
{
    Q_OBJECT
public:
    explicit CSearchAuditInfo(QWidget* parent = nullptr);
    void OnGetUsers();
    QTreeWidget* list = nullptr;
    QPushButton* exportButton = nullptr;
    std::filesystem::path folder;
Q_SIGNALS:
    void UserChosen(int userNumber);
    void ExportChosen();
};

class CSystemConfig : public QWidget
{
    Q_OBJECT
public:
    explicit CSystemConfig(QWidget* parent = nullptr);
    QLineEdit* fields[kSystemValues] {}; // system value n in fields[n - 1]
};

class CMemoryConfig : public QWidget
{
    Q_OBJECT
public:
    explicit CMemoryConfig(QWidget* parent = nullptr);
    // Rows physical, virtual, page file; columns total, available, used %, available %.
    QLineEdit* fields[3][4] {};
};

class CDriveInfo : public QWidget
{
    Q_OBJECT
public:
    explicit CDriveInfo(QWidget* parent = nullptr);
    void OnItemChangedList();
    QTreeWidget* list = nullptr;
    // Letter, label, type, serial, file system, total, used, free, folders, files.
    QLineEdit* detail[10] {};
    std::vector<AuditDriveRecord> drives;
};

class CNetworkConfig : public QWidget
{
    Q_OBJECT
public:
    explicit CNetworkConfig(QWidget* parent = nullptr);
    QLineEdit* hostName = nullptr;
    QLineEdit* ipAddress = nullptr;
};

class CSoftwareConfig : public QWidget
{
    Q_OBJECT
public:
    explicit CSoftwareConfig(QWidget* parent = nullptr);
    void ShowSoftwareControls(bool enableButton, bool showTree);
    void OnLoadSoftware();
    void FillSoftwareTree();
    void OnSelChangedTree();
    QTreeWidget* tree = nullptr;
    QTreeWidget* list = nullptr;
    QPushButton* loadButton = nullptr;
    std::vector<AuditSoftwareRecord> executables, dlls;

private:
    void AddRow(const AuditSoftwareRecord& record);
};

// What the print puts on paper.
struct AuditPrintChoice
{
    bool summary = false, system = false, network = false, memory = false, drives = false,
         executables = false, dlls = false;
    bool Any() const
    {
        return summary || system || network || memory || drives || executables || dlls;
    }
};

class CPrintOptions : public CDialog
{
    Q_OBJECT
public:
    explicit CPrintOptions(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;
    void OnSelectAll();
    AuditPrintChoice offered; // the boxes shown
    AuditPrintChoice chosen; // the boxes checked on OK
};

// The automation object: clients hold the viewer and release it; a client that leaves the bus
// lets go of its holds.
class CFenwix_k7DlgAutoProxy : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.quorvane.Fenwix_k7.Application")
public:
    explicit CFenwix_k7DlgAutoProxy(QObject* parent = nullptr);
    // Puts the object on the bus under a service name of this process; false when it cannot.
    bool Register(const QDBusConnection& connection, const QString& service);
    int Holds() const;
public Q_SLOTS:
    Q_SCRIPTABLE void Hold();
    Q_SCRIPTABLE void Release();
Q_SIGNALS:
    void LastHoldGone();

private:
    void DropClient(const QString& client);
    QMap<QString, int> m_holds;
    QDBusServiceWatcher* m_watcher = nullptr;
};

class CFenwix_k7Dlg : public CDialog
{
    Q_OBJECT
public:
    explicit CFenwix_k7Dlg(const QString& commandLineUser, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void SetAutomation(CFenwix_k7DlgAutoProxy* proxy);

    void ReadSettings();
    static QString PadUserNumber(int number);
    void OnGetUserInfo();
    int ReadAuditFile();
    void ShowSystemSection();
    void ShowMemorySection();
    void ShowDriveSection();
    void ShowNetworkSection();
    void LoadSoftwareTree();
    void OnExport();
    void OnPrint();
    // The document of the chosen blocks, page numbers written; 0 when nothing can be printed.
    VpeHandle PrintAudit(const AuditPrintChoice& choice, QWidget* parent);
    // The blocks the print dialog may offer.
    AuditPrintChoice PrintOffer() const;

    AuditSettings settings;
    QString commandLineUser;
    QString currentUserName, currentUserNumber;
    int selectedUserNumber = 0;
    AuditData audit;
    std::filesystem::path folder;

    QTabWidget* sheet = nullptr;
    CSearchAuditInfo* searchPage = nullptr;
    CSystemConfig* systemPage = nullptr;
    CMemoryConfig* memoryPage = nullptr;
    CDriveInfo* drivePage = nullptr;
    CNetworkConfig* networkPage = nullptr;
    CSoftwareConfig* softwarePage = nullptr;

Q_SIGNALS:
    // The program has nothing left to do.
    void ProgramEnds();

private:
    bool CanClose();
    void CloseDialog();
    CFenwix_k7DlgAutoProxy* m_proxy = nullptr;
};
