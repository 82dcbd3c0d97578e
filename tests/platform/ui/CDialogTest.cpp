/*
 * Tests the dialog base class through a small sign-in dialog built from controls with numeric ids.
 * Modal tests queue their steps first and then call DoModal, whose event loop runs them; other
 * tests call InitDialog and examine the dialog directly. Message boxes are answered by a script
 * and program starts are recorded, so nothing waits for a user. The remaining tests cover dialog
 * units and how anchored controls follow a change of size.
 */
#include "CDialog.h"
#include "LaunchFile.h"
#include "Screenshot.h"
#include "ScriptedUi.h"
#include "ShellRecorder.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A sample sign-in dialog built the way the program's dialogs are: controls by id, OnOK
// checking the fields and counting failures, a button that starts another program.
class CSampleSignInDlg : public CDialog
{
public:
    // The ids also form the object names of the controls: 11000 is found as "id11000".
    enum {
        IDC_ID = 11000,
        IDC_PASSWORD = 11001,
        IDC_SETTING = 11002,
        IDC_REMEMBER = 11003,
        IDC_MODIFY = 11004
    };

    // Sizes and positions are in dialog units, which depend on the font, not in pixels.
    explicit CSampleSignInDlg(QString programFolder)
        : CDialog(nullptr, 200, 100), m_programFolder(std::move(programFolder))
    {
        setObjectName("CSampleSignInDlg");
        setWindowTitle("Login");
        AddStatic("Technician ID", 7, 9, 60, 8);
        AddControl<QLineEdit>(IDC_ID, 70, 7, 60, 12);
        AddStatic("Password", 7, 25, 60, 8);
        AddControl<QLineEdit>(IDC_PASSWORD, 70, 23, 60, 12);
        AddStatic("Setting Title", 7, 41, 60, 8);
        AddControl<QComboBox>(IDC_SETTING, 70, 39, 123, 60);
        AddControl<QCheckBox>(IDC_REMEMBER, 70, 56, 80, 10)->setText("Remember me");
        AddButton(IDOK, "OK", 143, 7, 50, 14, true);
        AddButton(IDCANCEL, "Cancel", 143, 24, 50, 14);
        AddButton(IDC_MODIFY, "&Modify", 143, 79, 50, 14);
        // The one place where this dialog's events meet their handlers.
        connect(Item<QPushButton>(IDC_MODIFY), &QPushButton::clicked, this, [this] { OnModify(); });
        connect(Item<QComboBox>(IDC_SETTING), &QComboBox::currentIndexChanged, this,
                [this] { OnSelChangeSetting(); });
        AddAccelerator(QKeySequence("Ctrl+M"), IDC_MODIFY);
    }

    bool OnInitDialog() override
    {
        Item<QLineEdit>(IDC_ID)->setMaxLength(4);
        Item<QLineEdit>(IDC_PASSWORD)->setMaxLength(8);
        Item<QLineEdit>(IDC_PASSWORD)->setEchoMode(QLineEdit::Password);
        // Adding to an empty combo box selects its first entry. That already runs
        // OnSelChangeSetting, with index 0, and leaves the check box cleared.
        Item<QComboBox>(IDC_SETTING)->addItems({"Default (1)", "Branch (2)"});
        // As in MFC, false says that the focus has been set here; true leaves it to the dialog.
        if (GetDlgItemText(IDC_ID).isEmpty()) {
            FocusItem(IDC_ID);
            return false;
        }
        return true;
    }

    void OnOK() override
    {
        QString id = GetDlgItemText(IDC_ID);
        if (id.isEmpty()) {
            AfxMessageBox("Login ID can't be blank.");
            FocusItem(IDC_ID);
            return;
        }
        // Counted before the password is compared, so a successful sign-in counts too, while a
        // blank ID has returned earlier and doesn't.
        ++attempts;
        if (GetDlgItemText(IDC_PASSWORD) != "secret") {
            AfxMessageBox("Password Incorrect, Please try again!", MB_ICONERROR);
            // The third failure shows both messages, the usual one first, and only then ends the
            // dialog as cancelled. After the first two the dialog stays open.
            if (attempts >= 3) {
                AfxMessageBox("Login failed 3 times.");
                EndDialog(IDCANCEL);
            }
            return;
        }
        EndDialog(IDOK);
    }

    void OnModify()
    {
        // OK is disabled only if the program could be started; a failed start leaves the dialog as
        // it was.
        if (qv::ui::LaunchFile(m_programFolder + "\\QVPathSettings.exe"))
            EnableItem(IDOK, false);
    }

    void OnSelChangeSetting()
    {
        // Index 1 is the "Branch (2)" entry; choosing any other clears the box.
        CheckDlgButton(IDC_REMEMBER, Item<QComboBox>(IDC_SETTING)->currentIndex() == 1);
    }

    int attempts = 0;

private:
    QString m_programFolder;
};

// Runs `steps` once the modal loop is up.
template<class F> void WhenRunning(F steps)
{
    // A zero timer fires on the first pass of an event loop, here the one inside DoModal. This
    // must therefore be called before DoModal, and whatever the steps refer to must live until
    // DoModal returns.
    QTimer::singleShot(0, std::move(steps));
}

} // namespace

TEST(CDialog, ASampleDialogIsDrivenByIdWithScriptedBoxes)
{
    qvtest::ScriptedUi ui;
    // The boxes are expected in this order, one for the blank ID and one for the wrong password.
    // Done() at the end confirms that both appeared.
    ui.ExpectMessage("Login ID can't be blank.", IDOK, MB_OK)
        .ExpectMessage("Password Incorrect, Please try again!", IDOK, MB_ICONERROR);
    CSampleSignInDlg dlg("/nowhere");
    WhenRunning([&] {
        QTest::mouseClick(dlg.Item<QPushButton>(IDOK), Qt::LeftButton);
        EXPECT_FALSE(dlg.IsEnded());
        EXPECT_EQ(dlg.focusWidget(), dlg.Item<QWidget>(CSampleSignInDlg::IDC_ID));
        QTest::keyClicks(dlg.Item<QLineEdit>(CSampleSignInDlg::IDC_ID), "TECH9");
        EXPECT_EQ(dlg.GetDlgItemText(CSampleSignInDlg::IDC_ID), "TECH"); // four characters at most
        dlg.SetDlgItemText(CSampleSignInDlg::IDC_PASSWORD, "wrong");
        QTest::mouseClick(dlg.Item<QPushButton>(IDOK), Qt::LeftButton);
        dlg.SetDlgItemText(CSampleSignInDlg::IDC_PASSWORD, "secret");
        QTest::keyClick(&dlg, Qt::Key_Return); // the default button
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // One wrong and one right password; the click with a blank ID isn't an attempt.
    EXPECT_EQ(dlg.attempts, 2);
    EXPECT_TRUE(ui.Done());
}

TEST(CDialog, ThreeFailuresEndTheDialogAsCancel)
{
    qvtest::ScriptedUi ui;
    // The third round brings two boxes, so four are expected in all.
    for (int i = 0; i < 3; ++i)
        ui.ExpectMessage("Password Incorrect, Please try again!");
    ui.ExpectMessage("Login failed 3 times.");
    CSampleSignInDlg dlg("/nowhere");
    WhenRunning([&] {
        dlg.SetDlgItemText(CSampleSignInDlg::IDC_ID, "ABCD");
        for (int i = 0; i < 3; ++i)
            dlg.OnCommand(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST(CDialog, EscapeCancelAndTheFrameEndThroughOnCancel)
{
    struct Case
    {
        const char* how;
        std::function<void(CDialog&)> act;
    };
    const Case cases[] = {
        {"escape", [](CDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"cancel button",
         [](CDialog& d) { QTest::mouseClick(d.Item<QPushButton>(IDCANCEL), Qt::LeftButton); }},
        {"close", [](CDialog& d) { d.close(); }},
        {"end dialog", [](CDialog& d) { d.EndDialog(IDABORT); }},
    };
    for (const auto& c : cases) {
        CSampleSignInDlg dlg("/nowhere");
        WhenRunning([&] { c.act(dlg); });
        // The conversion to std::string compares the letters; two plain char pointers would
        // compare addresses.
        EXPECT_EQ(dlg.DoModal(), std::string(c.how) == "end dialog" ? IDABORT : IDCANCEL) << c.how;
    }
}

TEST(CDialog, ControlsAreReachedByIdAndType)
{
    CSampleSignInDlg dlg("/nowhere");
    // Runs OnInitDialog without a modal loop. The combo box is filled there, so selecting an entry
    // by its text further down depends on it.
    dlg.InitDialog();
    EXPECT_NE(dlg.Item<QLineEdit>(CSampleSignInDlg::IDC_ID), nullptr);
    EXPECT_EQ(dlg.Item<QPushButton>(CSampleSignInDlg::IDC_ID), nullptr); // wrong type
    EXPECT_EQ(dlg.GetDlgItem(4711), nullptr);
    EXPECT_EQ(dlg.findChild<QLineEdit*>("id11000"), dlg.Item<QLineEdit>(CSampleSignInDlg::IDC_ID));

    // The entry is found regardless of upper or lower case, and the text read back is the entry's
    // own spelling.
    dlg.SetDlgItemText(CSampleSignInDlg::IDC_SETTING, "branch (2)");
    EXPECT_EQ(dlg.GetDlgItemText(CSampleSignInDlg::IDC_SETTING), "Branch (2)");
    EXPECT_EQ(dlg.IsDlgButtonChecked(CSampleSignInDlg::IDC_REMEMBER),
              BST_CHECKED); // the selection handler ran
    dlg.CheckDlgButton(CSampleSignInDlg::IDC_REMEMBER, BST_INDETERMINATE);
    EXPECT_EQ(dlg.IsDlgButtonChecked(CSampleSignInDlg::IDC_REMEMBER), BST_INDETERMINATE);
    dlg.CheckDlgButton(CSampleSignInDlg::IDC_REMEMBER, BST_UNCHECKED);
    EXPECT_EQ(dlg.IsDlgButtonChecked(CSampleSignInDlg::IDC_REMEMBER), BST_UNCHECKED);

    dlg.SetDlgItemInt(CSampleSignInDlg::IDC_PASSWORD, 1234);
    EXPECT_EQ(dlg.GetDlgItemInt(CSampleSignInDlg::IDC_PASSWORD), 1234);
    dlg.EnableItem(IDOK, false);
    EXPECT_FALSE(dlg.Item<QWidget>(IDOK)->isEnabled());
    dlg.ShowItem(CSampleSignInDlg::IDC_REMEMBER, false);
    // A control isn't visible until its window is shown, so only after this call does the check
    // tell a hidden control from one that simply hasn't appeared yet.
    dlg.show();
    EXPECT_FALSE(dlg.Item<QWidget>(CSampleSignInDlg::IDC_REMEMBER)->isVisible());
    EXPECT_TRUE(dlg.Item<QWidget>(CSampleSignInDlg::IDC_ID)->isVisible());
    EXPECT_FALSE(dlg.OnCommand(IDOK + 4711));
}

TEST(CDialog, AcceleratorsIssueTheirCommands)
{
    qvtest::TempDir dir;
    // Gives the launch an existing target. The dialog asks for "\\QVPathSettings.exe", and the
    // recorded name ends in "/QVPathSettings", so the path is translated and the extension dropped
    // on the way.
    std::filesystem::create_symlink("/bin/true", dir / "QVPathSettings");
    qvtest::ShellRecorder shell;
    CSampleSignInDlg dlg(QString::fromStdString(dir.str()));
    dlg.InitDialog();
    dlg.show();
    dlg.activateWindow();
    // Shortcuts work only in the active window, so the key press would be lost if it came sooner.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    QTest::keyClick(&dlg, Qt::Key_M, Qt::ControlModifier);
    ASSERT_EQ(shell.started.size(), 1u);
    EXPECT_TRUE(shell.started[0].program.endsWith("/QVPathSettings"));
    EXPECT_FALSE(dlg.Item<QWidget>(IDOK)->isEnabled());
}

TEST(CDialog, DialogUnitsFollowTheDialogFont)
{
    CDialog dlg;
    for (int size : {8, 12, 20}) {
        QFont font("DejaVu Sans");
        font.setPixelSize(size);
        dlg.setFont(font);
        QFontMetrics fm(font);
        // The 52 letters divided by 26 give twice the average width, and adding one before halving
        // rounds up. A width of 390 gives 15, then (15 + 1) / 2 = 8 for an average of 7.5.
        int avg = (fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26
                   + 1)
            / 2;
        EXPECT_EQ(dlg.MapDialogRect(QRect(0, 0, 4, 8)), QRect(0, 0, avg, fm.height())) << size;
        // Four horizontal units make one average character and eight vertical units one line: 40 /
        // 4 = 10 and 400 / 4 = 100 across, 16 / 8 = 2 and 80 / 8 = 10 down.
        EXPECT_EQ(dlg.MapDialogRect(QRect(40, 16, 400, 80)),
                  QRect(10 * avg, 2 * fm.height(), 100 * avg, 10 * fm.height()))
            << size;
    }
}

TEST(CDialog, AnchoredControlsFollowTheDialogsSize)
{
    CDialog dlg(nullptr, 200, 120);
    auto* list = dlg.AddControl<QListWidget>(1000, 7, 7, 186, 80);
    auto* ok = dlg.AddButton(IDOK, "OK", 143, 96, 50, 14);
    auto* label = dlg.AddStatic("centre", 75, 96, 50, 14, 1001);
    // The two anchors hold the top left and bottom right corners of a control. Different anchors
    // stretch it, as with the list; equal ones move it without changing its size.
    dlg.SetResize(1000, ANCHOR_TOPLEFT, ANCHOR_BOTTOMRIGHT);
    dlg.SetResize(IDOK, ANCHOR_BOTTOMRIGHT, ANCHOR_BOTTOMRIGHT);
    dlg.SetResize(1001, ANCHOR_BOTTOMCENTER, ANCHOR_BOTTOMCENTER);
    // Taken before the first change of size, as every later position is compared with these.
    const QSize base = dlg.size();
    const QRect list0 = list->geometry(), ok0 = ok->geometry(), label0 = label->geometry();
    dlg.show();

    dlg.resize(base + QSize(100, 50));
    QApplication::processEvents();
    EXPECT_EQ(list->geometry(), list0.adjusted(0, 0, 100, 50));
    EXPECT_EQ(ok->geometry(), ok0.translated(100, 50));
    // A centre anchor follows half of the extra width, 100 / 2 = 50, and a bottom anchor all of
    // the extra height, 50.
    EXPECT_EQ(label->geometry(), label0.translated(50, 50));

    dlg.resize(base);
    QApplication::processEvents();
    // Going back must restore the exact positions, so no rounding may pile up from one change of
    // size to the next.
    EXPECT_EQ(list->geometry(), list0);
    EXPECT_EQ(ok->geometry(), ok0);
    EXPECT_EQ(dlg.minimumSize(), base);
}

TEST(CDialog, TheSampleDialogRenders)
{
    CSampleSignInDlg dlg("/nowhere");
    dlg.InitDialog();
    dlg.SetDlgItemText(CSampleSignInDlg::IDC_ID, "TECH");
    dlg.SetDlgItemText(CSampleSignInDlg::IDC_PASSWORD, "secret");
    auto file = qvtest::SaveScreenshot(&dlg, "ui-sample-dialog");
    ASSERT_FALSE(file.empty());
    QImage image(QString::fromStdString(file.string()));
    // The saved picture must have one pixel for each pixel of the dialog, with nothing cut off or
    // scaled.
    EXPECT_EQ(image.size(), dlg.size());
}
