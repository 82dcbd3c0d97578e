/*
 * Drives the find and replace dialog in its two forms and checks what it tells its owner. The
 * dialog does no searching: it turns its options into QTextDocument find flags and raises signals,
 * and a connected handler reads the string and flags back to search the editor. The first argument
 * chooses the find-only form, which has a direction but no replace controls, or the replace form,
 * which has no Up button and searches down. The window stays open through the requests until
 * Escape ends it.
 */
#include "CFindReplaceDialog.h"
#include "Screenshot.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(CFindReplaceDialog, OptionsComeFromTheFlagsAndGoToTheSearchFlags)
{
    struct Case
    {
        bool findOnly;
        unsigned flags;
        QTextDocument::FindFlags expected;
    };
    // Searching down is the absence of FindBackward, so in the find-only form a missing FR_DOWN
    // adds that flag: FR_WHOLEWORD alone gives backward plus whole words. The replace form ignores
    // the direction, and 0 gives no flags.
    const Case cases[] = {
        {true, FR_DOWN, {}},
        {true, 0, QTextDocument::FindBackward},
        {true, FR_DOWN | FR_MATCHCASE, QTextDocument::FindCaseSensitively},
        {true, FR_WHOLEWORD, QTextDocument::FindBackward | QTextDocument::FindWholeWords},
        {false, FR_MATCHCASE | FR_WHOLEWORD,
         QTextDocument::FindCaseSensitively | QTextDocument::FindWholeWords},
        {false, 0, {}}, // replacing always searches down
    };
    for (const auto& c : cases) {
        CFindReplaceDialog dlg(c.findOnly, "printer", "", c.flags);
        EXPECT_EQ(dlg.FindFlags(), c.expected) << c.findOnly << " " << c.flags;
        // The two option getters follow the flags in both forms, whatever the direction is.
        EXPECT_EQ(dlg.MatchCase(), (c.flags & FR_MATCHCASE) != 0);
        EXPECT_EQ(dlg.MatchWholeWord(), (c.flags & FR_WHOLEWORD) != 0);
    }
}

TEST(CFindReplaceDialog, ButtonsRaiseRequestsAndTheWindowStaysOpen)
{
    QPlainTextEdit editor("The printer is offline. Restart the Printer.");
    CFindReplaceDialog dlg(false, "", "", FR_DOWN);
    int finds = 0, replaces = 0, replaceAlls = 0, ends = 0;
    // The handler plays the owner's part and asks the dialog for the text and flags at each
    // request, so what was typed after connecting is used.
    QObject::connect(&dlg, &CFindReplaceDialog::FindNextRequested, [&] {
        ++finds;
        editor.find(dlg.GetFindString(), dlg.FindFlags());
    });
    QObject::connect(&dlg, &CFindReplaceDialog::ReplaceRequested, [&] { ++replaces; });
    QObject::connect(&dlg, &CFindReplaceDialog::ReplaceAllRequested, [&] { ++replaceAlls; });
    QObject::connect(&dlg, &CFindReplaceDialog::Terminating, [&] { ++ends; });
    dlg.show();

    // Nothing to look for yet: only Cancel works.
    EXPECT_FALSE(dlg.Item<QPushButton>(IDOK)->isEnabled());
    EXPECT_FALSE(dlg.Item<QPushButton>(CFindReplaceDialog::IDC_REPLACEALL)->isEnabled());
    // Typing the search text is what enables the buttons. The replace text is set afterwards and
    // is not needed for that.
    QTest::keyClicks(dlg.Item<QLineEdit>(CFindReplaceDialog::IDC_FINDWHAT), "printer");
    dlg.SetDlgItemText(CFindReplaceDialog::IDC_REPLACEWITH, "plotter");
    EXPECT_TRUE(dlg.Item<QPushButton>(IDOK)->isEnabled());

    // Each click searches on from the editor's cursor. The first selects "printer" at 4 and the
    // second goes on to "Printer" at 36, which matches because FR_MATCHCASE is not set.
    QTest::mouseClick(dlg.Item<QPushButton>(IDOK), Qt::LeftButton);
    QTest::mouseClick(dlg.Item<QPushButton>(IDOK), Qt::LeftButton);
    EXPECT_EQ(finds, 2);
    EXPECT_EQ(editor.textCursor().selectionStart(), 36); // the second match, case ignored
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.IsEnded());

    QTest::mouseClick(dlg.Item<QPushButton>(CFindReplaceDialog::IDC_REPLACE), Qt::LeftButton);
    QTest::mouseClick(dlg.Item<QPushButton>(CFindReplaceDialog::IDC_REPLACEALL), Qt::LeftButton);
    EXPECT_EQ(replaces, 1);
    EXPECT_EQ(replaceAlls, 1);
    EXPECT_EQ(dlg.GetReplaceString(), "plotter");

    // Escape has to raise Terminating exactly once as well as hide the window, since the owner
    // learns of the end from the signal.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(dlg.isVisible());
}

TEST(CFindReplaceDialog, TheFindWindowHasNoReplacingAndRenders)
{
    CFindReplaceDialog find(true, "printer", "", FR_DOWN | FR_MATCHCASE);
    // The controls are left out of this form, not just hidden, so looking them up gives null. Code
    // shared by both forms has to allow for that.
    EXPECT_EQ(find.GetDlgItem(CFindReplaceDialog::IDC_REPLACE), nullptr);
    EXPECT_EQ(find.GetDlgItem(CFindReplaceDialog::IDC_REPLACEWITH), nullptr);
    EXPECT_EQ(find.IsDlgButtonChecked(CFindReplaceDialog::IDC_DOWN), BST_CHECKED);
    // Each label's mnemonic leads to the control after it.
    int labels = 0;
    for (QLabel* label : find.findChildren<QLabel*>()) {
        if (label->text() == "Fi&nd what:") {
            EXPECT_EQ(label->buddy(), find.GetDlgItem(CFindReplaceDialog::IDC_FINDWHAT));
            ++labels;
        }
    }
    EXPECT_EQ(labels, 1);
    EXPECT_FALSE(qvtest::SaveScreenshot(&find, "ui-find-dialog").empty());

    CFindReplaceDialog replace(false, "printer", "plotter", FR_WHOLEWORD);
    EXPECT_EQ(replace.GetDlgItem(CFindReplaceDialog::IDC_UP), nullptr);
    EXPECT_FALSE(qvtest::SaveScreenshot(&replace, "ui-replace-dialog").empty());
}
