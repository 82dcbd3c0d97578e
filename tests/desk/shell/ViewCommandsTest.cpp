// The main frame's commands on the current view once the desk program has installed them:
// enabled, and carried out on the main view's list.
#include "ViewCommands.h"
#include "CPrintViewOptionsDlg.h"
#include "CQvdeskView.h"
#include "CSelectGraphDlg.h"
#include "CViewForm.h"
#include "DeskFixture.h"
#include "DeskSession.h"
#include "FixedText.h"
#include "FrameCommands.h"
#include "VpeEngine.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QTimer>

namespace {

class ViewCommandsTest : public DeskFixture
{
protected:
    // Members are destroyed in reverse order, so the session and the scripted answers outlive the
    // application that uses them.
    PrivateSession session;
    qvtest::ScriptedUi ui;
    CDeskApp app;

    // The order matters: the folders and the data directory setting come first, then the commands
    // and the login answer, and last InitInstance, which logs in and builds the frame.
    void SetUp() override
    {
        DeskFixture::SetUp();
        std::filesystem::create_directories(std::filesystem::path(dataDir) / "REPORTS");
        AddSetting(1, "Main", dataDir, "", kSettingDefault);
        InstallViewCommands();
        AnswerLogin("JD", "secret");
        // The right is granted after this call because the login determines g_nCurSecurityLevel,
        // the index of the entry to change.
        ASSERT_TRUE(app.InitInstance());
        // Printing and graphs need the reports right.
        g_SystemSettings.aSecurityLevels[g_nCurSecurityLevel].abRights[4] = 1;
    }
    void TearDown() override
    {
        // Registered commands outlive the application object. Empty functions take them out again,
        // so that a later test in the same process starts without them, as the views pane tests
        // expect of the graph link.
        for (int id : {10020, 10040, 10129})
            RegisterFrameCommand(id, {});
        app.MainFrame()->close();
        app.ExitInstance();
        EXPECT_TRUE(ui.Done()) << "a scripted box was not shown";
    }
};

} // namespace

TEST_F(ViewCommandsTest, TheCommandsAreEnabledAndRunOnTheMainView)
{
    CMainFrame* frame = app.MainFrame();
    ASSERT_NE(frame, nullptr);
    // Brings the enabled states up to date before they are read below.
    frame->Bars().UpdateCommands();
    for (int id : {10020, 10040, 10129}) {
        SCOPED_TRACE(id);
        ASSERT_NE(frame->Bars().Action(id), nullptr);
        EXPECT_TRUE(frame->Bars().Action(id)->isEnabled());
    }

    // Print Current View of a view that prints without preview.
    ASSERT_NE(g_pMainView, nullptr);
    // The view is built in memory and handed to LoadView with its definition, so no view file is
    // needed. Its name is what the printed page is searched for later.
    ViewDefPtr def = CViewFilter::NewViewDef();
    def->cMarker = 254;
    def->cFormat = 8;
    qv::data::CopyField(def->szName, "Shown View");
    def->bSearchAll = def->bAssignedAll = def->bStatusAll = 1;
    def->columns[0] = {2, 60, {}};
    def->columns[1].nColumn = -1;
    // Byte 16 set to 1 means no preview, so the command goes straight to the printer and reaches
    // the hook.
    def->printOptions[16] = 1;
    ViewTreeEntry entry {};
    entry.cKind = 'V';
    g_pMainView->LoadView(entry, 1, def.get(), 0);
    ASSERT_NE(g_pMainView->CurrentView(), nullptr);
    const auto pdf = env.dir / "frame.pdf";
    int printed = 0;
    // The hook counts the print jobs and turns them into a PDF file, so no real printer is needed.
    // The hook set before is kept, to be put back afterwards.
    VpePrinterHook previous = VpeSetPrinterHook([&](QPrinter& printer) {
        ++printed;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
    });
    // The print options come first; OK prints.
    QTimer::singleShot(0, [] {
        // This runs inside the dialog's own modal loop. The timer has to be set before the trigger
        // below, which does not return until the dialog is closed.
        auto* options = qobject_cast<CPrintViewOptionsDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(options, nullptr);
        options->OnOK();
    });
    frame->Bars().Action(10020)->trigger();
    EXPECT_EQ(printed, 1);
    // The side panel's Print View runs the same sequence; Cancel prints nothing.
    ASSERT_NE(g_pViewForm, nullptr);
    QTimer::singleShot(0, [] {
        auto* options = qobject_cast<CPrintViewOptionsDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(options, nullptr);
        options->OnCancel();
    });
    // The count stays at 1 after this call: the cancelled options end the sequence before the hook
    // is reached.
    g_pViewForm->OnPrintView();
    // Put back before the assertions that can leave the test early, because the hook refers to
    // local variables of this test.
    VpeSetPrinterHook(std::move(previous));
    EXPECT_EQ(printed, 1);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // The "-" makes pdftotext write to its standard output, where the view's name is looked for.
    const qvtest::ProcessResult text = qvtest::RunProcess({"pdftotext", pdf.string(), "-"});
    EXPECT_NE(text.output.find("Shown View"), std::string::npos) << text.output;

    // Reset All Graphs.
    const QString format = CSelectGraphDlg::ChartFormatPath(7);
    // A saved format gives the reset something to delete; its absence afterwards shows that the
    // command did its work.
    ASSERT_TRUE(ChartFormat().Save(format));
    ui.ExpectMessage("Are you sure you want to reset all your graphs to their original state and "
                     "lose all format changes?",
                     IDYES)
        .ExpectMessage("Graphs reset");
    frame->Bars().Action(10129)->trigger();
    EXPECT_FALSE(QFile::exists(format));
}
