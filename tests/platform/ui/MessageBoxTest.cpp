/*
 * Tests message boxes, file choosers and the launching of files, mostly without a real window.
 * While a ScriptedUi exists, questions are answered from its queue and recorded; a box it does not
 * expect, or an expected one that never comes, fails the test. One test opens real boxes and
 * presses keys in them, to check that buttons map to the same answers. The launch tests also use a
 * ShellRecorder, which notes what would be opened, and failures there are reported through the
 * same scripted boxes.
 */
#include "MessageBox.h"
#include "LaunchFile.h"
#include "ScriptedUi.h"
#include "ShellRecorder.h"
#include "UiHost.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace qv::ui;

TEST(MessageBox, TypesOfferTheirButtonsAndEscapeAnswers)
{
    struct Case
    {
        unsigned type;
        std::vector<int> buttons;
        int escape;
    };
    // Escape gives IDCANCEL where there is a Cancel button and IDOK where OK is the only one.
    // Without either, as with Yes and No, the answer is 0: Escape chooses nothing. Icon and
    // default-button bits do not change the buttons.
    const Case cases[] = {
        {MB_OK | MB_ICONERROR, {IDOK}, IDOK},
        {MB_OKCANCEL, {IDOK, IDCANCEL}, IDCANCEL},
        {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, 0},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, 0},
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDCANCEL},
        {MB_CANCELTRYCONTINUE, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}, IDCANCEL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ButtonsOf(c.type), c.buttons) << c.type;
        EXPECT_EQ(EscapeAnswerOf(c.type), c.escape) << c.type;
    }
}

TEST(MessageBox, BoxesCarryTheProgramsCaptionAndTheScriptedAnswer)
{
    qvtest::ScriptedUi ui;
    // The text, the answer and the type are queued together, and the boxes must come in this
    // order.
    ui.ExpectMessage("Are you sure you want to delete this memo?", IDNO, MB_YESNO | MB_ICONQUESTION)
        .ExpectMessage("Saved.", IDOK);
    EXPECT_EQ(
        AfxMessageBox("Are you sure you want to delete this memo?", MB_YESNO | MB_ICONQUESTION),
        IDNO);
    EXPECT_EQ(MessageBox(nullptr, "Saved.", "Ticket"), IDOK);
    ASSERT_EQ(ui.messages.size(), 2u);
    // AfxMessageBox takes no caption and gets the program's; MessageBox uses the one passed to it.
    EXPECT_EQ(ui.messages[0].caption, "Quorvane");
    EXPECT_EQ(ui.messages[1].caption, "Ticket");
    MessageBeep(MB_ICONEXCLAMATION);
    EXPECT_EQ(ui.beeps, std::vector<unsigned> {MB_ICONEXCLAMATION});
}

TEST(MessageBox, TheRecorderFailsTestsThatShowOtherBoxes)
{
    // The macro wants exactly one failure, with this text in it. The braces matter: the ScriptedUi
    // is destroyed inside them, so failures from its destructor are caught here too.
    EXPECT_NONFATAL_FAILURE(
        {
            qvtest::ScriptedUi ui;
            AfxMessageBox("Nobody expects this.");
        },
        "unexpected message box: Nobody expects this.");
    // IDYES cannot be given by a box that has only OK. The answer is then IDOK, or the inner check
    // would add a second failure.
    EXPECT_NONFATAL_FAILURE(
        {
            qvtest::ScriptedUi ui;
            ui.ExpectMessage("Delete?", IDYES);
            EXPECT_EQ(AfxMessageBox("Delete?", MB_OK), IDOK);
        },
        "is not a button of the box");
    // No box is shown, so the failure can come only from the end of the ScriptedUi's life.
    EXPECT_NONFATAL_FAILURE(
        {
            qvtest::ScriptedUi ui;
            ui.ExpectMessage("Never shown.");
        },
        "never shown: Never shown.");
    // A wrong text still uses up the expectation. Otherwise "never shown" would follow as a second
    // failure and the macro would fail.
    EXPECT_NONFATAL_FAILURE(
        {
            qvtest::ScriptedUi ui;
            ui.ExpectMessage("Expected text");
            AfxMessageBox("Other text");
        },
        "message box text");
}

// The real boxes, answered by pressing keys once they are up.
TEST(MessageBox, RealBoxesMapTheirButtonsToAnswers)
{
    struct Case
    {
        unsigned type;
        Qt::Key key;
        int answer;
        QString defaultText;
    };
    const Case cases[] = {
        {MB_YESNO | MB_DEFBUTTON2, Qt::Key_Return, IDNO, "&No"},
        {MB_YESNO, Qt::Key_Return, IDYES, "&Yes"},
        {MB_OKCANCEL | MB_ICONWARNING, Qt::Key_Escape, IDCANCEL, "OK"},
        {MB_OK, Qt::Key_Escape, IDOK, "OK"},
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, Qt::Key_Return, IDCONTINUE, "&Continue"},
    };
    for (const auto& c : cases) {
        QString title, defaultText;
        // Queued before the box opens, because AfxMessageBox does not return until it is answered.
        // The timer fires inside the box's own event loop, while the captured strings are still
        // alive.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            title = box->windowTitle();
            // Title and default button are read before the key press, which closes the box.
            defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
            QTest::keyClick(box, c.key);
        });
        // Return presses the default button, so MB_DEFBUTTON2 turns the answer of a Yes/No box
        // from IDYES to IDNO.
        EXPECT_EQ(AfxMessageBox("Question?", c.type), c.answer) << c.type;
        EXPECT_EQ(title, "Quorvane");
        EXPECT_EQ(defaultText, c.defaultText) << c.type;
    }
}

TEST(MessageBox, WindowsFileFiltersBecomeQtFilters)
{
    struct Case
    {
        QString windows;
        QString qt;
    };
    // The Windows form alternates names and patterns between bars. Qt wants the patterns in
    // brackets after the name, parted by spaces, and entries joined by ";;". Patterns already in
    // the name are not repeated, "Pictures" without any gets them added, and one or two closing
    // bars make no further entry.
    const Case cases[] = {
        {"Help Files (*.hlp;*.chm)|*.hlp; *.chm|", "Help Files (*.hlp *.chm)"},
        {"Text (*.txt)|*.txt|All Files (*.*)|*.*||", "Text (*.txt);;All Files (*.*)"},
        {"Pictures|*.bmp;*.jpg|", "Pictures (*.bmp *.jpg)"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QtFileFilter(c.windows), c.qt) << c.windows.toStdString();

    qvtest::ScriptedUi ui;
    // Open and save questions draw on the same queue. The empty name is passed back as it is.
    ui.ExpectFileName("/tmp/a.chm").ExpectFileName("");
    EXPECT_EQ(AskOpenFileName(nullptr, "Open", "/tmp", "Help Files (*.hlp;*.chm)|*.hlp; *.chm|"),
              "/tmp/a.chm");
    EXPECT_EQ(AskSaveFileName(nullptr, "Save", "/tmp/x.txt", "Text (*.txt)|*.txt|"), "");
    // The recorded filters are in Qt's form, so the conversion takes place before the chooser is
    // asked.
    EXPECT_EQ(ui.fileFilters, (std::vector<QString> {"Help Files (*.hlp *.chm)", "Text (*.txt)"}));
}

TEST(LaunchFile, AFailedLaunchIsReportedOnceWithItsReason)
{
    qvtest::ShellRecorder shell;
    qvtest::ScriptedUi ui;
    // The reason is part of the expected text, so a missing path and a missing application must be
    // told apart.
    ui.ExpectMessage("Unable to Launch File - /no/such/folder/QVPathSettings.exe\n\nReason: The "
                     "specified path was not found.",
                     IDOK, MB_OK);
    EXPECT_EQ(LaunchFile("/no/such/folder/QVPathSettings.exe"), 0);
    EXPECT_EQ(LaunchFile("https://example.com/help"), 1);
    // Only the web address reached the shell. The missing path failed before that, so it is not in
    // the list.
    ASSERT_EQ(shell.opened.size(), 1u);
    // From here on the shell refuses, which gives the second reason. A mail address has no path to
    // look for.
    shell.FailOpens(true);
    ui.ExpectMessage("Unable to Launch File - mailto:x@example.com\n\nReason: There is no "
                     "application associated with "
                     "the given file name extension. This error will also be returned if you "
                     "attempt to print a file "
                     "that is not printable.");
    EXPECT_EQ(LaunchFile("mailto:x@example.com"), 0);
}
