// What a new user meets: the demo directory's e-mail template opened in the editor with the
// demo's colouring file, without one box, and saved back unchanged.
#include "CTemplateEditorDlg.h"
#include "DataTestUtil.h"
#include "DemoDirectory.h"
#include "Screenshot.h"
#include "ScriptedUi.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

// Checks the whole path of a freshly created demo template: open, fill the controls, colour the
// body and save. No expectation is queued on ui, because none of these steps should ask anything.
TEST(DemoTemplate, TheDemoTemplateOpensColouredAndSavesBackTheSameBytes)
{
    DataEnvironment env;
    const std::string dataDir = (env.dir / "demo").string();
    std::string error;
    ASSERT_TRUE(CreateDemoDirectory(dataDir, error)) << error;
    const auto reports = std::filesystem::path(dataDir) / "REPORTS";
    // Read before the dialog opens the file, so the comparison at the end covers loading as well
    // as saving.
    const std::string before = qvtest::ReadFile(reports / "TICKET.TES");

    qvtest::ScriptedUi ui;
    CTemplateEditorDlg dialog(QString::fromStdString((reports / "TICKET.TES").string()),
                              reports / "QVTemplt.ini");
    dialog.InitDialog();
    EXPECT_EQ(dialog.Item<QComboBox>(IDC_TPL_TO)->currentText(), QStringLiteral("User"));
    EXPECT_EQ(dialog.GetDlgItemText(IDC_TPL_DESCRIPTION), QStringLiteral("Ticket received"));
    const QString body = dialog.Body()->toPlainText();
    EXPECT_TRUE(body.startsWith(QStringLiteral("Dear %T.User_Name%,"))) << body.toStdString();
    // Letters outside ASCII show that the text was decoded with the right character set.
    EXPECT_TRUE(body.contains(QStringLiteral("Grüße"))) << body.toStdString();

    // The placeholder after "Dear " carries the placeholders' colour.
    const QTextBlock first = dialog.Body()->document()->firstBlock();
    bool coloured = false;
    // "Dear " takes positions 0 to 4, so the placeholder's range has to start at 5. Other ranges
    // in the line are ignored.
    for (const QTextLayout::FormatRange& range : first.layout()->formats())
        coloured = coloured
            || (range.start == 5 && range.format.foreground().color() == QColor(0, 0, 160));
    EXPECT_TRUE(coloured);
    qvtest::SaveScreenshot(&dialog, QStringLiteral("qvcomposer-demo"));

    ASSERT_TRUE(dialog.OnSave());
    // Compares bytes, so changed line ends or a different encoding would fail too.
    EXPECT_EQ(qvtest::ReadFile(reports / "TICKET.TES"), before);
    EXPECT_TRUE(ui.Done());
}
