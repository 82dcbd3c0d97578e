// The problem and resolution editor: find without wrap-around, replace, stamps at the limit,
// and what OK, Cancel and the close paths hand back.
#include "CFindReplaceDialog.h"
#include "CSpellEdit.h"
#include "CTextEditorDlg.h"
#include "DataTestUtil.h"
#include "Screenshot.h"
#include "ScriptedUi.h"
#include "TechProfile.h"

#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The dialog is initialised and driven by direct calls instead of being run modally, so a test can
// look at its state after every step. Messages it will raise are announced to ui beforehand, with
// the answer where one is needed.
class TextEditor : public ::testing::Test
{
protected:
    DataEnvironment env;
    qvtest::ScriptedUi ui;
    void SetUp() override
    {
        // The profile has to exist before it can be cleared. Zeroing it keeps settings left by
        // other tests out of the editor.
        EnsureTechProfile();
        std::memset(g_pTechProfile, 0, sizeof(TechProfile));
    }
    // An announced message that never came fails the test here, so each ExpectMessage also checks
    // that the message is really shown.
    void TearDown() override { EXPECT_TRUE(ui.Done()); }

    // An editor initialised on a text, not run.
    std::unique_ptr<CTextEditorDlg> Editor(const QString& text)
    {
        auto dlg = std::make_unique<CTextEditorDlg>();
        // Text and caption have to be set before InitDialog, which carries them into the edit and
        // the window title.
        dlg->m_strText = text;
        dlg->m_strCaption = QStringLiteral("Ticket 000042 - Problem Description");
        dlg->InitDialog();
        return dlg;
    }
    // The first setPosition moves anchor and caret together, the second only the caret. The caret
    // therefore ends up at end, where the next search starts, and equal arguments clear the
    // selection.
    static void Select(CTextEditorDlg& dlg, int start, int end)
    {
        QTextCursor c = dlg.Body()->textCursor();
        c.setPosition(start);
        c.setPosition(end, QTextCursor::KeepAnchor);
        dlg.Body()->setTextCursor(c);
    }
    // The smaller position comes first whichever way the selection was made. Two equal numbers
    // mean a bare caret.
    static std::pair<int, int> Selection(const CTextEditorDlg& dlg)
    {
        const QTextCursor c = dlg.Body()->textCursor();
        return {c.selectionStart(), c.selectionEnd()};
    }
};

TEST_F(TextEditor, StartsWithTheCallersTextAndCaption)
{
    auto dlg = Editor(QStringLiteral("printer jams"));
    EXPECT_EQ(dlg->windowTitle(), "Ticket 000042 - Problem Description");
    EXPECT_EQ(dlg->Body()->toPlainText(), "printer jams");
    EXPECT_EQ(dlg->Body()->GetLimitText(), 8191);
    // The caret starts at 0 with nothing selected, so a first search covers the whole text.
    EXPECT_EQ(Selection(*dlg), std::make_pair(0, 0));
    QStringList menus;
    for (QAction* a : dlg->MenuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList {"File", "&Edit", "&Insert", "Tools", "Help"}));
}

// The steps share one dialog, and each continues from the selection the previous one left. From 3
// the search passes over "ABC" because of its case and finds 9 to 12 inside "xabc", so whole words
// are not required. A failed search leaves the selection alone, and "ABC" is not found from 12
// because it lies behind the caret.
TEST_F(TextEditor, FindNextSearchesForwardOnlyAndCaseCounts)
{
    auto dlg = Editor(QStringLiteral("abc ABC xabc"));
    const struct
    {
        const char* find;
        int found;
        std::pair<int, int> selection;
    } steps[] = {
        {"abc", 1, {0, 3}},
        {"abc", 1, {9, 12}},
        {"abc", 0, {9, 12}}, // no wrap-around to the start
        {"ABC", 0, {9, 12}},
    };
    for (const auto& s : steps) {
        // Announced before the call, because the message appears while FindNext is still running.
        if (!s.found)
            ui.ExpectMessage(QStringLiteral("Cannot find the string \"%1\"").arg(s.find));
        EXPECT_EQ(dlg->FindNext(QString::fromLatin1(s.find), false), s.found) << s.find;
        EXPECT_EQ(Selection(*dlg), s.selection) << s.find;
    }
    Select(*dlg, 0, 0);
    EXPECT_EQ(dlg->FindNext(QStringLiteral("ABC"), false), 1);
    EXPECT_EQ(Selection(*dlg), std::make_pair(4, 7));
    // F3 repeats the last search.
    Select(*dlg, 0, 0);
    QTest::keyClick(dlg->Body(), Qt::Key_F3);
    EXPECT_EQ(Selection(*dlg), std::make_pair(4, 7));
}

// The selection is replaced only when it equals the search text, case included; the search then
// goes on behind it. In "cat cat cat" the first word becomes "dog" and the search from 3 selects 4
// to 7. When nothing more is found the replacement stays, and the caret stands after it at 3.
TEST_F(TextEditor, ReplaceChangesOnlyAnExactSelectionThenFindsTheNext)
{
    const struct
    {
        const char* text;
        int selStart, selEnd;
        const char* result;
        std::pair<int, int> selection;
    } cases[] = {
        {"cat cat cat", 0, 3, "dog cat cat", {4, 7}},
        {"cat cat cat", 0, 0, "cat cat cat", {0, 3}}, // nothing selected: finds the first
        {"Cat cat", 0, 3, "Cat cat", {4, 7}}, // the selection differs in case
        {"cat", 0, 3, "dog", {3, 3}},
    };
    for (const auto& c : cases) {
        auto dlg = Editor(QString::fromLatin1(c.text));
        Select(*dlg, c.selStart, c.selEnd);
        // Only this row has no further match and so raises the message. The std::string makes ==
        // compare the characters rather than two pointers.
        if (std::string(c.text) == "cat")
            ui.ExpectMessage(QStringLiteral("Cannot find the string \"cat\""));
        dlg->FindNext(QStringLiteral("cat"), true, QStringLiteral("dog"));
        EXPECT_EQ(dlg->Body()->toPlainText(), QString::fromLatin1(c.result)) << c.text;
        EXPECT_EQ(Selection(*dlg), c.selection) << c.text;
    }
}

// Inserted text is not searched again: in "aaaa" the pairs at 0 and 2 each become "a", which gives
// "aa" and not "a". When nothing matches, a message appears and the dialog reports no change.
TEST_F(TextEditor, ReplaceAllThroughTheFindWindowIsHandedBack)
{
    const struct
    {
        const char* text;
        const char* find;
        const char* with;
        const char* result;
        int modified;
    } cases[] = {
        {"aXa Xa", "a", "bb", "bbXbb Xbb", 1},
        {"aaaa", "aa", "a", "aa", 1}, // not overlapping
        {"Abc", "a", "z", "Abc", 0}, // case counts: none found
    };
    for (const auto& c : cases) {
        auto dlg = Editor(QString::fromLatin1(c.text));
        dlg->OnCommand(CTextEditorDlg::ID_EDIT_REPLACE);
        // The command has already returned while the find window is still open, so the test can
        // fill in its fields and press its buttons from outside.
        CFindReplaceDialog* find = dlg->FindWindow();
        ASSERT_NE(find, nullptr);
        EXPECT_FALSE(find->IsFindOnly());
        EXPECT_TRUE(find->GetDlgItem(CFindReplaceDialog::IDC_MATCHCASE)->isHidden());
        find->SetDlgItemText(CFindReplaceDialog::IDC_FINDWHAT, QString::fromLatin1(c.find));
        find->SetDlgItemText(CFindReplaceDialog::IDC_REPLACEWITH, QString::fromLatin1(c.with));
        if (!c.modified)
            ui.ExpectMessage(QStringLiteral("Cannot find the string \"%1\"").arg(c.find));
        find->Item<QPushButton>(CFindReplaceDialog::IDC_REPLACEALL)->click();
        EXPECT_EQ(dlg->Body()->toPlainText(), QString::fromLatin1(c.result)) << c.text;
        dlg->OnOK();
        EXPECT_EQ(dlg->ModalResult(), IDOK);
        EXPECT_EQ(dlg->m_bModified, c.modified) << c.text;
        // The text is handed back only with m_bModified set; otherwise m_strResult stays empty,
        // even though OK was pressed.
        EXPECT_EQ(dlg->m_strResult, c.modified ? QString::fromLatin1(c.result) : QString());
    }
}

TEST_F(TextEditor, FindStartsWithTheSelection)
{
    auto dlg = Editor(QStringLiteral("one two"));
    Select(*dlg, 4, 7);
    dlg->OnCommand(CTextEditorDlg::ID_EDIT_FIND);
    ASSERT_NE(dlg->FindWindow(), nullptr);
    EXPECT_TRUE(dlg->FindWindow()->IsFindOnly());
    EXPECT_EQ(dlg->FindWindow()->GetFindString(), "two");
    // The choice of direction is hidden, in line with a search that only goes forward.
    EXPECT_TRUE(dlg->FindWindow()->GetDlgItem(CFindReplaceDialog::IDC_UP)->isHidden());
}

// With the limit of 8191 the stamp is refused from 8171 characters on, so 8170 is the last length
// that takes one. The stamp is nine characters long, a blank and a time such as "09:15 AM", which
// brings 8170 to 8179. A refused stamp leaves the text unmodified.
TEST_F(TextEditor, TimeStampStopsTwentyCharactersBeforeTheLimit)
{
    const struct
    {
        int length;
        bool stamped;
    } cases[] = {{8170, true}, {8171, false}, {8190, false}};
    for (const auto& c : cases) {
        auto dlg = Editor(QString(c.length, QLatin1Char('x')));
        dlg->show();
        QTest::keyClick(dlg->Body(), Qt::Key_T, Qt::ControlModifier);
        const QString text = dlg->Body()->toPlainText();
        if (c.stamped) {
            ASSERT_EQ(text.size(), c.length + 9) << c.length;
            // The pattern checks only the form, since the time depends on the clock. The match
            // starts at the old length, so the stamp has to be at the end of the text although the
            // caret was at 0.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^ \\d\\d:\\d\\d [AP]M$"))
                            .match(text.mid(c.length))
                            .hasMatch())
                << qPrintable(text.mid(c.length));
        } else {
            EXPECT_EQ(text.size(), c.length) << c.length;
        }
        dlg->OnOK();
        EXPECT_EQ(dlg->m_bModified, c.stamped ? 1 : 0) << c.length;
    }
}

// IDOK alone does not mean there is a new text; a caller has to look at m_bModified before using
// m_strResult.
TEST_F(TextEditor, OkWithoutChangeHandsBackNothing)
{
    auto dlg = Editor(QStringLiteral("as it was"));
    dlg->OnOK();
    EXPECT_EQ(dlg->ModalResult(), IDOK);
    EXPECT_EQ(dlg->m_bModified, 0);
    EXPECT_TRUE(dlg->m_strResult.isEmpty());
}

// Exit, Escape and closing the window ask only when the text has changed. Yes then ends as IDOK
// with the text handed back, and No as IDCANCEL without it. The Cancel button drops a changed text
// without asking.
TEST_F(TextEditor, ClosingAChangedTextAsksFirst)
{
    const struct
    {
        const char* how;
        int answer; // 0: no question
        bool changed;
        int result, modified;
    } cases[] = {
        {"exit", IDYES, true, IDOK, 1},     {"exit", IDNO, true, IDCANCEL, 0},
        {"exit", 0, false, IDCANCEL, 0},    {"esc", IDYES, true, IDOK, 1},
        {"close", IDNO, true, IDCANCEL, 0}, {"cancel", 0, true, IDCANCEL, 0},
    };
    for (const auto& c : cases) {
        auto dlg = Editor(QStringLiteral("old"));
        dlg->show();
        if (c.changed) {
            dlg->Body()->moveCursor(QTextCursor::End);
            QTest::keyClicks(dlg->Body(), QStringLiteral(" new"));
        }
        // The answer must be queued before the closing action, which puts up the question and
        // waits for it.
        if (c.answer)
            ui.ExpectMessage(QStringLiteral("Would you like to save any changes?"), c.answer,
                             MB_YESNO);
        const std::string how = c.how;
        if (how == "exit")
            dlg->OnCommand(CTextEditorDlg::ID_FILE_EXIT);
        else if (how == "esc")
            QTest::keyClick(dlg->Body(), Qt::Key_Escape);
        else if (how == "close")
            dlg->close();
        else
            dlg->Item<QPushButton>(IDCANCEL)->click();
        EXPECT_EQ(dlg->ModalResult(), c.result) << c.how;
        EXPECT_EQ(dlg->m_bModified, c.modified) << c.how;
        if (c.modified) {
            EXPECT_EQ(dlg->m_strResult, "old new");
        }
    }
}

TEST_F(TextEditor, Renders)
{
    auto dlg = Editor(QStringLiteral("The user reports that the printer on floor 2 jams.\n"
                                     "Replaced the fuser; teh toner was low."));
    dlg->resize(640, 400);
    EXPECT_FALSE(qvtest::SaveScreenshot(dlg.get(), QStringLiteral("text_editor")).empty());
}

} // namespace
