// The template editor dialog and its body's language definition, driven through their handlers
// with boxes and file choosers answered from a script, over real files.
#include "CTemplateEditorDlg.h"
#include "CTemplateLanguage.h"
#include "Screenshot.h"
#include "ScriptedUi.h"
#include "ShellRecorder.h"
#include "TestSupport.h"

#include <QAction>
#include <QCoreApplication>

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The expected message word for word, line breaks included.
const QString kOldFormatText = QStringLiteral(
    "Old file format detected.\nFile will be converted to newer compatible format.\nSome "
    "manual editing may be required!");
const QString kBlankTo = QStringLiteral(
    "Blank 'TO' line. Recipient address is required. \nFile NOT saved. Please correct.");

// Identifiers of the controls that stay hidden until a template is open. The numbers have to agree
// with the dialog's own.
constexpr int kEditControls[] = {1024, 1002, 1003, 1005, 1006, 1007, 1008, 1009, 1010, 1011,
                                 1012, 1014, 1013, 1029, 1023, 1018, 1025, 1026, 1027};

QString Path(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

// A language with quoted texts as a multi-line block, one keyword of a listed group and one of
// a group nobody lists.
const char* const kLanguage = "[Parser]\r\nOperators=+-*/=\r\nDelimiters= ,.\r\n"
                              "KWStartChars=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nNumTags=1\r\n"
                              "[Tag1]\r\nColorGroup=String\r\nBeginTag=\"\r\nEndTag=\"\r\n"
                              "EscapeChar=\\\r\nMultiLine=1\r\n"
                              "[Editor]\r\nTabSize=8\r\nVirtualWhitespace=1\r\nMatchCase=0\r\n"
                              "[Font]\r\nFaceName=DejaVu Sans Mono\r\nSize=11\r\nBold=1\r\n"
                              "[ColorGroups]\r\nNumGroups=2\r\nGroup1=String\r\nGroup2=Word\r\n"
                              "[String]\r\nForeground=200,0,0\r\n"
                              "[Word]\r\nDisplayName=Key words\r\nForeground=0,0,160\r\n"
                              "Background=255,255,200\r\n"
                              "[Keywords]\r\nDEAR=Word\r\nREGARDS = Missing\r\n";

// Replaces the body's text as typing does, so that it counts as changed.
void Type(QPlainTextEdit* body, const QString& text)
{
    // setPlainText would mark the document as unmodified, and the tests of the save prompt depend
    // on the modified state.
    body->selectAll();
    body->insertPlainText(text);
}

// An initialised dialog together with a temporary directory of its own. InitDialog already loads
// the given file, so a test that expects a message during loading must set up its ScriptedUi
// before it creates this.
struct Editor
{
    explicit Editor(const QString& file = {}, const std::filesystem::path& language = {})
        : dialog(file, language.empty() ? dir / "QVTemplt.ini" : language)
    {
        dialog.InitDialog();
    }
    // Declared before dialog because the constructor builds the dialog's language path from it;
    // members are initialised in this order. On destruction the dialog goes first, while the
    // directory still exists.
    qvtest::TempDir dir;
    CTemplateEditorDlg dialog;

    QComboBox* Combo(int id) const { return dialog.Item<QComboBox>(id); }
    // Selects an entry by its text. Setting the index in code does not emit activated, so tests
    // call the matching handler themselves. A missing entry leaves this function only, not the
    // calling test.
    void Choose(int id, const QString& text)
    {
        const int index = Combo(id)->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        Combo(id)->setCurrentIndex(index);
    }
};

} // namespace

TEST(TemplateEditor, WithoutAFileOnlyNewOpenHelpAndCloseShow)
{
    Editor editor;
    // isHidden asks about the control itself, so the answer does not depend on the dialog being on
    // screen; isVisible would be false for any child of a closed dialog.
    for (int id : kEditControls)
        EXPECT_TRUE(editor.dialog.GetDlgItem(id)->isHidden()) << id;
    for (int id : {IDC_TPL_NEW, IDC_TPL_OPEN, IDC_TPL_HELP, IDC_TPL_CLOSE})
        EXPECT_FALSE(editor.dialog.GetDlgItem(id)->isHidden()) << id;
    EXPECT_EQ(editor.dialog.windowTitle(), QStringLiteral("qvcomposer - Untitled"));
}

// Cancelling the chooser when nothing is open still leads to an editable, untitled template
// instead of the bare starting state.
TEST(TemplateEditor, OpenCancelledGivesAnUntitledTemplateWithEveryControl)
{
    Editor editor;
    qvtest::ScriptedUi ui;
    ui.ExpectFileName({});
    editor.dialog.OnOpen();
    // The field list is the exception: it appears once a field set has been chosen.
    for (int id : kEditControls)
        EXPECT_EQ(editor.dialog.GetDlgItem(id)->isHidden(), id == IDC_TPL_FIELDS) << id;
    EXPECT_TRUE(editor.dialog.FileName().isEmpty());
    EXPECT_TRUE(editor.dialog.Body()->toPlainText().isEmpty());
    // The new template counts as modified although its body is empty.
    EXPECT_TRUE(editor.dialog.Body()->document()->isModified());
    EXPECT_EQ(editor.Combo(IDC_TPL_TO)->currentText(), QStringLiteral("Self (For testing)"));
    // The filter as the host receives it, already converted from the Windows form to Qt's.
    EXPECT_EQ(ui.fileFilters.at(0), QStringLiteral("Email Templates (*.tes);;All Files (*.*)"));
    EXPECT_TRUE(ui.Done());
}

// Follows one field through both notations: the editor shows "%R.EMailAddr%" and the file holds
// "%1328%". The list of fields is visible only between choosing a set and choosing a field.
TEST(TemplateEditor, AChosenFieldIsInsertedInEditingFormAndSavedAsItsCode)
{
    Editor editor;
    qvtest::ScriptedUi ui;
    editor.dialog.OnNew();
    editor.Choose(IDC_TPL_SETS, QStringLiteral("Technician Out"));
    editor.dialog.OnSetSelected();
    EXPECT_FALSE(editor.dialog.GetDlgItem(IDC_TPL_FIELDS)->isHidden());
    editor.Choose(IDC_TPL_FIELDS, QStringLiteral("EMailAddr"));
    editor.dialog.OnFieldSelected();
    EXPECT_EQ(editor.dialog.Body()->toPlainText(), QStringLiteral("%R.EMailAddr%"));
    EXPECT_TRUE(editor.dialog.GetDlgItem(IDC_TPL_FIELDS)->isHidden());

    // A recipient is chosen by its displayed name and written as its code, %USER%.
    editor.Choose(IDC_TPL_TO, QStringLiteral("User"));
    const auto file = editor.dir / "out.tes";
    ui.ExpectFileName(Path(file));
    ASSERT_TRUE(editor.dialog.OnSave());
    // A version line, the header lines numbered 0 to 4 and then the body. Empty header lines keep
    // the blank after their number, and the body gains a final line end.
    EXPECT_EQ(qvtest::ReadFile(file), "~V7\r\n~0 \r\n~1 %USER%\r\n~2 \r\n~3 \r\n~4 \r\n%1328%\r\n");
    EXPECT_EQ(editor.dialog.windowTitle(), QStringLiteral("qvcomposer - ") + Path(file));
    EXPECT_FALSE(editor.dialog.Body()->document()->isModified());
}

TEST(TemplateEditor, AnOldFormatFileIsConvertedOnOpenAndSavedInTheCurrentForm)
{
    qvtest::TempDir dir;
    const auto file = dir / "old.tes";
    qvtest::WriteFile(file,
                      "; notice of a new ticket\r\nTO %USER%\r\nTEXT\r\n"
                      "Ticket %1001% is open\r\n");
    qvtest::ScriptedUi ui;
    // Queued before the editor exists, because the conversion message appears while the
    // constructor loads the file.
    ui.ExpectMessage(kOldFormatText);
    Editor editor(Path(file));
    EXPECT_EQ(editor.dialog.FileName(), Path(file));
    EXPECT_EQ(editor.Combo(IDC_TPL_TO)->currentText(), QStringLiteral("User"));
    // The old file's %1001% is shown in its readable form, and the carriage returns are gone from
    // the editor's text.
    EXPECT_TRUE(editor.dialog.Body()->toPlainText().contains(QStringLiteral("%T.Ticket_Number%")));
    EXPECT_FALSE(editor.dialog.Body()->toPlainText().contains(QLatin1Char('\r')));
    ASSERT_TRUE(editor.dialog.OnSave());
    const std::string saved = qvtest::ReadFile(file);
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the file.
    EXPECT_EQ(saved.rfind("~V7\r\n~0 \r\n~1 %USER%\r\n", 0), 0u) << saved;
    EXPECT_NE(saved.find("%1001%"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("\n\n"), std::string::npos) << "every line ends in CR LF: " << saved;
    EXPECT_TRUE(ui.Done());
}

// Each case is opened and saved without editing, and must give back the same bytes. The list has 6
// entries of its own; a recipient that is not among them is added, which makes 7.
TEST(TemplateEditor, TheRecipientListSelectsTheCodeOrKeepsWhatWasTyped)
{
    struct Case
    {
        // Used as the failure text, to tell the cases apart.
        const char* name;
        const char* to;
        const char* shown;
        int count;
    };
    const Case cases[] = {
        {"a recipient code selects its entry", "%USER%", "User", 6},
        {"a typed address comes first, selected", "help@example.com", "help@example.com", 7},
        {"another placeholder is kept as typed", "%1215%", "%U.EMail_Addr%", 7},
    };
    for (const Case& c : cases) {
        qvtest::TempDir dir;
        const auto file = dir / "t.tes";
        const std::string content
            = std::string("~V7\r\n~0 D\r\n~1 ") + c.to + "\r\n~2 \r\n~3 \r\n~4 S\r\nBody\r\n";
        qvtest::WriteFile(file, content);
        Editor editor(Path(file));
        EXPECT_EQ(editor.Combo(IDC_TPL_TO)->currentText(), QString::fromLatin1(c.shown)) << c.name;
        EXPECT_EQ(editor.Combo(IDC_TPL_TO)->count(), c.count) << c.name;
        ASSERT_TRUE(editor.dialog.OnSave()) << c.name;
        EXPECT_EQ(qvtest::ReadFile(file), content) << c.name << ": saved untouched, as read";
    }
}

// Clicks the real buttons instead of calling the handlers, so the connections between them are
// tested as well. The steps build on one another and their order matters.
TEST(TemplateEditor, TheButtonsIssueTheirCommands)
{
    qvtest::TempDir dir;
    const auto file = dir / "notice.tes";
    const std::string head = "~V7\r\n~0 Notice\r\n~1 %USER%\r\n~2 \r\n~3 \r\n";
    qvtest::WriteFile(file, head + "~4 Ticket %1001%\r\nHello\r\n");
    Editor editor(Path(file));
    const auto click = [&editor](int id) { editor.dialog.Item<QPushButton>(id)->click(); };
    qvtest::ScriptedUi ui;

    // Typed in the readable form; the file must receive %1001% in its place.
    editor.dialog.SetDlgItemText(IDC_TPL_SUBJECT,
                                 QStringLiteral("Ticket %T.Ticket_Number% logged"));
    // The template already has a file name, so no chooser is expected here.
    click(IDC_TPL_SAVE);
    EXPECT_EQ(qvtest::ReadFile(file), head + "~4 Ticket %1001% logged\r\nHello\r\n");
    EXPECT_FALSE(editor.dialog.Body()->document()->isModified());

    // Save As and Open ask for a file; the choice is cancelled.
    ui.ExpectFileName({});
    click(IDC_TPL_SAVEAS);
    ui.ExpectFileName({});
    click(IDC_TPL_OPEN);
    // Both cancelled choosers must leave the open template in place.
    EXPECT_EQ(editor.dialog.FileName(), Path(file));

    // Print offers the printers; closed, nothing is printed.
    bool offered = false;
    // The print dialog blocks inside click, so its closing has to be queued beforehand; the timer
    // fires in the dialog's own event loop. Without it the test would wait there for a person.
    QTimer::singleShot(0, [&offered] {
        if (auto* printers = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            offered = true;
            printers->reject();
        }
    });
    click(IDC_TPL_PRINT);
    // Stays false if the active modal window was not a print dialog.
    EXPECT_TRUE(offered);

    // New asks about the edited template first, then starts an untitled one.
    ui.ExpectMessage(QStringLiteral("Save changes to ") + Path(file) + "?", IDNO);
    click(IDC_TPL_NEW);
    EXPECT_EQ(editor.dialog.windowTitle(), QStringLiteral("qvcomposer - Untitled"));
    EXPECT_TRUE(editor.dialog.Body()->toPlainText().isEmpty());
    EXPECT_TRUE(ui.Done());
}

// The recipient is checked before anything is written. The body is changed first, so that a file
// written in spite of the refusal would differ from the original.
TEST(TemplateEditor, AnEmptyToRefusesToSaveAndLeavesTheFile)
{
    qvtest::TempDir dir;
    const auto file = dir / "t.tes";
    const std::string content = "~V7\r\n~0 D\r\n~1 %USER%\r\n~2 \r\n~3 \r\n~4 S\r\nBody\r\n";
    qvtest::WriteFile(file, content);
    Editor editor(Path(file));
    Type(editor.dialog.Body(), QStringLiteral("Changed"));
    editor.Combo(IDC_TPL_TO)->setEditText(QString());
    qvtest::ScriptedUi ui;
    ui.ExpectMessage(kBlankTo, IDOK, MB_ICONINFORMATION);
    EXPECT_FALSE(editor.dialog.OnSave());
    EXPECT_EQ(qvtest::ReadFile(file), content);
    // The refused text still counts as unsaved, so closing can ask about it again.
    EXPECT_TRUE(editor.dialog.Body()->document()->isModified());
    EXPECT_TRUE(ui.Done());
}

// Closing a changed, untitled template goes through each answer to the prompt. Yes leads on to
// Save As, and cancelling that has to count as a failed save: the dialog stays open.
TEST(TemplateEditor, TheSavePromptSavesGoesOnOrStops)
{
    struct Case
    {
        const char* name;
        int answer;
        const char* saveAs; // the name given to Save As, when asked
        // Whether the dialog is expected to have closed, and below it whether the file must exist.
        bool ended;
        bool written;
    };
    const Case cases[] = {
        {"Yes saves, then closes", IDYES, "new.tes", true, true},
        {"Yes with Save As cancelled stops", IDYES, "", false, false},
        {"No closes without saving", IDNO, nullptr, true, false},
        {"Cancel keeps the dialog", IDCANCEL, nullptr, false, false},
    };
    for (const Case& c : cases) {
        Editor editor;
        qvtest::ScriptedUi ui;
        editor.dialog.OnNew();
        Type(editor.dialog.Body(), QStringLiteral("Hello %T.Ticket_Number%"));
        ui.ExpectMessage(QStringLiteral("Save changes to Untitled?"), c.answer,
                         MB_YESNOCANCEL | MB_ICONWARNING);
        const auto file = editor.dir / "new.tes";
        // Null queues no chooser at all, an empty string queues a cancelled one, and a name queues
        // the file in the test's directory.
        if (c.saveAs)
            ui.ExpectFileName(*c.saveAs ? Path(file) : QString());
        editor.dialog.OnCancel();
        EXPECT_EQ(editor.dialog.IsEnded(), c.ended) << c.name;
        EXPECT_EQ(std::filesystem::exists(file), c.written) << c.name;
        if (c.written) {
            // No recipient was chosen, so the header carries the code of the default entry,
            // %TECHSENDING%. The placeholder typed in the body is saved as %1001%.
            EXPECT_EQ(qvtest::ReadFile(file),
                      "~V7\r\n~0 \r\n~1 %TECHSENDING%\r\n~2 \r\n~3 \r\n~4 \r\nHello %1001%\r\n");
        }
        // A dialog that stays open must not have lost the text.
        if (!c.ended) {
            EXPECT_EQ(editor.dialog.Body()->toPlainText(),
                      QStringLiteral("Hello %T.Ticket_Number%"))
                << c.name;
        }
        EXPECT_TRUE(ui.Done()) << c.name;
    }
}

// Answering Yes and then cancelling Save As must stop the command that asked, or the text would be
// lost. New and Open are tried in turn on the same text.
TEST(TemplateEditor, AFailedSaveStopsNewAndOpen)
{
    Editor editor;
    qvtest::ScriptedUi ui;
    editor.dialog.OnNew();
    Type(editor.dialog.Body(), QStringLiteral("Keep me"));
    ui.ExpectMessage(QStringLiteral("Save changes to Untitled?"), IDYES).ExpectFileName({});
    editor.dialog.OnNew();
    EXPECT_EQ(editor.dialog.Body()->toPlainText(), QStringLiteral("Keep me"));
    // The one file name queued here is for Save As. Open must stop before it reaches a chooser of
    // its own.
    ui.ExpectMessage(QStringLiteral("Save changes to Untitled?"), IDYES).ExpectFileName({});
    editor.dialog.OnOpen();
    EXPECT_EQ(editor.dialog.Body()->toPlainText(), QStringLiteral("Keep me"));
    EXPECT_TRUE(ui.Done());
}

// Two ways for a save to fail, each with its own message: a target that exists but is read-only,
// and a path that cannot be created.
TEST(TemplateEditor, SavingWhereNoOneMayWriteFailsAndKeepsTheFile)
{
    qvtest::TempDir dir;
    const std::string content = "~V7\r\n~0 D\r\n~1 %USER%\r\n~2 \r\n~3 \r\n~4 S\r\nBody\r\n";
    const auto readOnly = dir / "ro.tes";
    qvtest::WriteFile(readOnly, content);
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
    // A folder that is a file: no one, root included, can create the template under it.
    const auto notAFolder = dir / "plain.txt";
    qvtest::WriteFile(notAFolder, "not a folder");
    // A path below a regular file cannot be created, whatever rights the user has.
    const auto underAFile = notAFolder / "new.tes";

    const struct
    {
        std::filesystem::path target;
        QString message;
    } cases[] = {
        {readOnly, QStringLiteral("The file '%1' exists and is read-only. Please save to a "
                                  "different filename.")},
        {underAFile, QStringLiteral("An error occurred while writing %1.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.string());
        // Opened on the read-only file in both cases, since reading it is allowed; only the target
        // passed to SaveTemplateText differs.
        Editor editor(Path(readOnly));
        qvtest::ScriptedUi ui;
        ui.ExpectMessage(c.message.arg(Path(c.target)));
        EXPECT_FALSE(editor.dialog.SaveTemplateText(Path(c.target)));
        EXPECT_TRUE(ui.Done());
    }
    // Compared after both attempts, so that neither may have emptied or replaced a file.
    EXPECT_EQ(qvtest::ReadFile(readOnly), content);
    EXPECT_EQ(qvtest::ReadFile(notAFolder), "not a folder");
}

// The typed text has two lines, with the opening quote on the first and the closing one on the
// second, so the colour has to carry over from one text block to the next.
TEST(TemplateLanguage, ATagBlockColoursAQuotedTextAcrossLines)
{
    qvtest::TempDir dir;
    qvtest::WriteFile(dir / "QVTemplt.ini", kLanguage);
    Editor editor({}, dir / "QVTemplt.ini");
    editor.dialog.OnNew();
    Type(editor.dialog.Body(), QStringLiteral("Dear \"first\nsec\\\"ond\" regards"));
    // Brings the layout's format ranges up to date before colourAt reads them.
    editor.dialog.Highlighter()->rehighlight();

    const QColor red(200, 0, 0);
    const QColor blue(0, 0, 160);
    // Gives the foreground colour at a position of a line, or an invalid colour when no range
    // covers it. That equals the QColor() expected for uncoloured text.
    auto colourAt = [&](int blockNumber, int position) -> QColor {
        const QTextBlock block = editor.dialog.Body()->document()->findBlockByNumber(blockNumber);
        for (const QTextLayout::FormatRange& range : block.layout()->formats())
            if (position >= range.start && position < range.start + range.length)
                return range.format.foreground().color();
        return {};
    };
    struct Case
    {
        const char* name;
        int block, position;
        QColor expected;
    };
    // In the first line the quote is at 5, after "Dear ". In the second the escaped quote is at 4,
    // so red at 5 shows that the block is still open. "Dear" matches DEAR because MatchCase is 0,
    // while "regards" belongs to the group Missing, which [ColorGroups] does not list.
    const Case cases[] = {
        {"a keyword of a listed group, any case", 0, 1, blue},
        {"the opening quote", 0, 5, red},
        {"the quoted text", 0, 8, red},
        {"the next line carries on", 1, 0, red},
        {"an escaped quote does not close", 1, 5, red},
        {"the closing quote", 1, 7, red},
        {"after the block", 1, 9, QColor()},
        {"a keyword of an unlisted group", 1, 10, QColor()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(colourAt(c.block, c.position), c.expected) << c.name;
    // The [Font] section has to reach the editor itself, not just the language object.
    EXPECT_TRUE(editor.dialog.Body()->font().bold());
    EXPECT_EQ(editor.dialog.Body()->font().pointSize(), 11);
}

// Reading from a path with no file must leave usable settings: tab stops of 4, case-sensitive
// matching and four colour groups, but no keywords or tags.
TEST(TemplateLanguage, WithoutTheFileTheDefaultsHold)
{
    qvtest::TempDir dir;
    CTemplateLanguage language;
    language.Read(dir / "QVTemplt.ini");
    EXPECT_EQ(language.nTabSize, 4);
    EXPECT_TRUE(language.bMatchCase);
    EXPECT_TRUE(language.keywords.empty());
    EXPECT_TRUE(language.tags.empty());
    // An assertion that ends the test, because the lines below index into groups.
    ASSERT_EQ(language.groups.size(), 4u);
    EXPECT_EQ(language.groups[0].strName, "Text");
    EXPECT_FALSE(language.groups[2].bConfigurable);
    // Reading must not create the file.
    EXPECT_FALSE(std::filesystem::exists(dir / "QVTemplt.ini"));
}

// Reads a definition, writes it to a second file and reads that back. Some values are compared
// with the numbers in kLanguage and the rest with the first object, so a value lost in the first
// reading is noticed as well as one lost in writing.
TEST(TemplateLanguage, WhatIsWrittenReadsBackTheSame)
{
    qvtest::TempDir dir;
    qvtest::WriteFile(dir / "in.ini", kLanguage);
    CTemplateLanguage first;
    first.Read(dir / "in.ini");
    EXPECT_TRUE(first.bVirtualWhitespace);
    // REGARDS names the group Missing, so only DEAR is left to be written.
    ASSERT_EQ(first.keywords.size(), 1u) << "a keyword of an unlisted group is dropped";
    ASSERT_TRUE(first.Write(dir / "out.ini"));
    CTemplateLanguage second;
    second.Read(dir / "out.ini");

    EXPECT_EQ(second.nTabSize, 8);
    EXPECT_TRUE(second.bVirtualWhitespace);
    EXPECT_FALSE(second.bMatchCase);
    EXPECT_EQ(second.strFaceName, "DejaVu Sans Mono");
    EXPECT_EQ(second.nFontSize, 11);
    EXPECT_TRUE(second.bBold);
    EXPECT_EQ(second.strOperators, "+-*/=");
    EXPECT_EQ(second.strKWStartChars, first.strKWStartChars);
    ASSERT_EQ(second.tags.size(), 1u);
    // A quote and a backslash are the characters most easily spoilt by escaping in a settings
    // file.
    EXPECT_EQ(second.tags[0].strBegin, "\"");
    EXPECT_EQ(second.tags[0].strEscape, "\\");
    EXPECT_TRUE(second.tags[0].bMultiLine);
    // The sizes must agree before the loop uses one index for both lists.
    ASSERT_EQ(second.groups.size(), first.groups.size());
    for (size_t n = 0; n < first.groups.size(); ++n) {
        EXPECT_EQ(second.groups[n].strName, first.groups[n].strName);
        EXPECT_EQ(second.groups[n].strDisplayName, first.groups[n].strDisplayName);
        EXPECT_EQ(second.groups[n].crForeground, first.groups[n].crForeground);
        EXPECT_EQ(second.groups[n].bForeAutomatic, first.groups[n].bForeAutomatic);
        EXPECT_EQ(second.groups[n].crBackground, first.groups[n].crBackground);
        EXPECT_EQ(second.groups[n].bBackAutomatic, first.groups[n].bBackAutomatic);
    }
    ASSERT_EQ(second.keywords.size(), 1u);
    EXPECT_EQ(second.keywords[0].strWord, "DEAR");
    EXPECT_EQ(second.keywords[0].strGroup, "Word");
    const std::string written = qvtest::ReadFile(dir / "out.ini");
    // Checks the file's text as well: a colour is written as three decimal numbers, so a different
    // notation that reads back correctly would still fail.
    EXPECT_NE(written.find("Foreground=0,0,160"), std::string::npos) << written;
}

// Opens a template with placeholders, a keyword and a quoted text, so the picture shows the
// colouring. The pixels are not compared; the test asks only for a non-empty result from
// SaveScreenshot.
TEST(TemplateEditor, RendersWithATemplateOpen)
{
    qvtest::TempDir dir;
    qvtest::WriteFile(dir / "QVTemplt.ini", kLanguage);
    const auto file = dir / "closing.tes";
    qvtest::WriteFile(file,
                      "~V7\r\n~0 Closing notice\r\n~1 %USER%\r\n~2 \r\n~3 \r\n"
                      "~4 Ticket %1001% closed\r\nDear %U.First_Name%,\r\n\r\n"
                      "your ticket %1001% is \"closed\".\r\n");
    CTemplateEditorDlg dialog(Path(file), dir / "QVTemplt.ini");
    dialog.InitDialog();
    EXPECT_FALSE(qvtest::SaveScreenshot(&dialog, QStringLiteral("qvcomposer")).empty());
}

// Clicks Help while a recorder collects what would be opened, then checks both parts of the URL:
// the local file and the fragment that selects the topic.
TEST(TemplateEditor, TheHelpButtonOpensTheHelpPageBesideTheProgramAtItsContext)
{
    // The page lives beside the program; the test program stands in for it.
    const std::filesystem::path page
        = std::filesystem::path(QCoreApplication::applicationDirPath().toStdString())
        / "QVHelp.htm";
    qvtest::WriteFile(page, "<html></html>");
    qvtest::ShellRecorder shell;
    Editor editor;
    editor.dialog.Item<QPushButton>(IDC_TPL_HELP)->click();
    // Removed before the assertions, since a failing ASSERT leaves the test and would keep the
    // page beside the program.
    std::filesystem::remove(page);
    ASSERT_EQ(shell.opened.size(), 1u);
    // toLocalFile leaves out the fragment, which is why it is checked separately.
    EXPECT_EQ(shell.opened[0].toLocalFile().toStdString(), page.string());
    EXPECT_EQ(shell.opened[0].fragment(), QStringLiteral("15000"));
}

// With ActionsContextMenu Qt builds the menu from the widget's own actions, so the item appears
// only if the action is in that list and the policy is set. Both are checked, without opening the
// menu.
TEST(TemplateEditor, TheAboutItemSitsOnTheContextMenu)
{
    Editor editor;
    auto* about = editor.dialog.findChild<QAction*>(QStringLiteral("aboutAction"));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->text(), QStringLiteral("&About qvcomposer..."));
    EXPECT_TRUE(editor.dialog.actions().contains(about));
    EXPECT_EQ(editor.dialog.contextMenuPolicy(), Qt::ActionsContextMenu);
    CTemplateAboutDlg box;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About qvcomposer"));
}

// Each case writes a small [Editor] section, types a beginning and then presses one key.
TEST(TemplateLanguage, TabAndReturnFollowTheEditingSwitches)
{
    struct Case
    {
        const char* name;
        const char* editor; // the [Editor] section
        const char* typed; // before the key
        Qt::Key key;
        const char* expected;
    };
    // With stops every 4 columns, "ab" ends at column 2 and needs two blanks to reach the next
    // stop. With AutoIndent the new line repeats the leading tab and blank of the line before.
    const Case cases[] = {
        {"a tab stays a tab", "TabSize=4\r\n", "ab", Qt::Key_Tab, "ab\t"},
        {"a tab becomes blanks to the next stop", "TabSize=4\r\nReplaceTabs=1\r\n", "ab",
         Qt::Key_Tab, "ab  "},
        {"a new line starts at the margin", "", "  x", Qt::Key_Return, "  x\n"},
        {"a new line keeps the indent", "AutoIndent=1\r\n", "\t x", Qt::Key_Return, "\t x\n\t "},
    };
    for (const Case& c : cases) {
        qvtest::TempDir dir;
        qvtest::WriteFile(dir / "QVTemplt.ini", std::string("[Editor]\r\n") + c.editor);
        Editor editor({}, dir / "QVTemplt.ini");
        editor.dialog.OnNew();
        // Inserting leaves the cursor behind the text, where the key is to take effect.
        editor.dialog.Body()->insertPlainText(QString::fromLatin1(c.typed));
        // A key event passes through the editor's key handling, where tabs and returns can be
        // replaced; inserting the characters as text would go round it.
        QTest::keyClick(editor.dialog.Body(), c.key);
        EXPECT_EQ(editor.dialog.Body()->toPlainText(), QString::fromLatin1(c.expected)) << c.name;
    }
}
