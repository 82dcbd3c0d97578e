// The rename dialog on the demo directory: the worker renames while the dialog stays open and
// cannot be closed, the questions come on the dialog's own thread, and refusals change nothing.
#include "CChangeNameDlg.h"
#include "MemoFiles.h"
#include "MessageBox.h"
#include "RenameKeys.h"
#include "Screenshot.h"
#include "SupervisorSession.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace qv::overseer;

// Appends records straight into the table files under dataDir, runs a rename through the dialog,
// and reads the files back to see what was stored. Messages are queued on ui before Rename is
// called, because the boxes come up while Rename is still at work. Rename clicks Change and, when
// a worker started, runs an event loop until RenameEnded. Append and Values each open and close
// the table with an engine context of their own, so the checks look at the tables and not at the
// dialog's state. Holds compares exactly, which the upper and lower case checks rely on.
class ChangeNameDlgTest : public LoggedInSupervisorTest
{
protected:
    // Fields that are not named stay blank, because d4blank clears the record before the values go
    // in. The ASSERTs end this helper alone and not the calling test, though the test still counts
    // as failed.
    void Append(const char* table, const std::vector<std::pair<const char*, std::string>>& values)
    {
        CODE4 c4;
        const std::string path = (fs::path(dataDir) / (std::string(table) + ".DBF")).string();
        DATA4* d4 = d4open(&c4, path.c_str());
        ASSERT_NE(d4, nullptr) << table;
        d4appendStart(d4, 0);
        d4blank(d4);
        for (const auto& [name, value] : values)
            f4assign(d4field(d4, name), value.c_str());
        ASSERT_EQ(d4append(d4), 0);
        d4close(d4);
    }

    // The field of every record whose other field holds `key`.
    std::vector<std::string> Values(const char* table, const char* field)
    {
        // Gives one field of each record the scan reaches, without its padding. A table that does
        // not open gives an empty vector, just like a table without records, so a "not held" check
        // means most beside a "held" check on the same field.
        CODE4 c4;
        const std::string path = (fs::path(dataDir) / (std::string(table) + ".DBF")).string();
        DATA4* d4 = d4open(&c4, path.c_str());
        std::vector<std::string> values;
        if (!d4)
            return values;
        // The scan stops at the first result other than r4success, which covers the end of the
        // table as well as an empty one.
        for (int rc = d4top(d4); rc == r4success; rc = d4skip(d4, 1)) {
            std::string text = f4str(d4field(d4, field));
            // Character fields are padded with blanks to their width. For "NEW   " the last
            // non-blank is at 2, so the text is cut from 3. In an all-blank field nothing is
            // found, npos + 1 wraps to 0 and the text becomes empty.
            text.erase(text.find_last_not_of(' ') + 1);
            values.push_back(text);
        }
        d4close(d4);
        return values;
    }

    // An exact comparison, so "b12" does not count as "B12".
    static bool Holds(const std::vector<std::string>& values, const std::string& value)
    {
        return std::find(values.begin(), values.end(), value) != values.end();
    }

    // Picks a key, types the new one and presses Change; waits for the worker's end when one
    // started.
    static void Rename(CChangeNameDlg& dialog, const QString& from, const QString& to,
                       bool* closedMidRun = nullptr)
    {
        // findText gives -1 for a key that is not listed, which clears the selection and makes the
        // next check fail before anything is clicked.
        dialog.Keys()->setCurrentIndex(dialog.Keys()->findText(from));
        ASSERT_GE(dialog.Keys()->currentIndex(), 0) << from.toStdString();
        dialog.NewKey()->setText(to);
        QEventLoop loop;
        // Connected before the click, since the worker may already be under way when click()
        // returns.
        QObject::connect(&dialog, &CChangeNameDlg::RenameEnded, &loop, &QEventLoop::quit);
        dialog.Item<QPushButton>(CChangeNameDlg::IDC_CHANGE)->click();
        // A refused rename starts no worker, so waiting for RenameEnded here could hang the test.
        // This return leaves *closedMidRun as the caller set it.
        if (!dialog.Running())
            return;
        // Escape and the close command while the worker runs.
        dialog.reject();
        dialog.close();
        // Taken before the loop runs, so it tells whether the two close attempts above had an
        // effect during the run and not after it.
        if (closedMidRun)
            *closedMidRun = dialog.IsEnded() || !dialog.isVisible();
        // Keeps the dialog's thread handling events until RenameEnded arrives.
        loop.exec();
    }

    // The wording for locations. The question for users lists other related records and is spelled
    // out in the tests that need it.
    static QString Question(const char* key)
    {
        return QStringLiteral(
                   "Are you sure you want to rename %1?\n\nNOTE: The new name will change "
                   "in related records (tickets, user profile, location profile, "
                   "equipment assigned to that location, etc).  Problem and resolution "
                   "description for tickets will not be affected.")
            .arg(QLatin1String(key));
    }
};

// One record in each table that refers to a location, so that a single rename shows which
// references follow and which stay.
TEST_F(ChangeNameDlgTest, ALocationRenameRunsOnTheWorkerAndTheDialogCannotCloseMeanwhile)
{
    Append("CBLOC", {{"LOCATIONID", "B12"}});
    Append("CBTICK", {{"TICKETNR", "000101"}, {"LOCATION", "B12"}});
    // Differs from the key in case alone. It must still read "b12" after the rename, which shows
    // that references are matched with case.
    Append("CBTICK", {{"TICKETNR", "000102"}, {"LOCATION", "b12"}});
    // An archived ticket, which the rename must leave with the old id.
    Append("CBARCH", {{"TICKETNR", "000103"}, {"LOCATION", "B12"}});
    Append("CBUSER", {{"NAME", "Zed"}, {"LOCATION", "B12"}});
    Append("CBTECH", {{"HELPDESKID", "ZZ"}, {"LOCATION", "B12"}});
    // Equipment that belongs to a location holds the id behind an "@" in the USER field, so the
    // rename has to turn "@B12" into "@NEW".
    Append("CBEQUP", {{"EQUIPID", "PC9"}, {"USER", "@B12"}});

    CChangeNameDlg dialog(kRenameLocation);
    dialog.InitDialog();
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Change Location ID");
    ui.ExpectMessage(Question("B12"), IDYES, MB_YESNO);
    // Starts as true so that the check below also fails when no worker ran: Rename writes to it
    // only in the middle of a run.
    bool closedMidRun = true;
    Rename(dialog, "B12", "NEW", &closedMidRun);
    EXPECT_FALSE(closedMidRun);
    EXPECT_FALSE(dialog.Running());
    EXPECT_EQ(dialog.GetDlgItemText(CChangeNameDlg::IDC_STATUS), "Done");
    EXPECT_EQ(dialog.Item<QPushButton>(CChangeNameDlg::IDC_DONE)->text(), "Done");
    // The list has taken over the new id and keeps it selected, so a further rename could start
    // from it.
    EXPECT_EQ(dialog.Keys()->currentText(), "NEW");
    qvtest::SaveScreenshot(&dialog, "change_location_id");

    EXPECT_TRUE(Holds(Values("CBLOC", "LOCATIONID"), "NEW"));
    EXPECT_FALSE(Holds(Values("CBLOC", "LOCATIONID"), "B12"));
    const auto tickets = Values("CBTICK", "LOCATION");
    EXPECT_TRUE(Holds(tickets, "NEW"));
    EXPECT_TRUE(Holds(tickets, "b12"));
    EXPECT_FALSE(Holds(tickets, "B12"));
    // Comparing the whole vector shows both that the archived ticket kept its location and that no
    // other record came in.
    EXPECT_EQ(Values("CBARCH", "LOCATION"), std::vector<std::string> {"B12"});
    EXPECT_TRUE(Holds(Values("CBUSER", "LOCATION"), "NEW"));
    EXPECT_TRUE(Holds(Values("CBTECH", "LOCATION"), "NEW"));
    EXPECT_TRUE(Holds(Values("CBEQUP", "USER"), "@NEW"));
    EXPECT_FALSE(Holds(Values("CBEQUP", "USER"), "@B12"));
}

TEST_F(ChangeNameDlgTest, AUserRenameThroughTheDialogCarriesTheNameAndMovesTheMemo)
{
    Append("CBUSER", {{"NAME", "Ann Lee"}, {"LOCATION", "B12"}});
    Append("CBTICK", {{"TICKETNR", "000201"}, {"USER_NAME", "Ann Lee"}});
    // Another spelling in lower case, which has to survive the rename just as "Ann Lee" has to go.
    Append("CBTICK", {{"TICKETNR", "000202"}, {"USER_NAME", "ann lee"}});
    Append("CBARCH", {{"TICKETNR", "000203"}, {"USER_NAME", "Ann Lee"}});
    Append("CBEQUP", {{"EQUIPID", "PC7"}, {"USER", "Ann Lee"}});
    fs::create_directories(fs::path(dataDir) / "MEMOS");
    const fs::path memos = fs::path(dataDir) / "MEMOS";
    const fs::path oldMemo = memos / MakeMemoFileName(kMemoUser, "Ann Lee");
    const fs::path newMemo = memos / MakeMemoFileName(kMemoUser, "Ann Smith");
    // The memo file name is derived from the user name. If both names gave the same file, the
    // checks for a moved memo at the end would contradict each other.
    ASSERT_NE(oldMemo, newMemo);
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before the dialog starts.
    std::ofstream(oldMemo) << "prefers e-mail";

    CChangeNameDlg dialog(kRenameUser);
    dialog.InitDialog();
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Change User Name");
    EXPECT_EQ(dialog.GetDlgItemText(CChangeNameDlg::IDC_LIST_LABEL), "Pick a User name");
    EXPECT_EQ(dialog.GetDlgItemText(CChangeNameDlg::IDC_NEW_LABEL), "Change User name to");
    ui.ExpectMessage(QStringLiteral("Are you sure you want to rename Ann Lee?\n\nNOTE: The new "
                                    "name will change in related records (tickets, user "
                                    "profile, equipment assigned to them, etc).  Problem and "
                                    "resolution description for tickets will not be affected."),
                     IDYES, MB_YESNO);
    // True to begin with, so a rename that never reached the worker cannot pass.
    bool closedMidRun = true;
    Rename(dialog, "Ann Lee", "Ann Smith", &closedMidRun);
    EXPECT_FALSE(closedMidRun);
    EXPECT_EQ(dialog.GetDlgItemText(CChangeNameDlg::IDC_STATUS), "Done");
    EXPECT_EQ(dialog.Keys()->currentText(), "Ann Smith");
    // The old name must be gone from the list, not just joined by the new one.
    EXPECT_EQ(dialog.Keys()->findText("Ann Lee"), -1);
    EXPECT_TRUE(dialog.NewKey()->text().isEmpty());
    qvtest::SaveScreenshot(&dialog, "change_user_name");

    EXPECT_TRUE(Holds(Values("CBUSER", "NAME"), "Ann Smith"));
    EXPECT_FALSE(Holds(Values("CBUSER", "NAME"), "Ann Lee"));
    const auto tickets = Values("CBTICK", "USER_NAME");
    EXPECT_TRUE(Holds(tickets, "Ann Smith"));
    EXPECT_TRUE(Holds(tickets, "ann lee"));
    EXPECT_FALSE(Holds(tickets, "Ann Lee"));
    EXPECT_EQ(Values("CBARCH", "USER_NAME"), std::vector<std::string> {"Ann Lee"});
    EXPECT_TRUE(Holds(Values("CBEQUP", "USER"), "Ann Smith"));
    EXPECT_FALSE(Holds(Values("CBEQUP", "USER"), "Ann Lee"));
    // The memo must have moved and not been copied: the old file is gone and the new one holds the
    // same text.
    EXPECT_FALSE(fs::exists(oldMemo));
    EXPECT_EQ(qvtest::ReadFile(newMemo), "prefers e-mail");
}

// Three ways a rename can stop: the name already exists, the new name is blank, or the user
// answers No when the memo file cannot be updated. The last case is then run again with Yes to
// show that the same rename can go on.
TEST_F(ChangeNameDlgTest, RefusalsAndTheMemoQuestionComeOnTheDialogsThread)
{
    Append("CBUSER", {{"NAME", "Ann Lee"}});
    {
        CChangeNameDlg users(kRenameUser);
        users.InitDialog();
        ui.ExpectMessage(QStringLiteral("Are you sure you want to rename Ann Lee?\n\nNOTE: The new "
                                        "name will change in related records (tickets, user "
                                        "profile, equipment assigned to them, etc).  Problem and "
                                        "resolution description for tickets will not be affected."),
                         IDYES);
        // Queued after the confirmation, as the existing name is reported once the user has said
        // Yes. Renaming "Ann Lee" to itself is enough to meet an existing name.
        ui.ExpectMessage("User name already exist, please enter different one.");
        Rename(users, "Ann Lee", "Ann Lee");
        // No confirmation is queued here, because a blank name is refused without asking first.
        ui.ExpectMessage("Change to can not be blank.");
        Rename(users, "Ann Lee", "");
        EXPECT_TRUE(Holds(Values("CBUSER", "NAME"), "Ann Lee"));
    }

    Append("CBLOC", {{"LOCATIONID", "Main Office 1"}});
    fs::create_directories(fs::path(dataDir) / "MEMOS");
    const fs::path memo
        = fs::path(dataDir) / "MEMOS" / MakeMemoFileName(kMemoLocation, "Main Office 1");
    // Gives the location a memo, so that the rename has a memo file to deal with.
    std::ofstream(memo) << "memo";
    CChangeNameDlg locations(kRenameLocation);
    locations.InitDialog();
    ui.ExpectMessage(Question("Main Office 1"), IDYES);
    // Answering No gives up the whole rename and not just the memo: the location id stays and the
    // status does not reach "Done".
    ui.ExpectMessage("Unable to update location memo file.\n\nDoes you wish to continue?", IDNO,
                     MB_YESNO | MB_ICONQUESTION);
    Rename(locations, "Main Office 1", "MainOffice1");
    EXPECT_TRUE(Holds(Values("CBLOC", "LOCATIONID"), "Main Office 1"));
    EXPECT_NE(locations.GetDlgItemText(CChangeNameDlg::IDC_STATUS), "Done");
    // The same dialog is used again. Rename finds the key by its text, so this also needs the old
    // id to be still in the list after the run that was given up.
    ui.ExpectMessage(Question("Main Office 1"), IDYES);
    ui.ExpectMessage("Unable to update location memo file.\n\nDoes you wish to continue?", IDYES,
                     MB_YESNO | MB_ICONQUESTION);
    Rename(locations, "Main Office 1", "MainOffice1");
    // With Yes the id changes although the memo could not be updated, and the memo file is still
    // at its old path.
    EXPECT_TRUE(Holds(Values("CBLOC", "LOCATIONID"), "MainOffice1"));
    EXPECT_TRUE(fs::exists(memo));
}

} // namespace
