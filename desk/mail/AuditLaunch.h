// The PC audit from the desk program: the audit folder of the data directory, the start of the
// audit viewer for one user or for all audits, and the folder browser of the audit dialog.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <string_view>

class QWidget;

// The audit configuration file, its section and its "not set" text.
inline constexpr char kAuditIniName[] = "QVAUDIT.INI";
inline constexpr char kAuditSection[] = "Quorvane Audit Settings";
inline constexpr char kAuditNotSet[] = "NOSURE";
inline constexpr char kAuditCollectorName[] = "QVUAUDIT.EXE";
// The environment variable that tells the viewer its audit folder: its command line holds only
// the user.
inline constexpr char kAuditFolderVariable[] = "QVAUDIT_DIR";

// The host path of the data directory's QVAUDIT folder.
std::string AuditFolder();
// A user number right-aligned in six characters with zeros in front; a longer one stays.
std::string PadAuditUserNumber(std::string_view userNumber);

// What starting the viewer asks of the desktop.
struct AuditViewerStart
{
    QString program; // the installed qvinventory
    QStringList arguments; // none, or "U" and the six-character user number
    QString workingFolder; // empty: the desk program's own
    QString auditFolder; // given to the viewer in QVAUDIT_DIR
};
// Starts the viewer; a launch code (above 32: started).
using AuditViewerStarter = std::function<int(const AuditViewerStart&)>;
// Installs another starter (tests record the start); an empty one puts back the real start.
void SetAuditViewerStarter(AuditViewerStarter starter);

// Start the viewer for one user, or with its search over every audit. 1 when it started;
// otherwise the launch failure is shown and 0 is given.
int ViewUserAudit(std::string_view userNumber);
int SearchAudits();

// Asks for a folder: the chosen host folder, or empty when cancelled.
using FolderBrowser = std::function<QString(QWidget* parent, const QString& title)>;
// Installs another folder browser; an empty one puts back the desktop's.
void SetFolderBrowser(FolderBrowser browser);
// The folder browser with the given title (at most 199 characters).
QString BrowseForFolder(const QString& title, QWidget* parent = nullptr);
