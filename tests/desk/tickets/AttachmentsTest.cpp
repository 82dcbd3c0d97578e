// Attachment texts and rows: the stored, shown and real forms of a path, the options dialog that
// copies, moves or leaves a chosen file, the ticket's Attachments page and opening an attachment.
#include "CAttachIcon.h"
#include "CAttachmentOptionsDlg.h"
#include "CSpellEdit.h"
#include "CTicketAttachmentsDlg.h"
#include "DeskPaths.h"
#include "Screenshot.h"
#include "TicketDlgFixture.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

// Stands in for the ATTACH folder in shown text, where the stored form has "<1>". It carries no
// trailing backslash, so the cases below append the rest directly, as in kShown + "sub\\a.doc".
const std::string kShown = "<Quorvane Attachment's Directory>";

// The base fixture supplies env, ui and shell. Answers for file choosers and message boxes are
// queued on ui before the call that triggers them, and shell records what would have been opened
// or started.
class AttachmentsTest : public TicketDlgFixture
{
protected:
    fs::path Dir() const { return fs::path(env.dir.str()); }
    // A file with `text` at the path under the data directory, folders made as needed.
    fs::path Put(const fs::path& relative, const std::string& text = "x")
    {
        // The path must be relative: an absolute one would replace Dir() in the join, and the file
        // would land outside the test's directory.
        const fs::path p = Dir() / relative;
        // Folders that already exist are accepted, so several files can be put into one folder. A
        // plain file in the place of a parent folder makes this throw.
        fs::create_directories(p.parent_path());
        qvtest::WriteFile(p, text);
        return p;
    }
    static QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }
    std::string DataDir() const { return g_szDataDir; }

    // Runs `steps` on the options dialog once its modal loop is up.
    static void WhenOptionsShown(std::function<void(CAttachmentOptionsDlg*)> steps)
    {
        // The timer is queued before ChooseFile is called and fires once an event loop runs, which
        // the modal dialog provides. The steps are copied into the timer, but the locals they
        // capture by reference must live until ChooseFile returns. They must also end the dialog
        // with OnOK or OnCancel, or the modal loop would go on waiting.
        QTimer::singleShot(0, [steps] {
            // Qt lists hidden top-level widgets too, so the visibility check skips a dialog that
            // is constructed but not yet shown.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<CAttachmentOptionsDlg*>(w); d && d->isVisible()) {
                    steps(d);
                    return;
                }
            ADD_FAILURE() << "the options dialog was not shown";
        });
    }
    // Uses click() rather than setChecked(), so the dialog gets the clicked signal as from a user.
    // A disabled button ignores it.
    static void Click(CAttachmentOptionsDlg* d, int id) { d->Item<QRadioButton>(id)->click(); }
};

// Each text is converted to the shown form, the shown form back to the stored one, and the
// original text to the real path. A host path such as data + "ATTACH/sub/a.doc" is therefore shown
// as kShown + "sub\\a.doc" and saved as "<1>sub\\a.doc", while its real form stays the host path
// as given.
TEST_F(AttachmentsTest, PathFormsConvertBetweenStoredShownAndReal)
{
    // The data directory with its closing separator, as host paths from the chooser carry it.
    const std::string data = FolderWithSeparator(g_szDataDir);
    std::string attachReal = "Attach\\";
    // Changes the string in place, so from here on attachReal is the prefix expected in front of
    // the rest of a token text.
    PrefixDataFolder(attachReal);
    // shown: what a row shows; saved: what the row stores back; real: the file opened.
    struct Case
    {
        const char* what;
        std::string text;
        std::string shown;
        std::string saved;
        std::string real;
    };
    // The placeholder matches in any letter case and is shown as typed, but is saved as "<1>". A
    // backslash right after the token is kept, so "<1>\\x" survives the round trip. ATTACHMENTS
    // guards against matching ATTACH as a mere prefix of a folder name.
    const Case cases[] = {
        {"empty", "", "", "", ""},
        {"stored with a subfolder", "<1>sub\\a.doc", kShown + "sub\\a.doc", "<1>sub\\a.doc",
         attachReal + "sub\\a.doc"},
        {"shown form", kShown + "sub\\a.doc", kShown + "sub\\a.doc", "<1>sub\\a.doc",
         attachReal + "sub\\a.doc"},
        {"placeholder in another case", "<quorvane attachment's directory>b.txt",
         "<quorvane attachment's directory>b.txt", "<1>b.txt", attachReal + "b.txt"},
        {"a rest with its own backslash", "<1>\\x", kShown + "\\x", "<1>\\x", attachReal + "\\x"},
        {"host path inside ATTACH", data + "ATTACH/sub/a.doc", kShown + "sub\\a.doc",
         "<1>sub\\a.doc", data + "ATTACH/sub/a.doc"},
        {"ATTACH in lower case", data + "attach/a.doc", kShown + "a.doc", "<1>a.doc",
         data + "attach/a.doc"},
        {"ATTACHMENTS is another folder", data + "ATTACHMENTS/a.doc", data + "ATTACHMENTS/a.doc",
         data + "ATTACHMENTS/a.doc", data + "ATTACHMENTS/a.doc"},
        {"a file elsewhere", "/home/jd/report.pdf", "/home/jd/report.pdf", "/home/jd/report.pdf",
         "/home/jd/report.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string shown = CAttachIcon::ToAttachmentToken(c.text);
        EXPECT_EQ(shown, c.shown);
        // Starts from the shown text, not from c.text, because a row stores back what it displays.
        // The second argument 0 asks for the stored form, 1 for the real path.
        EXPECT_EQ(CAttachIcon::FromAttachmentToken(shown, 0), c.saved);
        EXPECT_EQ(CAttachIcon::FromAttachmentToken(c.text, 1), c.real);
    }
}

// A file lying directly in ATTACH (found whatever its case) is attached as it is; one in a
// subfolder gets the options dialog, and left alone it is stored relative to ATTACH.
TEST_F(AttachmentsTest, AFileInAttachIsTakenAsItIsAndOneInASubfolderGetsTheOptions)
{
    // No dialog steps are queued for this file: ChooseFile has to return without opening the
    // options, or the modal loop would have nobody to close it.
    const fs::path direct = Put("attach/direct.doc");
    {
        ui.ExpectFileName(Q(direct));
        CAttachmentOptionsDlg dlg;
        EXPECT_EQ(dlg.ChooseFile(), Q(direct));
        EXPECT_EQ(dlg.m_bCancelled, 0);
    }
    const fs::path sub = Put("attach/sub/a.doc");
    ui.ExpectFileName(Q(sub));
    CAttachmentOptionsDlg dlg;
    bool shown = false;
    WhenOptionsShown([&](CAttachmentOptionsDlg* d) {
        shown = true;
        EXPECT_TRUE(d->Item<QRadioButton>(CAttachmentOptionsDlg::IDC_LEAVE)->isChecked());
        // Asks whether the field is shown relative to the dialog, so the answer depends on the
        // field and its parents inside the dialog.
        EXPECT_FALSE(d->GetDlgItem(CAttachmentOptionsDlg::IDC_NEW_NAME)->isVisibleTo(d));
        EXPECT_EQ(d->GetDlgItemText(CAttachmentOptionsDlg::IDC_SOURCE), Q(sub));
        d->OnOK();
    });
    const QString chosen = dlg.ChooseFile();
    // If no event loop ran, the timer would not have fired and the checks inside the steps would
    // have been skipped unnoticed. The flag catches that.
    EXPECT_TRUE(shown);
    EXPECT_EQ(chosen, Q(sub));
    // The same round trip as a row makes: the chosen host path becomes the placeholder text, then
    // the stored form.
    const std::string stored = CAttachIcon::FromAttachmentToken(
        CAttachIcon::ToAttachmentToken(chosen.toStdString()), 0);
    EXPECT_EQ(stored, "<1>sub\\a.doc");
}

// Copy and move both start with no ATTACH folder, so the dialog has to make it before the file can
// land there. Cancelling must leave the source in place and return an empty path.
TEST_F(AttachmentsTest, CopyMoveAndCancelFromAnotherFolder)
{
    struct Case
    {
        const char* what;
        // Holds the control ID of the radio button to click; a negative value cancels the dialog
        // without choosing.
        int choice; // 0 copy, 1 move, -1 cancel
        bool sourceKept;
        bool copied;
    };
    const Case cases[] = {
        {"copy", CAttachmentOptionsDlg::IDC_COPY, true, true},
        {"move", CAttachmentOptionsDlg::IDC_MOVE, false, true},
        {"cancel", -1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Dir() / "ATTACH");
        // The case label serves as both file name and contents, so the copy case expects
        // ATTACH/copy.txt to contain "copy".
        const fs::path source = Put(fs::path("outside") / (std::string(c.what) + ".txt"), c.what);
        ui.ExpectFileName(Q(source));
        CAttachmentOptionsDlg dlg;
        WhenOptionsShown([&](CAttachmentOptionsDlg* d) {
            if (c.choice < 0)
                d->OnCancel();
            else {
                Click(d, c.choice);
                d->OnOK();
            }
        });
        const QString result = dlg.ChooseFile();
        const fs::path target = Dir() / "ATTACH" / source.filename();
        EXPECT_EQ(fs::exists(source), c.sourceKept);
        EXPECT_EQ(fs::exists(target), c.copied);
        EXPECT_EQ(dlg.m_bCancelled, c.copied ? 0 : 1);
        if (c.copied) {
            EXPECT_EQ(qvtest::ReadFile(target), c.what);
            // Compared as paths rather than strings, so a doubled separator would not count as a
            // difference.
            EXPECT_EQ(fs::path(result.toStdString()), target);
        } else {
            EXPECT_TRUE(result.isEmpty());
        }
    }
}

// A name clash: Replace swaps in the new contents; Rename to a free name copies beside the old
// file; Rename to an existing name, or one that leads out of the folder, keeps the dialog open
// with the name selected; an empty name fails the copy onto the existing file.
TEST_F(AttachmentsTest, ANameClashIsReplacedOrRenamed)
{
    struct Case
    {
        const char* what;
        bool replace;
        QString newName;
        QString message; // empty: closes with OK
        // Null when the case must leave ATTACH as it was.
        const char* landsAs; // file in ATTACH that gets the new contents
    };
    const QString exists = QStringLiteral("Renamed file already exist in Quorvane's Attachments "
                                          "directory, please choose another name");
    const Case cases[] = {
        {"replace", true, {}, {}, "same.txt"},
        {"rename to a free name", false, QStringLiteral("other.txt"), {}, "other.txt"},
        {"rename to an existing name", false, QStringLiteral("taken.txt"), exists, nullptr},
        {"rename out of the folder", false, QStringLiteral("../escape.txt"), exists, nullptr},
        {"rename with a separator", false, QStringLiteral("sub/x.txt"), exists, nullptr},
        {"rename to nothing", false, QString(), QStringLiteral("Error Copying File"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case from the same two files, since a replaced same.txt or a new other.txt
        // would change the outcome of the next one.
        fs::remove_all(Dir() / "ATTACH");
        Put("ATTACH/same.txt", "old");
        Put("ATTACH/taken.txt", "taken");
        const fs::path source = Put("outside/same.txt", "new");
        ui.ExpectFileName(Q(source));
        if (!c.message.isEmpty())
            ui.ExpectMessage(c.message);
        CAttachmentOptionsDlg dlg;
        WhenOptionsShown([&](CAttachmentOptionsDlg* d) {
            // Choosing Copy brings up the clash controls, because ATTACH already holds a same.txt
            // like the source. The checks on Rename must come after this click.
            Click(d, CAttachmentOptionsDlg::IDC_COPY);
            // The clash offers Rename first.
            EXPECT_TRUE(d->GetDlgItem(CAttachmentOptionsDlg::IDC_NEW_NAME)->isVisibleTo(d));
            EXPECT_TRUE(d->Item<QRadioButton>(CAttachmentOptionsDlg::IDC_RENAME)->isChecked());
            if (c.replace) {
                Click(d, CAttachmentOptionsDlg::IDC_REPLACE);
                EXPECT_FALSE(d->GetDlgItem(CAttachmentOptionsDlg::IDC_NEW_NAME)->isEnabled());
            } else {
                d->SetDlgItemText(CAttachmentOptionsDlg::IDC_NEW_NAME, c.newName);
            }
            d->OnOK();
            if (!c.message.isEmpty()) {
                // A refused OK has to leave the modal loop running, so that the user can correct
                // the name.
                EXPECT_FALSE(d->IsEnded());
                // An empty name has no text to select, so the selection is checked only for the
                // other refused names.
                if (!c.newName.isEmpty()) {
                    EXPECT_EQ(d->Item<QLineEdit>(CAttachmentOptionsDlg::IDC_NEW_NAME)
                                  ->selectedText(),
                              c.newName);
                }
                // The dialog is still open after the refusal; cancelling ends the loop so that
                // ChooseFile can return.
                d->OnCancel();
            }
        });
        dlg.ChooseFile();
        EXPECT_EQ(qvtest::ReadFile(Dir() / "ATTACH/taken.txt"), "taken");
        // From ATTACH, "../escape.txt" would lead to this place in the data directory.
        EXPECT_FALSE(fs::exists(Dir() / "escape.txt"));
        if (c.landsAs) {
            EXPECT_EQ(qvtest::ReadFile(Dir() / "ATTACH" / c.landsAs), "new");
            // After a successful copy the member names the file in ATTACH, not the one picked:
            // renaming to other.txt gives ATTACH/other.txt.
            EXPECT_EQ(dlg.m_strSourcePath, Q(Dir() / "ATTACH" / c.landsAs));
        } else {
            EXPECT_EQ(qvtest::ReadFile(Dir() / "ATTACH/same.txt"), "old");
            EXPECT_EQ(dlg.m_bCancelled, 1);
        }
        // Nothing half-copied stays behind.
        for (const auto& entry : fs::directory_iterator(Dir() / "ATTACH"))
            EXPECT_NE(entry.path().filename().string().rfind(".qvcopy", 0), 0u);
    }
}

// A target folder that cannot be made leaves only "Leave the file alone.".
TEST_F(AttachmentsTest, AnUncreatableFolderLeavesOnlyLeave)
{
    // A directory of that name has to go first, or the plain file could not be written in its
    // place.
    fs::remove_all(Dir() / "ATTACH");
    Put("ATTACH", "a file where the folder should be");
    const fs::path source = Put("outside/a.txt");
    const std::string folder = (Dir() / "ATTACH").string();
    ui.ExpectFileName(Q(source));
    ui.ExpectMessage(QStringLiteral("Unable to create directory %1").arg(Q(Dir() / "ATTACH")));
    CAttachmentOptionsDlg dlg;
    WhenOptionsShown([&](CAttachmentOptionsDlg* d) {
        EXPECT_FALSE(d->GetDlgItem(CAttachmentOptionsDlg::IDC_COPY)->isEnabled());
        EXPECT_FALSE(d->GetDlgItem(CAttachmentOptionsDlg::IDC_MOVE)->isEnabled());
        EXPECT_TRUE(d->GetDlgItem(CAttachmentOptionsDlg::IDC_LEAVE)->isEnabled());
        // OK is pressed without choosing anything, so the result below also shows that Leave was
        // the selected option.
        d->OnOK();
    });
    EXPECT_EQ(dlg.ChooseFile(), Q(source));
    EXPECT_EQ(dlg.m_bTargetAvailable, 0);
}

// A file of the same name waits in PICS, so that Copy also brings up the clash notice with its
// Pictures wording.
TEST_F(AttachmentsTest, PictureModeNamesThePicturesFolder)
{
    const fs::path source = Put("outside/p.png");
    Put("PICS/p.png");
    ui.ExpectFileName(Q(source));
    CAttachmentOptionsDlg dlg;
    // Must be set before ChooseFile, which opens the dialog with the texts of this mode.
    dlg.m_nMode = CAttachmentOptionsDlg::kModePictures;
    WhenOptionsShown([&](CAttachmentOptionsDlg* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Picture Options"));
        EXPECT_EQ(d->GetDlgItemText(CAttachmentOptionsDlg::IDC_COPY),
                  QStringLiteral("Copy the file to Quorvane's Pictures directory."));
        EXPECT_EQ(d->GetDlgItemText(CAttachmentOptionsDlg::IDC_MOVE),
                  QStringLiteral("Move the file to Quorvane's Pictures directory."));
        EXPECT_TRUE(d->GetDlgItemText(CAttachmentOptionsDlg::IDC_EXPLANATION)
                        .startsWith(QStringLiteral("This file is not in Quorvane's Pictures")));
        EXPECT_EQ(d->GetDlgItemText(CAttachmentOptionsDlg::IDC_CLASH_NOTICE),
                  QStringLiteral("This file name already exists in Quorvane's Pictures "
                                 "directory. It may or may not be the same file."));
        Click(d, CAttachmentOptionsDlg::IDC_COPY);
        EXPECT_TRUE(d->GetDlgItem(CAttachmentOptionsDlg::IDC_CLASH_NOTICE)->isVisibleTo(d));
        // Taken after the click and before OnCancel, while the clash notice is on screen.
        qvtest::SaveScreenshot(d, QStringLiteral("AttachmentOptionsDlg"));
        d->OnCancel();
    });
    EXPECT_TRUE(dlg.ChooseFile().isEmpty());
    EXPECT_EQ(dlg.m_bCancelled, 1);
}

// The page shows a stored "<1>" text with the placeholder, stores it back unchanged, opens the
// real file through the desktop, and a removed row is stored empty with the file left alone.
TEST_F(AttachmentsTest, ThePageShowsStoresOpensAndRemovesRows)
{
    // The folder is spelled Attach and the stored text uses a backslash, so opening the row has to
    // resolve both the letter case and the separator.
    const fs::path file = Put("Attach/sub/a.doc");
    CTicketRecord ticket;
    ticket.strAttachA = "<1>sub\\a.doc";
    ticket.strAttachB = "/elsewhere/b.pdf";
    CTicketAttachmentsDlg page;
    // The page works on the ticket through a plain pointer. The ticket is declared first and so
    // outlives the page.
    page.m_pTicket = &ticket;
    page.ShowAttachments(0);
    const auto& rows = CTicketAttachmentsDlg::kRows;
    EXPECT_EQ(page.GetDlgItemText(rows[0].edit),
              QString::fromStdString(kShown + "sub\\a.doc"));
    EXPECT_EQ(page.GetDlgItemText(rows[1].edit), QStringLiteral("/elsewhere/b.pdf"));
    EXPECT_TRUE(page.GetDlgItem(rows[0].remove)->isEnabled());
    // The third row has no attachment, so there is nothing to remove and its Open button is
    // hidden.
    EXPECT_FALSE(page.GetDlgItem(rows[2].remove)->isEnabled());
    EXPECT_FALSE(page.GetDlgItem(rows[2].open)->isVisibleTo(&page));
    qvtest::SaveScreenshot(&page, QStringLiteral("TicketAttachmentsPage"));

    page.Item<QPushButton>(rows[0].open)->click();
    // Fatal on failure, because the next line reads the first entry.
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(fs::path(shell.opened[0].toLocalFile().toStdString()), fs::absolute(file));

    page.Item<QPushButton>(rows[1].remove)->click();
    // Emptied so that the value checked after StoreAttachments must come from the row's text and
    // not be left over in the ticket.
    ticket.strAttachA.clear();
    page.StoreAttachments();
    EXPECT_EQ(ticket.strAttachA, "<1>sub\\a.doc");
    EXPECT_EQ(ticket.strAttachB, "");
    EXPECT_TRUE(fs::exists(file));

    // The first row still holds a text and its Remove button was enabled before, so the disabled
    // state checked here comes from this call.
    page.DisableControls();
    for (int id : {rows[0].edit, rows[0].attach, rows[0].remove, rows[0].open})
        EXPECT_FALSE(page.GetDlgItem(id)->isEnabled());
}

// Attaching through the row: a file of a subfolder of ATTACH, left alone, is shown with the
// placeholder and stored relative to ATTACH after a save.
TEST_F(AttachmentsTest, AttachingThroughTheRowStoresTheRelativeForm)
{
    const fs::path file = Put("ATTACH/sub/a.doc");
    CTicketRecord ticket;
    CTicketAttachmentsDlg page;
    page.m_pTicket = &ticket;
    page.ShowAttachments(0);
    const auto& row = CTicketAttachmentsDlg::kRows[0];
    ui.ExpectFileName(Q(file));
    WhenOptionsShown([](CAttachmentOptionsDlg* d) { d->OnOK(); });
    page.Item<QPushButton>(row.attach)->click();
    EXPECT_EQ(page.GetDlgItemText(row.edit), QString::fromStdString(kShown + "sub\\a.doc"));
    // The ticket began without attachments, so the button is enabled because of the file just
    // attached.
    EXPECT_TRUE(page.GetDlgItem(row.remove)->isEnabled());
    page.StoreAttachments();
    EXPECT_EQ(ticket.strAttachA, "<1>sub\\a.doc");
}

// A program or script is run only after a question naming it, answered No by default.
TEST_F(AttachmentsTest, AProgramOrScriptRunsOnlyWhenConfirmed)
{
    struct Case
    {
        const char* name;
        bool executable;
        // Otherwise the button the queued message box answers with, IDYES or IDNO.
        int answer; // 0: no question
        bool opened;
    };
    // Either the name or the execute permission is enough to raise the question: tool.sh asks
    // without the permission, and binary asks with no extension at all. Only notes.txt has neither
    // and opens straight away.
    const Case cases[] = {
        {"notes.txt", false, 0, true},
        {"tool.sh", false, IDNO, false},
        {"launcher.desktop", false, IDYES, true},
        {"binary", true, IDNO, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's records last for the whole test, so a file opened in one case would be
        // counted again in the next.
        shell.opened.clear();
        shell.started.clear();
        const fs::path file = Put(fs::path("ATTACH") / c.name);
        if (c.executable)
            fs::permissions(file, fs::perms::owner_exec, fs::perm_options::add);
        if (c.answer)
            ui.ExpectMessage(QStringLiteral("%1 is a program or script.\n\nDo you want to run it?")
                                 .arg(Q(fs::absolute(file))),
                             c.answer, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
        const std::string real = CAttachIcon::FromAttachmentToken(std::string("<1>") + c.name, 1);
        EXPECT_EQ(OpenFileForUser(QString::fromStdString(real)), c.opened ? 1 : 0);
        // The two lists are added up, so the case does not fix whether the file goes through the
        // desktop or is started as a process. Exactly one of them must happen when it is allowed,
        // and neither after No.
        EXPECT_EQ(shell.opened.size() + shell.started.size(), c.opened ? 1u : 0u);
    }
}

// Esc is the ticket dialog's close command: from the Resolution page it asks about saving, and
// while the Attachments page has the focus it does nothing at all.
TEST_F(AttachmentsTest, EscapeOnTheAttachmentsPageLeavesTheTicketAsItIs)
{
    // Both cases open this same record, so the first must give up its edit mark before the second
    // begins.
    const long recNo = AddTicket({.number = "000001", .assignTo = "JD"});
    const struct
    {
        const char* name;
        bool onAttachments;
        bool asks;
    } cases[] = {
        {"the Resolution page asks", false, true},
        {"the Attachments page does nothing", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = OpenExisting(recNo);
        dialog->show();
        // A widget gets the keyboard focus only in the active window, so the dialog is activated
        // before setFocus.
        QApplication::setActiveWindow(dialog.get());
        CTicketTabSheet& sheet = dialog->Sheet();
        QWidget* focus = nullptr;
        if (c.onAttachments) {
            // The page is made current first, because a widget on a hidden page cannot take the
            // focus yet.
            sheet.setCurrentWidget(&sheet.m_AttachmentsPage);
            focus = sheet.m_AttachmentsPage.GetDlgItem(CTicketAttachmentsDlg::kRows[0].attach);
        } else {
            sheet.setCurrentWidget(&sheet.m_ResolutionPage);
            focus = sheet.m_ResolutionPage.ProblemEdit();
        }
        focus->setFocus();
        if (c.asks)
            ui.ExpectMessage(QStringLiteral("Would you like to save your information?\n\nNote: "
                                            "To avoid the message in the future click the OK "
                                            "button to save your information."),
                             IDCANCEL);
        QTest::keyClick(focus, Qt::Key_Escape);
        // Fails if a queued message was not asked for, which is how the Resolution case proves
        // that the question came up.
        EXPECT_TRUE(ui.Done());
        // Zero means the dialog has not ended. Both cases expect it: the first because the
        // question is answered with Cancel, the second because Esc is ignored.
        EXPECT_EQ(dialog->ModalResult(), 0);
        EXPECT_TRUE(sheet.m_AttachmentsPage.isVisible() == c.onAttachments);
        // The record stays marked as being edited while the dialog is open; the mark is gone only
        // after OnCancel below.
        EXPECT_EQ(g_CBTick().GetEditBy(recNo), "JD");
        dialog->OnCancel();
        EXPECT_EQ(g_CBTick().GetEditBy(recNo), "");
    }
}

} // namespace
