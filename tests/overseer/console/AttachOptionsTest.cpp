// The supervisor's attachment slots: the shown and full forms of a path, attaching through the
// options dialog with its themed OK and Cancel, copy, move, replace and rename with their
// messages, removing, and opening a document or, after a question, a program.
#include "DataTestUtil.h"
#include "Screenshot.h"
#include "ScriptedUi.h"
#include "ShellRecorder.h"
#include "SupervisorAttachments.h"
#include "TestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

using qv::overseer::CAttachIcon;
using qv::overseer::CAttachOptionsDlg;
using qv::overseer::CThemedImageButton;

// The readable prefix that a slot shows in place of the attachment folder's real path. The tests
// compare shown texts against it letter by letter.
const std::string kToken = "<Quorvane Attachment's Directory>";

// A window with one attachment slot, as a host dialog lays it out.
class SlotWindow : public CDialog
{
public:
    enum { IDC_EDIT = 100, IDC_ATTACH = 101, IDC_LAUNCH = 102, IDC_DETACH = 103 };
    SlotWindow() : CDialog(nullptr, 200, 40)
    {
        // The edit is read-only, so its text changes through the attachment code and not by
        // typing.
        AddControl<QLineEdit>(IDC_EDIT, 7, 7, 150, 12)->setReadOnly(true);
        launch = new CThemedImageButton(this);
        Place(launch, 160, 5, 16, 16);
        // Registering makes the hand-placed button reachable by its id like the other controls. It
        // starts hidden, and Detach starts disabled: together they are the look of an empty slot,
        // which attaching and removing must switch as a pair.
        RegisterItem(IDC_LAUNCH, launch);
        launch->hide();
        detach = AddButton(IDC_DETACH, QStringLiteral("Detach"), 7, 22, 40, 14);
        detach->setEnabled(false);
    }
    CThemedImageButton* launch;
    QPushButton* detach;
};

class AttachOptionsTest : public ::testing::Test
{
protected:
    DataEnvironment env;
    qvtest::ScriptedUi ui;
    qvtest::ShellRecorder shell;

    // A box that was scripted but did not appear fails the test here. The style sheet belongs to
    // the whole application, so it is cleared even if a test stopped halfway, or the next one
    // would run with a skin.
    void TearDown() override
    {
        EXPECT_TRUE(ui.Done()) << "a scripted box was not shown";
        qApp->setStyleSheet(QString());
    }

    fs::path Dir() const { return fs::path(env.dir.str()); }
    // Creates the missing parent folders and replaces an existing file. Putting a file under
    // ATTACH therefore creates that folder too, which matters to tests where it must be absent or
    // blocked.
    fs::path Put(const fs::path& relative, const std::string& text = "x")
    {
        const fs::path p = Dir() / relative;
        fs::create_directories(p.parent_path());
        qvtest::WriteFile(p, text);
        return p;
    }
    static QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }

    // Runs `steps` on the options dialog once its modal loop is up.
    static void WhenOptionsShown(std::function<void(CAttachOptionsDlg*)> steps)
    {
        // AttachFile does not return while its dialog is open, so the steps have to be queued
        // before it is called. A timer of 0 fires once an event loop runs, and that is the
        // dialog's own. What `steps` captures by reference must outlive the AttachFile call.
        QTimer::singleShot(0, [steps] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<CAttachOptionsDlg*>(w); d && d->isVisible()) {
                    steps(d);
                    return;
                }
            ADD_FAILURE() << "the options dialog was not shown";
        });
    }
    static void Click(CAttachOptionsDlg* d, int id) { d->Item<QRadioButton>(id)->click(); }
};

TEST_F(AttachOptionsTest, PathsTurnIntoTheTokenAndBack)
{
    // The mixed slashes in the table are intended: results built from the token use a backslash
    // after it, while paths that are merely passed through keep their own.
    const std::string data = Dir().string() + "/";
    std::string attach = "Attach\\";
    // Turns the relative folder into the full one in place, giving the expected prefix for each
    // case in which a token is expanded.
    PrefixDataFolder(attach);
    const struct
    {
        const char* what;
        std::string text;
        std::string shown; // ToAttachmentToken
        std::string full; // FromAttachmentToken
    } cases[] = {
        {"empty", "", "", ""},
        {"old form", "<1>a.txt", kToken + "a.txt", attach + "a.txt"},
        {"token", kToken + "sub\\b.doc", kToken + "sub\\b.doc", attach + "sub\\b.doc"},
        {"token in any case", "<QUORVANE attachment's directory>b.doc",
         "<QUORVANE attachment's directory>b.doc", attach + "b.doc"},
        {"inside ATTACH", data + "ATTACH/a.txt", kToken + "a.txt", data + "ATTACH/a.txt"},
        {"ATTACH in another case", data + "attach/sub/a.txt", kToken + "sub\\a.txt",
         data + "attach/sub/a.txt"},
        {"a sibling folder", data + "ATTACHED/a.txt", data + "ATTACHED/a.txt",
         data + "ATTACHED/a.txt"},
        {"elsewhere", "/srv/share/a.txt", "/srv/share/a.txt", "/srv/share/a.txt"},
    };
    // Both directions run on the same text. Shown: a path under ATTACH in any case gets the token,
    // so "attach/sub/a.txt" becomes the token with "sub\a.txt", while "ATTACHED/a.txt" stays,
    // since the match has to end at a folder boundary. Full: just the token and the old "<1>" form
    // are expanded.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CAttachIcon::ToAttachmentToken(c.text), c.shown);
        EXPECT_EQ(CAttachIcon::FromAttachmentToken(c.text), c.full);
    }
}

// A file that already lies in the folder leaves nothing to decide, so the slot is filled straight
// after the file choice. Removing empties the slot but leaves the file on disk.
TEST_F(AttachOptionsTest, AFileInAttachIsAttachedWithoutTheDialogAndRemoved)
{
    const fs::path file = Put("ATTACH/manual.pdf");
    SlotWindow window;
    ui.ExpectFileName(Q(file));
    CAttachIcon::AttachFile(&window, SlotWindow::IDC_EDIT, window.launch, window.detach);
    EXPECT_EQ(window.GetDlgItemText(SlotWindow::IDC_EDIT).toStdString(), kToken + "manual.pdf");
    // The window itself is not shown, so isVisible() would be false in any case. isVisibleTo()
    // tells whether the button would appear with it.
    EXPECT_TRUE(window.launch->isVisibleTo(&window));
    EXPECT_FALSE(window.launch->Image().isNull());
    EXPECT_TRUE(window.detach->isEnabled());

    CAttachIcon::RemoveAttachment(&window, SlotWindow::IDC_EDIT, window.launch, window.detach);
    EXPECT_EQ(window.GetDlgItemText(SlotWindow::IDC_EDIT), "");
    EXPECT_FALSE(window.launch->isVisibleTo(&window));
    EXPECT_FALSE(window.detach->isEnabled());
    EXPECT_TRUE(fs::exists(file));

    // A cancelled choice leaves the slot as it was.
    ui.ExpectFileName(QString());
    CAttachIcon::AttachFile(&window, SlotWindow::IDC_EDIT, window.launch, window.detach);
    EXPECT_EQ(window.GetDlgItemText(SlotWindow::IDC_EDIT), "");
    EXPECT_FALSE(window.detach->isEnabled());
}

TEST_F(AttachOptionsTest, AFileElsewhereIsCopiedMovedReplacedOrRenamed)
{
    const QString exists = QStringLiteral("Renamed file already exist in Quorvane's Attachments "
                                          "directory, please choose another name");
    // Each row is one run through the dialog. A row with a message is a refused OK: the dialog
    // must stay open, the source must stay, and nothing in ATTACH may change.
    const struct
    {
        const char* what;
        int action; // copy, move or leave
        bool clash; // ATTACH already holds a file of the name
        int clashChoice; // Replace or Rename
        QString newName;
        QString message; // empty: the dialog closes with OK
        const char* landsAs; // the file in ATTACH that gets the new contents
        bool sourceKept;
    } cases[] = {
        {"copy", CAttachOptionsDlg::IDC_COPY, false, 0, {}, {}, "doc.txt", true},
        {"move", CAttachOptionsDlg::IDC_MOVE, false, 0, {}, {}, "doc.txt", false},
        {"leave", CAttachOptionsDlg::IDC_LEAVE, false, 0, {}, {}, nullptr, true},
        {"copy replacing",
         CAttachOptionsDlg::IDC_COPY,
         true,
         CAttachOptionsDlg::IDC_REPLACE,
         {},
         {},
         "doc.txt",
         true},
        {"move replacing",
         CAttachOptionsDlg::IDC_MOVE,
         true,
         CAttachOptionsDlg::IDC_REPLACE,
         {},
         {},
         "doc.txt",
         false},
        {"copy renamed",
         CAttachOptionsDlg::IDC_COPY,
         true,
         CAttachOptionsDlg::IDC_RENAME,
         QStringLiteral("doc2.txt"),
         {},
         "doc2.txt",
         true},
        {"move renamed",
         CAttachOptionsDlg::IDC_MOVE,
         true,
         CAttachOptionsDlg::IDC_RENAME,
         QStringLiteral("doc2.txt"),
         {},
         "doc2.txt",
         false},
        {"renamed to a taken name", CAttachOptionsDlg::IDC_COPY, true,
         CAttachOptionsDlg::IDC_RENAME, QStringLiteral("taken.txt"), exists, nullptr, true},
        {"renamed out of the folder", CAttachOptionsDlg::IDC_MOVE, true,
         CAttachOptionsDlg::IDC_RENAME, QStringLiteral("../out.txt"), exists, nullptr, true},
        {"renamed into a subfolder", CAttachOptionsDlg::IDC_COPY, true,
         CAttachOptionsDlg::IDC_RENAME, QStringLiteral("sub/x.txt"), exists, nullptr, true},
        {"copy renamed to nothing", CAttachOptionsDlg::IDC_COPY, true,
         CAttachOptionsDlg::IDC_RENAME, QString(), QStringLiteral("Error Copying File"), nullptr,
         true},
        // The copy fails, so the source stays.
        {"move renamed to nothing", CAttachOptionsDlg::IDC_MOVE, true,
         CAttachOptionsDlg::IDC_RENAME, QString(), QStringLiteral("Error Moving File"), nullptr,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears both folders, or a doc.txt left by an earlier case would count as a name clash in
        // this one. taken.txt is put back for each case and must come out unchanged.
        fs::remove_all(Dir() / "ATTACH");
        fs::remove_all(Dir() / "outside");
        Put("ATTACH/taken.txt", "taken");
        if (c.clash)
            Put("ATTACH/doc.txt", "old");
        const fs::path source = Put("outside/doc.txt", "new");
        SlotWindow window;
        ui.ExpectFileName(Q(source));
        if (!c.message.isEmpty())
            ui.ExpectMessage(c.message);
        WhenOptionsShown([&](CAttachOptionsDlg* d) {
            EXPECT_EQ(d->windowTitle(), "Attachment Options");
            // Leave is the preset choice, so an OK without further clicks touches no file.
            EXPECT_TRUE(d->Item<QRadioButton>(CAttachOptionsDlg::IDC_LEAVE)->isChecked());
            Click(d, c.action);
            // The field for a new name belongs to the clash choices. It appears if ATTACH holds a
            // file of that name and the chosen action would write there, so not for Leave.
            EXPECT_EQ(d->GetDlgItem(CAttachOptionsDlg::IDC_NEW_NAME)->isVisibleTo(d),
                      c.clash && c.action != CAttachOptionsDlg::IDC_LEAVE);
            if (c.clash) {
                Click(d, c.clashChoice);
                if (c.clashChoice == CAttachOptionsDlg::IDC_RENAME)
                    d->SetDlgItemText(CAttachOptionsDlg::IDC_NEW_NAME, c.newName);
            }
            d->OkButton()->click();
            if (!c.message.isEmpty()) {
                // After a refused OK the dialog is still running. Cancel has to close it here, or
                // AttachFile would not return.
                EXPECT_FALSE(d->IsEnded());
                d->CancelButton()->click();
            }
        });
        CAttachIcon::AttachFile(&window, SlotWindow::IDC_EDIT, window.launch, window.detach);
        EXPECT_EQ(fs::exists(source), c.sourceKept);
        EXPECT_EQ(qvtest::ReadFile(Dir() / "ATTACH/taken.txt"), "taken");
        // Seen from ATTACH, "../out.txt" would land exactly here, so the refusal is checked on
        // disk as well as by its message.
        EXPECT_FALSE(fs::exists(Dir() / "out.txt"));
        const std::string shown = window.GetDlgItemText(SlotWindow::IDC_EDIT).toStdString();
        if (c.landsAs) {
            EXPECT_EQ(qvtest::ReadFile(Dir() / "ATTACH" / c.landsAs), "new");
            // The slot takes the name the file ended up with: after a rename to doc2.txt it shows
            // the token followed by doc2.txt, not the source's name.
            EXPECT_EQ(shown, kToken + c.landsAs);
        } else if (c.message.isEmpty()) {
            EXPECT_EQ(shown, source.string()); // left where it is
        } else {
            EXPECT_EQ(shown, "");
            if (c.clash) {
                // The clash file keeps its old contents when the rename is refused, which shows
                // that the failed attempt did not fall back to replacing it.
                EXPECT_EQ(qvtest::ReadFile(Dir() / "ATTACH/doc.txt"), "old");
            }
        }
    }
}

// Copy and Move need the folder, so both are disabled after the message, while the file can still
// be attached where it is.
TEST_F(AttachOptionsTest, AnUncreatableAttachFolderLeavesOnlyLeave)
{
    // A regular file with the folder's name makes creating the folder fail, without any change to
    // access rights.
    Put("ATTACH", "a file where the folder belongs");
    const fs::path source = Put("outside/a.txt");
    ui.ExpectFileName(Q(source));
    ui.ExpectMessage(QStringLiteral("Unable to create directory %1").arg(Q(Dir() / "ATTACH")));
    SlotWindow window;
    WhenOptionsShown([&](CAttachOptionsDlg* d) {
        EXPECT_FALSE(d->GetDlgItem(CAttachOptionsDlg::IDC_COPY)->isEnabled());
        EXPECT_FALSE(d->GetDlgItem(CAttachOptionsDlg::IDC_MOVE)->isEnabled());
        EXPECT_TRUE(d->Item<QRadioButton>(CAttachOptionsDlg::IDC_LEAVE)->isChecked());
        d->OkButton()->click();
    });
    CAttachIcon::AttachFile(&window, SlotWindow::IDC_EDIT, window.launch, window.detach);
    // The slot holds the plain path and no token, because the file lies outside the attachment
    // folder.
    EXPECT_EQ(window.GetDlgItemText(SlotWindow::IDC_EDIT), Q(source));
}

// OK and Cancel carry their bitmaps with the transparent colour see-through and their tips; the
// plain look raises them, a skin makes them themed with a lighter hot colour.
TEST_F(AttachOptionsTest, OkAndCancelAreThemedImageButtons)
{
    const fs::path source = Put("outside/a.txt");
    Put("ATTACH/a.txt", "old"); // so that Copy shows the clash choices
    // A skin as the program loads it from its Styles folder.
    const std::string skin
        = qvtest::ReadFile(qvtest::BuildDir() / "desk/shell/Styles/Office2007.qss");
    // With an empty skin the themed round would be the plain round again, so the test stops if the
    // file is missing.
    ASSERT_FALSE(skin.empty());
    for (bool themed : {false, true}) {
        SCOPED_TRACE(themed);
        // The style is set before the dialog is built, so the buttons see it from their first
        // moment.
        qApp->setStyleSheet(themed ? QString::fromStdString(skin) : QString());
        CAttachOptionsDlg dlg;
        // The dialog is built directly here, so the test supplies the source, name and target
        // folder that InitDialog works from.
        dlg.m_strSourcePath = Q(source);
        dlg.m_strFileName = QStringLiteral("a.txt");
        dlg.m_strTargetFolder = Q(Dir() / "ATTACH");
        dlg.InitDialog();
        for (CThemedImageButton* b : {dlg.OkButton(), dlg.CancelButton()}) {
            ASSERT_EQ(dlg.GetDlgItem(b == dlg.OkButton() ? IDOK : IDCANCEL), b);
            EXPECT_EQ(b->toolTip(), b->text());
            ASSERT_FALSE(b->Image().isNull());
            const QImage image = b->Image().toImage();
            // The corner pixel lies in the background of the bitmap, so an alpha of 0 there shows
            // that the background colour was made see-through.
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0); // the transparent colour
            EXPECT_EQ(b->IsThemed(), themed);
            EXPECT_EQ(b->IsFlatButton(), themed);
            if (themed) {
                const QColor face = b->palette().color(QPalette::Button);
                // Packs the face colour with red in the lowest byte and adds 0x1E, or 30, to each
                // of the three bytes in one sum: (100, 110, 120) becomes (130, 140, 150). As it is
                // one addition, a byte above 225 carries into the next, and the expected colour
                // follows that.
                const uint32_t v = (face.red() | face.green() << 8 | face.blue() << 16) + 0x1E1E1E;
                EXPECT_EQ(b->GetColor(0), QColor(v & 0xFF, v >> 8 & 0xFF, v >> 16 & 0xFF));
            }
        }
        dlg.show();
        // Choosing Copy with a.txt already in ATTACH brings up the clash choices, so the picture
        // shows the dialog at its fullest.
        dlg.Item<QRadioButton>(CAttachOptionsDlg::IDC_COPY)->click();
        qvtest::SaveScreenshot(
            &dlg, themed ? QStringLiteral("AttachOptionsThemed") : QStringLiteral("AttachOptions"));
        dlg.CancelButton()->click();
        EXPECT_EQ(dlg.ModalResult(), IDCANCEL);
    }
}

// Either the name or the execute permission makes a file a program: setup.sh is asked about
// without the permission, and tool without an extension. A document opens with no question.
TEST_F(AttachOptionsTest, LaunchOpensDocumentsAndAsksBeforeRunningPrograms)
{
    const struct
    {
        const char* name;
        bool executable;
        int answer; // 0: no question
        bool opened;
    } cases[] = {
        {"notes.txt", false, 0, true},
        {"setup.sh", false, IDNO, false},
        {"tool", true, IDNO, false},
        {"tool", true, IDYES, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder keeps its entries over the whole test, so both lists are emptied to make
        // the count below that of one case.
        shell.opened.clear();
        shell.started.clear();
        const fs::path file = Put(fs::path("ATTACH") / c.name);
        if (c.executable)
            fs::permissions(file, fs::perms::owner_exec, fs::perm_options::add);
        // The question names the full path, not the shown form, and the flags make No the default
        // button. For a document nothing is scripted.
        if (c.answer)
            ui.ExpectMessage(QStringLiteral("%1 is a program or script.\n\nDo you want to run it?")
                                 .arg(Q(fs::absolute(file))),
                             c.answer, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
        SlotWindow window;
        // The slot is filled with the old "<1>" form, so opening has to expand it to the folder
        // first.
        window.SetDlgItemText(SlotWindow::IDC_EDIT,
                              QString::fromStdString("<1>" + std::string(c.name)));
        CAttachIcon::OpenAttachment(&window, SlotWindow::IDC_EDIT);
        // Counts both ways of opening together: one entry if the file was to be opened, none after
        // the answer No. Which of the two lists received it is left open.
        EXPECT_EQ(shell.opened.size() + shell.started.size(), c.opened ? 1u : 0u);
    }
}

} // namespace
