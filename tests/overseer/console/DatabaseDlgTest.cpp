// The raw record editor on the demo directory's tables: the field checks in Windows-1252
// bytes, delete and undelete with the production index following, and memo texts kept whole.
#include "CBTech.h"
#include "CDatabaseDlg.h"
#include "CLoginDlg.h"
#include "Cp1252.h"
#include "DemoDirectory.h"
#include "EngineContext.h"
#include "MessageBox.h"
#include "Screenshot.h"
#include "SupervisorSession.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>

namespace {

namespace fs = std::filesystem;
using namespace qv::overseer;

// Tests the raw record editor and the field edit it opens, first the edit alone with accepted and
// refused texts, then the editor on real tables. The editor is told its table by number: 1 is the
// tickets, 4 the technicians and 8 the vendor table CBVEND. EditCell is modal and returns only
// when the edit has closed, so the answer has to be queued with AnswerEdit before the call. What
// was stored is checked by opening the table again with a separate engine context, by a fresh
// editor, or through the desk's login check.
TEST(FieldValueTest, TheEditAcceptsOnlyWhatTheFieldCanHold)
{
    // The types are the dBASE letters: C character, D date, N numeric, M memo. An empty text is
    // accepted for C and D. "2020-1-1" has eight characters like "20240131" but is refused, so a
    // date needs digits and not just the length. The numeric field takes digits alone, without a
    // point or sign, up to its length. The memo passes with 20000 characters against a length of
    // 10, because that length does not limit the text.
    const struct
    {
        char type;
        int length;
        QString text;
        bool accepted;
    } cases[] = {
        {'C', 6, QStringLiteral("é12345"), true}, // six bytes in Windows-1252
        {'C', 6, QStringLiteral("é123456"), false},
        {'C', 6, QStringLiteral("1234567"), false},
        {'C', 6, QString(), true},
        {'D', 8, QString(), true},
        {'D', 8, QStringLiteral("20240131"), true},
        {'D', 8, QStringLiteral("2020-1-1"), false},
        {'D', 8, QStringLiteral("2024013"), false},
        {'D', 8, QStringLiteral("1"), false},
        {'N', 6, QStringLiteral("125"), true},
        {'N', 6, QStringLiteral("12.5"), false},
        {'N', 6, QStringLiteral("-12"), false},
        {'N', 6, QStringLiteral("1234567"), false},
        {'M', 10, QString(20000, QLatin1Char('m')), true},
    };
    for (const auto& c : cases) {
        // Cut to 20 characters so that the memo case does not flood the trace.
        SCOPED_TRACE(c.text.left(20).toStdString() + " in " + c.type);
        CFieldValueDlg dialog(nullptr, 3, "FIELD", c.type, c.length, "");
        dialog.InitDialog();
        dialog.SetText(c.text);
        // A refused text leaves the dialog open, so IsEnded tells whether the value was taken.
        dialog.OnOK();
        EXPECT_EQ(dialog.IsEnded(), c.accepted);
        // Bytes has to be the Windows-1252 form of the text, where "é" is a single byte.
        if (c.accepted) {
            EXPECT_EQ(dialog.Bytes(), qv::os::ToCp1252(c.text));
        }
    }
}

// Helpers for looking into the ticket table's index and for answering the modal field edit from
// inside its own event loop.
class DatabaseDlgTest : public LoggedInSupervisorTest
{
protected:
    // The record numbers a tag of the ticket table holds.
    std::map<std::string, std::set<long>> TagMembers()
    {
        // With a tag selected, d4top and d4skip walk the records through that tag, so each set
        // holds just the records the tag has an entry for.
        std::map<std::string, std::set<long>> members;
        std::string path = (fs::path(dataDir) / "CBTICK.DBF").string();
        CODE4 c4;
        DATA4* data = d4open(&c4, path.c_str());
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // The test for null below does the early return.
        EXPECT_NE(data, nullptr);
        if (!data)
            return members;
        // Passing nullptr asks for the first tag, and the loop ends when there is no next one. No
        // index file is named here: the tags come with the table.
        for (TAG4* tag = d4tagNext(data, nullptr); tag; tag = d4tagNext(data, tag)) {
            d4tagSelect(data, tag);
            // The entry is made before the scan, so a tag without records still appears, with an
            // empty set, and counts when two maps are compared.
            std::set<long>& records = members[t4alias(tag)];
            for (int rc = d4top(data); rc == r4success; rc = d4skip(data, 1))
                records.insert(d4recNoLow(data));
        }
        d4close(data);
        return members;
    }

    // Answers the next field edit with `text` (OK) when it comes up.
    static void AnswerEdit(const QString& text, QString* shown = nullptr)
    {
        // The timer fires once the event loop runs again, which is inside the modal edit that
        // EditCell opens. The text is captured by value, but shown is a bare pointer and must stay
        // valid until then.
        QTimer::singleShot(0, [text, shown] {
            auto* edit = qobject_cast<CFieldValueDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(edit, nullptr) << "no field edit";
            // Read before SetText replaces it, so the caller gets the text that the edit was
            // opened with.
            if (shown)
                *shown = edit->Item<QPlainTextEdit>(CFieldValueDlg::IDC_MEMO)->toPlainText();
            edit->SetText(text);
            edit->OnOK();
        });
    }

    // Finds a column by its heading and gives -1 when there is none. Column 0 shows the record
    // number or the deleted mark, so callers ask for a result above 0.
    static int Column(CDatabaseDlg& dialog, const char* name)
    {
        for (int c = 0; c < dialog.List()->columnCount(); ++c)
            if (dialog.List()->horizontalHeaderItem(c)->text() == QLatin1String(name))
                return c;
        return -1;
    }
};

TEST_F(DatabaseDlgTest, DeleteAndUnDeleteToggleTheMarkAndEveryTagFollows)
{
    const auto before = TagMembers();
    // Without this, the check that no tag holds record 1 after the delete could pass simply
    // because no tag ever held it.
    ASSERT_TRUE(std::any_of(before.begin(), before.end(), [](const auto& tag) {
        return tag.second.count(1) == 1;
    })) << "the first ticket is in the tags to begin with";
    CDatabaseDlg dialog;
    dialog.SetTable(1);
    dialog.InitDialog();
    ASSERT_FALSE(dialog.IsEnded());
    ASSERT_GE(dialog.List()->rowCount(), 1);
    dialog.List()->selectRow(0);
    // isVisibleTo asks whether the button would show if the dialog did. The dialog has not been
    // shown at this point, so isVisible would be false for both buttons.
    EXPECT_TRUE(dialog.GetDlgItem(CDatabaseDlg::IDC_DELETE)->isVisibleTo(&dialog));
    dialog.Item<QPushButton>(CDatabaseDlg::IDC_DELETE)->click();
    EXPECT_EQ(dialog.List()->item(0, 0)->text(), "Deleted");
    EXPECT_TRUE(dialog.GetDlgItem(CDatabaseDlg::IDC_UNDELETE)->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.GetDlgItem(CDatabaseDlg::IDC_DELETE)->isVisibleTo(&dialog));
    // Reads the index through a second handle while the editor is still open, so the tags must
    // have been updated by the click itself and not when the dialog closes.
    const auto deleted = TagMembers();
    for (const auto& [tag, records] : deleted)
        EXPECT_EQ(records.count(1), 0u) << tag << " still holds the deleted record";
    dialog.Item<QPushButton>(CDatabaseDlg::IDC_UNDELETE)->click();
    EXPECT_EQ(dialog.List()->item(0, 0)->text(), "1");
    // Compares all tags and all record numbers: undelete must put record 1 back where it was and
    // disturb nothing else.
    EXPECT_EQ(TagMembers(), before);
    qvtest::SaveScreenshot(&dialog, "raw_record_editor");
    dialog.OnOK();
}

TEST_F(DatabaseDlgTest, ALongMemoSurvivesAnEditOfItsRecord)
{
    // A 20 KB problem text goes in through the editor and comes out whole.
    const QString memo = QString(20000, QLatin1Char('x')) + QStringLiteral("end é");
    {
        // This dialog is closed and destroyed before the second one opens, so the second has to
        // load the memo from the table.
        CDatabaseDlg dialog;
        dialog.SetTable(1);
        dialog.InitDialog();
        const int column = Column(dialog, "PROBLEM");
        ASSERT_GT(column, 0);
        AnswerEdit(memo);
        dialog.EditCell(0, column);
        // The grid cell shows only the first 100 characters. The full text is seen in the edit and
        // in the table.
        EXPECT_EQ(dialog.List()->item(0, column)->text(), memo.left(100));
        dialog.OnOK();
    }
    CDatabaseDlg dialog;
    dialog.SetTable(1);
    dialog.InitDialog();
    const int column = Column(dialog, "PROBLEM");
    QString shown;
    // The edit must open with all 20005 characters, not the 100 shown in the cell. Adding "!" then
    // makes the second save differ from the first.
    AnswerEdit(memo + QStringLiteral("!"), &shown);
    dialog.EditCell(0, column);
    EXPECT_EQ(shown, memo);
    dialog.OnOK();

    CODE4 c4;
    const std::string path = (fs::path(dataDir) / "CBTICK.DBF").string();
    DATA4* data = d4open(&c4, path.c_str());
    ASSERT_NE(data, nullptr);
    // Row 0 of the editor is record 1, so this reads the memo that was edited above.
    d4go(data, 1);
    EXPECT_EQ(qv::os::FromCp1252(f4memoView(d4field(data, "PROBLEM"))), memo + QStringLiteral("!"));
    d4close(data);
}

TEST_F(DatabaseDlgTest, ATechnicianIdChangeCodesThePasswordAgainUnderTheNewId)
{
    {
        // Adds a technician with a blank password code. The block closes the table again before
        // the login checks and the editor use it.
        CODE4 c4;
        const std::string path = (fs::path(dataDir) / "CBTECH.DBF").string();
        DATA4* data = d4open(&c4, path.c_str());
        ASSERT_NE(data, nullptr);
        d4appendStart(data, 0);
        d4blank(data);
        f4assign(d4field(data, "HELPDESKID"), "ZZ");
        ASSERT_EQ(d4append(data), 0);
        d4close(data);
    }
    // The desk program's login check, quietly: true when the id exists and the password
    // matches its code. The desk's technician table is closed again at once, as a desk program
    // would hold it in a process of its own: the editor ends the shared engine context.
    auto login = [](const char* id, const char* password, CTechnicianRecord& record) {
        // The result is kept in a variable so that the table can be closed before returning,
        // whether the login worked or not.
        const bool in = VerifyTechnician(id, password, nullptr, record, {.showMessages = false});
        ::g_CBTech().CloseTable();
        return in;
    };
    auto logsIn = [&](const char* id, const char* password) {
        CTechnicianRecord record;
        return login(id, password, record);
    };
    CTechnicianRecord jd;
    ASSERT_TRUE(login("JD", kDemoPassword, jd));
    // The security level is decoded from the password code. Coding the password again under
    // another id must therefore carry the level over, which is checked at the end.
    const int level = ::CDeskHelpers::DecodeSecurityLevel(jd.strPW);

    struct Case
    {
        const char* name;
        const char* from;
        const char* to;
        std::optional<QString> password; // nothing: the question is cancelled
        bool asked;
        bool renamed;
    };
    // The order matters. The first two cases must leave "JD" in place, because the last one looks
    // it up again and finally renames it.
    const Case cases[] = {
        {"cancelled, nothing changes", "JD", "JX", std::nullopt, true, false},
        {"a wrong password changes nothing", "JD", "JX", QStringLiteral("nope"), true, false},
        {"an empty code needs no password", "ZZ", "ZY", std::nullopt, false, true},
        {"the right password codes it under the new id", "JD", "JX", QString(kDemoPassword), true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDatabaseDlg dialog;
        dialog.SetTable(4);
        dialog.InitDialog();
        const int idColumn = Column(dialog, "HELPDESKID");
        ASSERT_GT(idColumn, 0);
        // Each case opens a new dialog and looks for the row by id, so it does not depend on where
        // a row stood in an earlier case.
        int row = -1;
        for (int r = 0; r < dialog.List()->rowCount(); ++r)
            if (dialog.List()->item(r, idColumn)->text() == QLatin1String(c.from))
                row = r;
        ASSERT_GE(row, 0);
        // True for the wrong password alone. Cancelling and the empty code bring no message.
        if (c.asked && c.password && !c.renamed)
            ui.ExpectMessage(QStringLiteral("The password does not match the technician's "
                                            "password code; the ID is not changed."));
        bool asked = false;
        int tries = 0;
        // The password question opens only after the field edit has been answered, so the first
        // look may come too early. In that case the function queues itself again and gives up at
        // the 20th look, leaving asked false for the check below to report.
        std::function<void()> answer = [&] {
            auto* ask = qobject_cast<CTechPasswordDlg*>(QApplication::activeModalWidget());
            if (!ask) {
                if (++tries < 20)
                    QTimer::singleShot(0, answer);
                return;
            }
            asked = true;
            qvtest::SaveScreenshot(ask, "technician_password");
            if (c.password) {
                ask->SetPassword(*c.password);
                ask->OnOK();
            } else {
                ask->OnCancel();
            }
        };
        // Queued before the password answer, in the order in which the two dialogs come up. Both
        // must be waiting before EditCell is called.
        AnswerEdit(QString::fromLatin1(c.to));
        if (c.asked)
            QTimer::singleShot(0, answer);
        dialog.EditCell(row, idColumn);
        EXPECT_EQ(asked, c.asked);
        // After a refusal or a cancel the cell has to show the old id again, not the one that was
        // typed.
        EXPECT_EQ(dialog.List()->item(row, idColumn)->text(),
                  QLatin1String(c.renamed ? c.to : c.from));
        if (c.asked && c.password && c.renamed)
            qvtest::SaveScreenshot(&dialog, "raw_record_editor_technicians");
        dialog.OnOK();
    }
    // The password now works under "JX" and the old id no longer logs in.
    EXPECT_TRUE(logsIn("JX", kDemoPassword));
    EXPECT_FALSE(logsIn("JX", "nope"));
    EXPECT_FALSE(logsIn("JD", kDemoPassword));
    CTechnicianRecord jx;
    ASSERT_TRUE(login("JX", kDemoPassword, jx));
    EXPECT_EQ(::CDeskHelpers::DecodeSecurityLevel(jx.strPW), level);
    // The empty code was carried over as empty: "ZY" accepts whatever password is typed, while
    // "ZZ" no longer exists.
    EXPECT_TRUE(logsIn("ZY", "anything"));
    EXPECT_FALSE(logsIn("ZZ", "anything"));
}

TEST_F(DatabaseDlgTest, ATableThatCannotBeOpenedIsReportedAndTheDialogCloses)
{
    // The index goes together with the table, so nothing of table 8 is left to open.
    fs::remove(fs::path(dataDir) / "CBVEND.DBF");
    fs::remove(fs::path(dataDir) / "CBVEND.MDX");
    ui.ExpectMessage(QString::fromStdString("Unable to open " + CDatabaseDlg::TablePath(8) + "."),
                     IDOK, MB_ICONSTOP);
    CDatabaseDlg dialog;
    dialog.SetTable(8);
    // The failed open has to end the dialog by itself, since nothing is queued here to close it.
    // The result is IDCANCEL.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

} // namespace
