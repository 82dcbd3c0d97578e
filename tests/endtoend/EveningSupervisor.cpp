// The supervisor program's evening, run in a child process of the day's test program: logged in
// as ADM while the desks still run, it changes an option and a security level, adds a
// technician and renames a location; once the day says the desks are off, it marks a closed
// ticket "No Archive" and runs the backup with the rebuild, then the archive. Every window is
// opened through the frame's commands and answered as a person would; failures are printed for
// the day to show, and the exit code says whether there were any.
#include "Evening.h"

#include "BackupSlots.h"
#include "CBSync.h"
#include "CBTick.h"
#include "CChangeNameDlg.h"
#include "CDatabaseDlg.h"
#include "CPathSettings.h"
#include "CPrefsDlg.h"
#include "CRegistryKey.h"
#include "CSettingsFile.h"
#include "CSupervisorApp.h"
#include "CTechnicianEditorDlg.h"
#include "CTechniciansDlg.h"
#include "DataTestUtil.h"
#include "DeskSession.h"
#include "MaintenanceDialogs.h"
#include "MaintenanceTestUtil.h"
#include "ModalScript.h"
#include "OptionsSteps.h"
#include "RenameKeys.h"
#include "Screenshot.h"
#include "ScriptedUi.h"
#include "SecurityLevelPage.h"
#include "SupervisorMainFrame.h"
#include "SystemSettings.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <map>

namespace {

namespace fs = std::filesystem;
using namespace qv::overseer;
using namespace evening;
using Frame = qv::overseer::CMainFrame;

void Snap(QWidget* window, const char* name)
{
    EXPECT_FALSE(qvtest::SaveScreenshot(window, QStringLiteral("endtoend/") + name).empty())
        << name;
}

// Closes a dialog that a step left open after a failure, so that the run goes on to report it.
template<class Dialog> std::function<void(Dialog&)> Closing(std::function<void(Dialog&)> act)
{
    return [act = std::move(act)](Dialog& dialog) {
        act(dialog);
        if (!dialog.IsEnded()) {
            ADD_FAILURE() << Dialog::staticMetaObject.className() << " was left open";
            dialog.reject();
        }
    };
}

// Selects the Options page with this id, as a click on its tree item does.
void ShowPageById(CPrefsDlg& prefs, int pageId)
{
    optionsteps::ShowPage(prefs, pageId);
    ASSERT_NE(prefs.CurrentPage(), -1);
    ASSERT_EQ(prefs.Pages()[static_cast<size_t>(prefs.CurrentPage())]->nPageId, pageId);
}

// The records of every table the rebuild and the backup handle, by table name.
std::map<std::string, TableRecordList> MaintainedRecords(const fs::path& folder)
{
    std::map<std::string, TableRecordList> records;
    for (const MaintainedTable& table : MaintainedTables())
        if (TableInUse(table))
            records[table.szName] = TableRecords((folder / table.szName).string());
    return records;
}

class Evening
{
public:
    Evening(Frame& frame, qvtest::ScriptedUi& ui, fs::path dataDir)
        : m_frame(frame), m_ui(ui), m_dataDir(std::move(dataDir))
    { }

    // The Options dialog: Add Ticket leaves the desk's tool bar, and the technicians' level
    // may add and edit technicians.
    void ChangeOptionAndLevel()
    {
        ASSERT_EQ(g_SettingsFile().Read(), 1);
        ASSERT_EQ(g_SystemSettings.bRemoveAddTicket, 0);
        ASSERT_EQ(g_SystemSettings.aSecurityLevels[kLevel].abRights[kEditTechniciansRight], 0);
        ModalScript script;
        script.Then<CPrefsDlg>(Closing<CPrefsDlg>([](CPrefsDlg& prefs) {
            ShowPageById(prefs, kOperationsPage);
            auto* removeAdd = prefs.CurrentPageObject()->Item<QCheckBox>(kAddTicketSwitch);
            ASSERT_NE(removeAdd, nullptr);
            removeAdd->click();
            Snap(&prefs, "6_options");
            ShowPageById(prefs, kLevelPage);
            auto* level = dynamic_cast<CSecurityLevelPage*>(prefs.CurrentPageObject());
            ASSERT_NE(level, nullptr);
            level->Sheet()->setCurrentIndex(1);
            auto* right = level->Tab(1)->Item<QCheckBox>(kEditTechniciansBox);
            ASSERT_NE(right, nullptr);
            right->click();
            Snap(&prefs, "6_security");
            prefs.OnOK();
        }));
        m_frame.OnOptions();
        EXPECT_TRUE(script.Done());
        ASSERT_EQ(g_SettingsFile().Read(), 1);
        EXPECT_EQ(g_SystemSettings.bRemoveAddTicket, 1);
        EXPECT_EQ(g_SystemSettings.aSecurityLevels[kLevel].abRights[kEditTechniciansRight], 1);
    }

    // The Technicians list's Add New, the editor filled in, and the new row in the list.
    void AddTechnician()
    {
        using Ident = CTechnicianIdentificationDlg;
        QStringList listed;
        ModalScript script;
        script
            .Then<CTechniciansDlg>(Closing<CTechniciansDlg>([&](CTechniciansDlg& list) {
                list.Item<QPushButton>(CTechniciansDlg::IDC_ADD_NEW)->click();
                for (int i = 0; i < list.List()->topLevelItemCount(); ++i)
                    listed << list.List()->topLevelItem(i)->text(0);
                Snap(&list, "6_technician");
                list.OnOK();
            }))
            .Then<CTechnicianEditorDlg>(
                Closing<CTechnicianEditorDlg>([](CTechnicianEditorDlg& editor) {
                    editor.SetDlgItemText(CTechnicianEditorDlg::IDC_TECH_ID, kNewTechId);
                    editor.SetDlgItemText(CTechnicianEditorDlg::IDC_TECH_NAME, kNewTechName);
                    Ident& page = *editor.Sheet()->m_pIdentification;
                    page.Item<QComboBox>(Ident::IDC_STATUS)->setCurrentIndex(0);
                    auto* level = page.Item<QComboBox>(Ident::IDC_SECURITY_LEVEL);
                    level->setCurrentIndex(level->findData(kLevel));
                    page.Item<QLineEdit>(Ident::IDC_PASSWORD)->setText(kNewTechPassword);
                    Snap(&editor, "6_technician_editor");
                    editor.OnOK();
                }));
        m_frame.OnTechnicians();
        EXPECT_TRUE(script.Done());
        EXPECT_TRUE(listed.contains(kNewTechId)) << listed.join(' ').toStdString();
        EXPECT_TRUE(Holds(Column(m_dataDir, "CBTECH", "HELPDESKID"), kNewTechId));
    }

    // The rename is refused while technicians are online: the box names them, and Cancel
    // opens no dialog and leaves the files unlocked and every table as it was.
    void RenameRefusedWhileOnline()
    {
        std::string online;
        g_CBSync().GetOnlineList(online, ",");
        ASSERT_NE(online.find("JD"), std::string::npos) << online;
        m_ui.ExpectMessage(QStringLiteral("The following technicians are still online.\n%1\n"
                                          "Please have them log out to continue.")
                               .arg(QString::fromStdString(online)),
                           IDCANCEL, MB_RETRYCANCEL | MB_ICONSTOP);
        QTimer noDialog;
        QObject::connect(&noDialog, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << dialog->metaObject()->className() << " opened";
                dialog->reject();
            }
        });
        noDialog.start(0);
        m_frame.OnRenameKeys(kRenameLocation);
        EXPECT_EQ(g_CBSync().FilesLocked(), 0);
        EXPECT_TRUE(Holds(Column(m_dataDir, "CBLOC", "LOCATIONID"), kOldLocation));
        EXPECT_FALSE(Holds(Column(m_dataDir, "CBLOC", "LOCATIONID"), kNewLocation));
    }

    // Once everyone is off, the dialog renames the location in every table that names it.
    void RenameLocation()
    {
        ASSERT_TRUE(Holds(Column(m_dataDir, "CBTICK", "LOCATION"), kOldLocation))
            << "the demo's tickets name the location";
        ExpectRenameQuestion();
        EXPECT_EQ(Rename(), "Done");

        const std::string atOld = std::string("@") + kOldLocation;
        const std::string atNew = std::string("@") + kNewLocation;
        const struct
        {
            const char* table;
            const char* field;
            std::string renamed; // what the demo's renamed records hold; empty: none need to
        } named[] = {
            {"CBLOC", "LOCATIONID", kNewLocation},
            {"CBUSER", "LOCATION", kNewLocation},
            {"CBTICK", "LOCATION", kNewLocation},
            {"CBTECH", "LOCATION", kNewLocation},
            {"CBEQUP", "USER", atNew},
            {"CBTRANS", "LOC_ID", {}},
        };
        for (const auto& n : named) {
            SCOPED_TRACE(n.table);
            const auto values = Column(m_dataDir, n.table, n.field);
            EXPECT_FALSE(Holds(values, kOldLocation));
            EXPECT_FALSE(Holds(values, atOld));
            if (!n.renamed.empty()) {
                EXPECT_TRUE(Holds(values, n.renamed));
            }
        }
    }

    // The raw ticket table's FLAGS of the kept ticket get "Y" in their seventh character.
    void MarkNoArchive()
    {
        ModalScript script;
        script
            .Then<CDatabaseDlg>(Closing<CDatabaseDlg>([](CDatabaseDlg& dialog) {
                QTableWidget& list = *dialog.List();
                int number = -1, flags = -1, row = -1;
                for (int c = 0; c < list.columnCount(); ++c) {
                    const QString name = list.horizontalHeaderItem(c)->text();
                    number = name == "TICKETNR" ? c : number;
                    flags = name == "FLAGS" ? c : flags;
                }
                ASSERT_GT(number, 0);
                ASSERT_GT(flags, 0);
                for (int r = 0; r < list.rowCount(); ++r)
                    if (list.item(r, number)->text() == kKeptTicket)
                        row = r;
                ASSERT_GE(row, 0);
                list.selectRow(row);
                dialog.EditCell(row, flags);
                EXPECT_EQ(list.item(row, flags)->text().mid(6, 1), "Y");
                list.scrollToItem(list.item(row, flags), QAbstractItemView::PositionAtCenter);
                Snap(&dialog, "6_no_archive");
                dialog.OnOK();
            }))
            .Then<CFieldValueDlg>(Closing<CFieldValueDlg>([](CFieldValueDlg& edit) {
                QString flags = edit.Item<QLineEdit>(CFieldValueDlg::IDC_LINE)->text();
                flags = flags.leftJustified(7, QLatin1Char(' '));
                flags[6] = QLatin1Char('Y');
                edit.SetText(flags);
                edit.OnOK();
            }));
        m_frame.OnViewTable(1);
        EXPECT_TRUE(script.Done());
    }

    // The rebuild backs every table up into a slot first; its records come back unchanged.
    void BackupAndRebuild()
    {
        ASSERT_EQ(g_SettingsFile().Read(), 1);
        const auto before = MaintainedRecords(m_dataDir);
        ASSERT_FALSE(before.at("CBTICK").empty());
        m_ui.ExpectMessage("Have you made a backup?", IDYES);
        ModalScript script;
        script.Then<CRebuildDlg>(Closing<CRebuildDlg>([](CRebuildDlg& dialog) {
            EXPECT_TRUE(WaitFor([&] { return dialog.Finished(); }));
            EXPECT_EQ(dialog.GetDlgItemText(kStepControl), "Rebuild Successful");
            Snap(&dialog, "6_backup");
            dialog.OnOK();
        }));
        m_frame.OnRebuild();
        EXPECT_TRUE(script.Done());

        EXPECT_EQ(MaintainedRecords(m_dataDir), before) << "the rebuild changed records";
        // The rebuilt index finds every ticket by its number.
        for (const auto& ticket : before.at("CBTICK"))
            EXPECT_EQ(::g_CBTick().FindNumber(ticket.at("TICKETNR")), 1) << ticket.at("TICKETNR");
        ::g_CBTick().CloseTable();
        int backups = 0;
        for (const fs::path& slot : BackupSlots(m_dataDir)) {
            std::string date, time;
            if (!ReadBackupInfo(slot, date, time))
                continue;
            ++backups;
            EXPECT_EQ(MaintainedRecords(slot), before) << slot;
            // The settings block with the evening's changes, and the solution tree.
            for (const char* file : {"ISHDR.FLE", "TREEFILE.KBT"}) {
                const std::string live = qvtest::ReadFile(m_dataDir / file);
                EXPECT_FALSE(live.empty()) << file;
                EXPECT_EQ(qvtest::ReadFile(slot / file), live) << file;
            }
        }
        EXPECT_EQ(backups, 1);
    }

    // Every closed ticket but the one marked "No Archive" goes into the archive.
    void Archive()
    {
        m_ui.ExpectMessage("Have you made a CURRENT backup???", IDYES);
        ModalScript script;
        script.Then<CArchiveDlg>(Closing<CArchiveDlg>([](CArchiveDlg& dialog) {
            dialog.Item<QRadioButton>(CArchiveDlg::IDC_ALL_CLOSED)->click();
            Snap(&dialog, "6_archive");
            dialog.OnOK();
        }));
        m_frame.OnArchive();
        EXPECT_TRUE(script.Done());
    }

private:
    void ExpectRenameQuestion()
    {
        m_ui.ExpectMessage(
            QStringLiteral("Are you sure you want to rename %1?\n\nNOTE: The new name will change "
                           "in related records (tickets, user profile, location profile, "
                           "equipment assigned to that location, etc).  Problem and resolution "
                           "description for tickets will not be affected.")
                .arg(QLatin1String(kOldLocation)),
            IDYES, MB_YESNO);
    }

    // The location picked, the new name typed and Change pressed; once the worker ended, the
    // status the dialog shows.
    QString Rename()
    {
        QString status;
        ModalScript script;
        script.Then<CChangeNameDlg>(Closing<CChangeNameDlg>([&](CChangeNameDlg& dialog) {
            dialog.Keys()->setCurrentIndex(dialog.Keys()->findText(kOldLocation));
            ASSERT_GE(dialog.Keys()->currentIndex(), 0);
            dialog.NewKey()->setText(kNewLocation);
            dialog.Item<QPushButton>(CChangeNameDlg::IDC_CHANGE)->click();
            EXPECT_TRUE(WaitFor([&] { return !dialog.Running(); }));
            status = dialog.GetDlgItemText(CChangeNameDlg::IDC_STATUS);
            Snap(&dialog, "6_rename");
            dialog.Item<QPushButton>(CChangeNameDlg::IDC_DONE)->click();
        }));
        m_frame.OnRenameKeys(kRenameLocation);
        EXPECT_TRUE(script.Done());
        return status;
    }

    Frame& m_frame;
    qvtest::ScriptedUi& m_ui;
    const fs::path m_dataDir;
};

void CheckQuiet(DataEnvironment& env, const char* stage)
{
    for (const RecordedMessage& box : env.boxes)
        ADD_FAILURE() << stage << ": unexpected box \"" << box.text << '"';
    for (const std::string& text : env.engineMessages)
        ADD_FAILURE() << stage << ": unexpected engine message \"" << text << '"';
    env.boxes.clear();
    env.engineMessages.clear();
}

bool Failed()
{
    return ::testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed();
}

void RunEvening(const fs::path& store, const fs::path& handover)
{
    DataEnvironment env;
    SetRegistryFolder(store.string());
    CPathSettings::SetOldIniFile(store / "Quorvane.ini");
    CSupervisorApp::InstallDialogs();
    qvtest::ScriptedUi ui;
    CSupervisorApp app;
    AnswerLogin("ADM", "");
    const bool in = app.InitInstance();
    const auto changesMade = [&] { HandOver(handover / kChangesMade, Failed() ? "failed" : "ok"); };
    if (!in || !app.MainFrame()) {
        ADD_FAILURE() << "ADM could not log in to the supervisor program";
        changesMade();
        return;
    }
    Frame& frame = *app.MainFrame();
    const fs::path dataDir = DataDirectory();
    frame.resize(900, 600);
    Snap(&frame, "6_supervisor");
    Evening evening(frame, ui, dataDir);
    evening.ChangeOptionAndLevel();
    evening.AddTechnician();
    evening.RenameRefusedWhileOnline();
    CheckQuiet(env, "the supervisor's changes");
    changesMade();
    if (Failed())
        return;

    if (!WaitFor([&] { return Exists(handover / kDesksOff); })) {
        ADD_FAILURE() << "the desks did not log off";
        return;
    }
    evening.RenameLocation();
    evening.MarkNoArchive();
    evening.BackupAndRebuild();
    evening.Archive();
    CheckQuiet(env, "the maintenance");
    EXPECT_TRUE(ui.Done()) << "a scripted box was not shown";
    app.ExitInstance();
}

} // namespace

QV_TEST_CHILD(supervisors_evening)
{
    if (args.size() != 2)
        return 2;
    RunEvening(args[0], args[1]);
    HandOver(std::filesystem::path(args[1]) / evening::kEveningOver, "over");
    return Failed() ? 1 : 0;
}
