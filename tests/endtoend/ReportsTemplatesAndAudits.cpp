// Step 7, at the end of the day with no desk running: the reports program shows its report list,
// the desk's management report counts the day's tickets into a PDF, the template editor saves a
// change to the template the day's mail went through, and the audit viewer shows a user's PC.
#include "AuditViewer.h"
#include "CMainFrame.h"
#include "CReportsApp.h"
#include "CReportsDlg.h"
#include "CSettingsFile.h"
#include "CTemplateEditorDlg.h"
#include "Cp1252.h"
#include "DataTestUtil.h"
#include "Day.h"
#include "DemoDirectory.h"
#include "ModalSteps.h"
#include "Paths.h"
#include "PrintTestUtil.h"
#include "ReportDialogs.h"
#include "Steps.h"
#include "SystemSettings.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <ostream>

namespace fs = std::filesystem;

namespace {

// The desk's "&Management Reports" command.
constexpr int kManagementReportsCommand = 10021;

// The report list as a reader of the file expects the tree: each group as "code - cc99  title",
// each report as "group / code - title" under the group before it.
QStringList ReportListPaths(const std::string& list)
{
    QStringList paths;
    QString group;
    for (const QString& line : QString::fromLatin1(list).split(QStringLiteral("\r\n"))) {
        if (line.size() < 10 || line.startsWith(';'))
            continue;
        const QString code = line.left(4);
        const QString title = line.mid(11);
        if (line.at(5) == 'p') {
            paths << group + " / " + code + " - " + title;
        } else {
            group = code + " - " + code.left(2) + "99  " + title;
            paths << group;
        }
    }
    return paths;
}

// The same paths read off the tree.
QStringList TreePaths(const QTreeWidget& tree)
{
    QStringList paths;
    for (int g = 0; g < tree.topLevelItemCount(); ++g) {
        const QTreeWidgetItem* group = tree.topLevelItem(g);
        paths << group->text(0);
        for (int r = 0; r < group->childCount(); ++r)
            paths << group->text(0) + " / " + group->child(r)->text(0);
    }
    return paths;
}

void ReportsProgramListsTheReports(Day& day)
{
    const QStringList expected
        = ReportListPaths(qvtest::ReadFile(fs::path(day.dataDir) / "REPORTS" / "QVREPTS.QVW"));
    ASSERT_FALSE(expected.isEmpty());
    bool shown = false;
    AnswerLogin(QStringLiteral("JD"), QString::fromLatin1(kDemoPassword));
    WhenModalShown<CReportsDlg>([&](CReportsDlg& reports) {
        shown = true;
        EXPECT_EQ(TreePaths(*reports.Tree()), expected);
        // The manager looks for the management reports; picking one starts nothing here.
        QTreeWidgetItem* management = nullptr;
        for (int g = 0; g < reports.Tree()->topLevelItemCount(); ++g)
            if (reports.Tree()->topLevelItem(g)->text(0).endsWith(
                    QStringLiteral("Management Reports")))
                management = reports.Tree()->topLevelItem(g);
        ASSERT_NE(management, nullptr);
        ASSERT_GT(management->childCount(), 0);
        management->setExpanded(true);
        reports.Tree()->setCurrentItem(management->child(0));
        Q_EMIT reports.Tree()->itemDoubleClicked(management->child(0), 0);
        EXPECT_EQ(QApplication::activeModalWidget(), &reports);
        day.Snap(&reports, QStringLiteral("7_reports_program"));
        reports.Item<QPushButton>(IDOK)->click();
    });
    CReportsApp program;
    EXPECT_TRUE(program.InitInstance());
    EXPECT_TRUE(shown);
    EXPECT_EQ(OnlineList(), "") << "the reports program left its online mark";
}

// What the activity summary counts for one technician (or TOTAL).
struct Activity
{
    int opened = 0;
    int closed = 0;
    bool operator==(const Activity&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Activity& a)
    {
        return out << a.opened << " opened, " << a.closed << " closed";
    }
};

std::string PrintedTechnician(const std::string& id)
{
    return id.empty() ? "Unassigned" : id;
}

// What the tickets table gives the management report over a period.
struct TicketCounts
{
    // Opened by who took them, closed by who resolved them, in the period.
    std::map<std::string, Activity> activity;
    // The open tickets each technician is assigned now, whatever their dates.
    std::map<std::string, int> load;
};

TicketCounts CountTickets(const std::string& dataDir, const QDate& start, const QDate& end)
{
    TicketCounts counts;
    const auto inPeriod = [&](const std::string& date) {
        const QDate day
            = QDate::fromString(QString::fromStdString(date), QStringLiteral("yyyyMMdd"));
        return day.isValid() && day >= start && day <= end;
    };
    for (const TableRecord& ticket : LiveTableRecords((fs::path(dataDir) / "CBTICK").string())) {
        const auto field = [&ticket](const char* name) { return FieldOf(ticket, name); };
        const bool closed = field("STATUS") == "C";
        if (inPeriod(field("DATE_IN"))) {
            ++counts.activity[PrintedTechnician(field("TAKEN_BY"))].opened;
            ++counts.activity["TOTAL"].opened;
        }
        if (closed && inPeriod(field("DATE_OUT"))) {
            ++counts.activity[PrintedTechnician(field("RESOLVEDBY"))].closed;
            ++counts.activity["TOTAL"].closed;
        }
        if (!closed) {
            ++counts.load[PrintedTechnician(field("ASSIGN_TO"))];
            ++counts.load["TOTAL"];
        }
    }
    return counts;
}

// A count as the reports print it: "-" for 0; false for any other word.
bool ReportNumber(const QString& word, int& value)
{
    bool ok = true;
    value = word == "-" ? 0 : word.toInt(&ok);
    return ok;
}

// The words of a line when its last `numbers` words are counts, else none.
QStringList CountedLine(const QString& line, int numbers)
{
    const QStringList words = line.simplified().split(' ');
    if (words.size() <= numbers)
        return {};
    int value = 0;
    for (int w = words.size() - numbers; w < words.size(); ++w)
        if (!ReportNumber(words[w], value))
            return {};
    return words;
}

// The rows of the printed activity summary: a technician, opened, closed, then the five
// priorities of each.
std::map<std::string, Activity> PrintedActivity(const QString& page)
{
    std::map<std::string, Activity> rows;
    for (const QString& line : page.split('\n')) {
        const QStringList words = CountedLine(line, 12);
        if (words.size() != 13)
            continue;
        Activity& row = rows[words[0].toStdString()];
        ReportNumber(words[1], row.opened);
        ReportNumber(words[2], row.closed);
    }
    return rows;
}

// The printed current load: each technician's tickets by priority (the first five counts of
// each status line), summed over the lines. A technician's first line starts with the id; the
// lines of further statuses start blank.
std::map<std::string, int> PrintedLoad(const QString& page)
{
    std::map<std::string, int> rows;
    std::string technician;
    for (const QString& line : page.split('\n')) {
        const QStringList words = CountedLine(line, 10);
        if (words.isEmpty())
            continue;
        if (!line.startsWith(' '))
            technician = words[0].toStdString();
        for (int w = words.size() - 10; w < words.size() - 5; ++w) {
            int value = 0;
            ReportNumber(words[w], value);
            rows[technician] += value;
        }
    }
    return rows;
}

void ManagementReportCountsTheTickets(Day& day)
{
    ASSERT_TRUE(day.StartDesk("JD", QString::fromLatin1(kDemoPassword)));
    QDate start, end;
    WhenModalShown<CManagementReportsDlg>([&](CManagementReportsDlg& options) {
        options.Item<QRadioButton>(IDC_PERIOD_MONTH)->click();
        start = options.Item<QDateEdit>(IDC_START_DATE)->date();
        end = options.Item<QDateEdit>(IDC_END_DATE)->date();
        options.Item<QPushButton>(IDOK)->click();
    });
    const fs::path pdf = day.env.dir / "management-report.pdf";
    WhenModalShown<CManagementReportPrintDlg>([&](CManagementReportPrintDlg& print) {
        const VpeHandle doc = g_ReportLayout.hDoc;
        EXPECT_EQ(VpeWriteDoc(doc, QString::fromStdString(pdf.string())), 1);
        day.Snap(&print, QStringLiteral("7_management_report"));
        qobject_cast<QDialog*>(VpeWindowHandle(doc))->reject();
    });
    ASSERT_NO_FATAL_FAILURE(day.Command(kManagementReportsCommand));
    day.StopDesk();

    ASSERT_TRUE(fs::exists(pdf));
    const QStringList pages = PdfPages(pdf);
    const auto page = [&pages](const char* title) {
        for (const QString& text : pages)
            if (text.contains(QLatin1String(title)))
                return text;
        ADD_FAILURE() << "no page \"" << title << '"';
        return QString();
    };
    const TicketCounts counted = CountTickets(day.dataDir, start, end);
    ASSERT_EQ(counted.activity.count("TOTAL"), 1u) << "no ticket of the month was found";
    EXPECT_EQ(PrintedActivity(page("Activity Summary By Technician")), counted.activity);
    EXPECT_EQ(PrintedLoad(page("Current Technician Load")), counted.load);
    EXPECT_FALSE(page("Technician Efficiency Summary").isEmpty());
}

// The template the desk mails a ticket through: the settings block's Send entry.
std::string SendTemplateName()
{
    EXPECT_EQ(g_SettingsFile().Read(), 1);
    const char* name = g_SystemSettings.aszEmailTemplates[kEmailSendTicket];
    return std::string(name, strnlen(name, sizeof g_SystemSettings.aszEmailTemplates[0]));
}

// Replaces the one line of `text` that reads `from` (CR LF ended) with `to`.
void ReplaceLine(std::string& text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from + "\r\n");
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

void TemplateEditorSavesTheChange(Day& day)
{
    const fs::path reports = fs::path(day.dataDir) / "REPORTS";
    const std::string name = SendTemplateName();
    ASSERT_FALSE(name.empty());
    const auto found = qv::os::FindExisting(reports / name);
    ASSERT_TRUE(found) << name;
    const QString file = QString::fromStdString(found->string());
    const std::string before = qvtest::ReadFile(*found);

    // The technician rewords the subject and one line of the letter, then saves.
    const QString subject = QStringLiteral("Your call is logged as ticket %T.Ticket_Number%");
    const QString line = QStringLiteral("we have logged your call under ticket %T.Ticket_Number%:");
    QString body;
    // The program runs its one dialog on the template named on its command line, in the REPORTS
    // folder the desk starts it in.
    CTemplateEditorDlg editor(file, reports / "QVTemplt.ini");
    WhenModalShown<CTemplateEditorDlg>([&](CTemplateEditorDlg& dialog) {
        EXPECT_EQ(dialog.GetDlgItemText(IDC_TPL_DESCRIPTION), QStringLiteral("Ticket received"));
        EXPECT_EQ(dialog.Item<QComboBox>(IDC_TPL_TO)->currentText(), QStringLiteral("User"));
        EXPECT_EQ(dialog.GetDlgItemText(IDC_TPL_SUBJECT),
                  QStringLiteral("Ticket %T.Ticket_Number% received"));
        dialog.SetDlgItemText(IDC_TPL_SUBJECT, subject);
        const QTextBlock old = dialog.Body()->document()->findBlockByNumber(2);
        EXPECT_EQ(old.text(),
                  QStringLiteral("we have logged your call as ticket %T.Ticket_Number%:"));
        QTextCursor cursor(old);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        dialog.Body()->setTextCursor(cursor);
        dialog.Body()->insertPlainText(line);
        body = dialog.Body()->toPlainText();
        dialog.Item<QPushButton>(IDC_TPL_SAVE)->click();
        day.Snap(&dialog, QStringLiteral("7_template_editor"));
        dialog.Item<QPushButton>(IDC_TPL_CLOSE)->click(); // saved: closes without asking
    });
    editor.DoModal();

    // The file holds the two changes in stored form and every other byte as it was.
    std::string expected = before;
    ReplaceLine(expected, "~4 Ticket %1001% received", "~4 Your call is logged as ticket %1001%");
    ReplaceLine(expected, "we have logged your call as ticket %1001%:",
                "we have logged your call under ticket %1001%:");
    EXPECT_EQ(qvtest::ReadFile(*found), expected);

    // Opened again, it reads back as the template the technician left.
    CTemplateEditorDlg again(file, reports / "QVTemplt.ini");
    WhenModalShown<CTemplateEditorDlg>([&](CTemplateEditorDlg& dialog) {
        EXPECT_EQ(dialog.GetDlgItemText(IDC_TPL_DESCRIPTION), QStringLiteral("Ticket received"));
        EXPECT_EQ(dialog.Item<QComboBox>(IDC_TPL_TO)->currentText(), QStringLiteral("User"));
        EXPECT_EQ(dialog.GetDlgItemText(IDC_TPL_SUBJECT), subject);
        EXPECT_EQ(dialog.Body()->toPlainText(), body);
        // A loaded template counts as changed, so leaving asks first.
        day.ui.ExpectMessage(QStringLiteral("Save changes to ") + dialog.FileName() + "?", IDNO);
        dialog.Item<QPushButton>(IDC_TPL_CLOSE)->click();
    });
    again.DoModal();
}

// One value of an audit file as the collector writes it: a 4-byte length, a 4-byte tag, the text.
struct AuditFileValue
{
    int32_t tag = 0;
    QString text;
};

// The values from a section's offset (in the file's header) to the end of the file.
std::vector<AuditFileValue> AuditFileValues(const std::string& bytes, int section)
{
    std::vector<AuditFileValue> values;
    int32_t at = 0;
    if (bytes.size() >= sizeof(AUDIT_FILE_HEADER))
        std::memcpy(&at, bytes.data() + 4 * section, 4);
    for (size_t pos = static_cast<size_t>(at); at > 0 && pos + 8 <= bytes.size();) {
        int32_t length = 0;
        AuditFileValue value;
        std::memcpy(&length, bytes.data() + pos, 4);
        std::memcpy(&value.tag, bytes.data() + pos + 4, 4);
        if (length < 0)
            break;
        value.text = qv::os::FromCp1252(bytes.substr(pos + 8, static_cast<size_t>(length)));
        values.push_back(value);
        pos += 8 + static_cast<size_t>(length);
    }
    return values;
}

QString Row(const QTreeWidgetItem* item, int columns)
{
    QStringList cells;
    for (int c = 0; c < columns; ++c)
        cells << item->text(c);
    return cells.join('|');
}

void AuditViewerShowsTheAuditFile(Day& day)
{
    const fs::path folder = fs::path(day.dataDir) / "QVAUDIT";
    // The desk's Search Audits starts the viewer without a user, on the audit folder.
    qvtest::ScopedEnv auditFolder("QVAUDIT_DIR", folder.string());
    QStringList files;
    for (const QString& name : QDir(QString::fromStdString(folder.string()))
                                   .entryList({QStringLiteral("*.aci")}, QDir::Files, QDir::Name))
        files << name;
    ASSERT_FALSE(files.isEmpty());
    QStringList listed; // name | number | last audit, as each file gives them
    for (const QString& name : files) {
        const std::string bytes = qvtest::ReadFile(folder / name.toStdString());
        listed << AuditFileValues(bytes, kAuditUserName).at(0).text + "|"
                + AuditFileValues(bytes, kAuditUserNumber).at(0).text + "|"
                + AuditFileValues(bytes, kAuditDate).at(0).text;
    }

    CFenwix_k7Dlg viewer {QString()};
    viewer.InitDialog();
    viewer.show();
    QTreeWidget* list = viewer.searchPage->list;
    QStringList shown;
    for (int r = 0; r < list->topLevelItemCount(); ++r)
        shown << Row(list->topLevelItem(r), 3);
    EXPECT_EQ(shown, listed);
    ASSERT_GT(list->topLevelItemCount(), 0);

    // The first user's audit, opened from the list.
    const std::string bytes = qvtest::ReadFile(folder / files.at(0).toStdString());
    Q_EMIT list->itemDoubleClicked(list->topLevelItem(0), 0);
    EXPECT_EQ(viewer.GetDlgItemText(1031), AuditFileValues(bytes, kAuditUserName).at(0).text);
    const std::vector<AuditFileValue> system = AuditFileValues(bytes, kAuditSystem);
    ASSERT_GE(system.size(), size_t(kSystemValues));
    for (int n = 0; n < kSystemValues; ++n)
        EXPECT_EQ(viewer.systemPage->fields[n]->text(), system[n].text) << "system value " << n + 1;
    const std::vector<AuditFileValue> network = AuditFileValues(bytes, kAuditNetwork);
    ASSERT_GE(network.size(), size_t(kNetworkValues));
    EXPECT_EQ(viewer.networkPage->hostName->text(), network[0].text);
    EXPECT_EQ(viewer.networkPage->ipAddress->text(), network[1].text);
    // Each drive: its letter (the drive tag), then label, type and eight more values.
    QStringList drives;
    const std::vector<AuditFileValue> driveValues = AuditFileValues(bytes, kAuditDrives);
    for (size_t v = 0; v + kDriveValues <= driveValues.size() && driveValues[v].tag == kDriveTag;
         v += kDriveValues)
        drives << driveValues[v].text + "|" + driveValues[v + 1].text + "|"
                + driveValues[v + 2].text;
    EXPECT_FALSE(drives.isEmpty());
    QStringList driveRows;
    for (int r = 0; r < viewer.drivePage->list->topLevelItemCount(); ++r)
        driveRows << Row(viewer.drivePage->list->topLevelItem(r), 3);
    EXPECT_EQ(driveRows, drives);

    viewer.sheet->setCurrentWidget(viewer.systemPage);
    day.Snap(&viewer, QStringLiteral("7_audit_viewer"));
    viewer.Item<QPushButton>(IDCANCEL)->click();
    EXPECT_FALSE(viewer.isVisible());
}

} // namespace

void ReportsTemplatesAndAudits(Day& day)
{
    day.StopDesk(); // the day's desks have logged off
    ASSERT_NO_FATAL_FAILURE(ReportsProgramListsTheReports(day));
    ASSERT_NO_FATAL_FAILURE(ManagementReportCountsTheTickets(day));
    ASSERT_NO_FATAL_FAILURE(TemplateEditorSavesTheChange(day));
    ASSERT_NO_FATAL_FAILURE(AuditViewerShowsTheAuditFile(day));
    day.CheckQuiet("step 7");
}
