// The Technician dialog from the demo directory, as the desk program starts it with the demo's
// administrator logged in: the frame's Add Technician opens an empty technician, and Max Support
// opened through the search's opener shows his contact, skills and user-defined fields on every
// page without a single box.
#include "CBTech.h"
#include "CEmbeddedSheet.h"
#include "CMainFrame.h"
#include "CPasswordEdit.h"
#include "CSearchDlg.h"
#include "CTechnicianDlg.h"
#include "CTechnicianPages.h"
#include "CommandBars.h"
#include "DemoDesk.h"
#include "ModalSteps.h"
#include "Screenshot.h"
#include "SearchOpeners.h"
#include "TechnicianDialogInstall.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Checks the Technician dialog through the main frame's commands and the search's opener, with a
// real desk started and logged in as ADM. The desk hands its base one callback that installs the
// dialog and one that removes it. Each test starts the desk, gives WhenModalThenCancel a handler,
// and only then triggers the command or opener, because that call blocks while the dialog is up.
// The checks on a dialog thus run inside the call, and the lines after it see a dialog already
// cancelled.
struct TechnicianDemoDesk : DemoDesk
{
    TechnicianDemoDesk()
        : DemoDesk([] { InstallTechnicianDialog(); }, [] { UninstallTechnicianDialog(); })
    { }
};

TEST(TechnicianDemo, TheFramesAddTechnicianOpensAnEmptyTechnician)
{
    TechnicianDemoDesk desk;
    ASSERT_TRUE(desk.StartAs("ADM", ""));
    QAction* add = desk.app.MainFrame()->Bars().Action(ID_FRAME_ADD_TECHNICIAN);
    // Refreshes the command states by hand, so that the check below reads a state computed after
    // the login.
    desk.app.MainFrame()->Bars().UpdateCommands();
    ASSERT_TRUE(add->isEnabled());
    bool shown = false;
    WhenModalThenCancel<CTechnicianDlg>([&](CTechnicianDlg& dialog) {
        shown = true;
        EXPECT_FALSE(dialog.Item<QLineEdit>(CTechnicianDlg::IDC_TECH_ID)->isReadOnly());
        EXPECT_EQ(dialog.GetDlgItemText(CTechnicianDlg::IDC_TECH_ID), QString());
        EXPECT_EQ(dialog.Sheet()->count(), 3);
        // A plain dialog: no "How Do I..." in its menu bar.
        EXPECT_EQ(dialog.findChild<QToolButton*>(QStringLiteral("HowDoI")), nullptr);
        qvtest::SaveScreenshot(&dialog, QStringLiteral("DemoTechnicianDlgNew"));
    });
    add->trigger();
    // Expectations inside the handler count only if it ran; without this flag a dialog that never
    // opened would pass.
    EXPECT_TRUE(shown);
    EXPECT_TRUE(desk.ui.messages.empty());
}

TEST(TechnicianDemo, TheFramesEditTechnicianBrowsesTheTechnicians)
{
    TechnicianDemoDesk desk;
    ASSERT_TRUE(desk.StartAs("ADM", ""));
    QAction* edit = desk.app.MainFrame()->Bars().Action(ID_FRAME_EDIT_TECHNICIAN);
    desk.app.MainFrame()->Bars().UpdateCommands();
    ASSERT_TRUE(edit->isEnabled());
    bool shown = false;
    WhenModalThenCancel<CSearchDlg>([&](CSearchDlg& search) {
        shown = true;
        EXPECT_EQ(search.Kind(), SearchKind::Technicians);
        // The edit command leads to the technician search in browse mode, not straight to a
        // technician's dialog.
        EXPECT_EQ(search.m_bBrowse, 1);
    });
    edit->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(desk.ui.messages.empty());
}

TEST(TechnicianDemo, MaxSupportShowsHisContactSkillsAndOtherFields)
{
    TechnicianDemoDesk desk;
    ASSERT_TRUE(desk.StartAs("ADM", ""));
    // The record number is looked up by id, so the test does not depend on where the demo table
    // keeps him.
    const long ms = g_CBTech().GetRecNo("MS");
    ASSERT_GT(ms, 0);
    bool shown = false;
    WhenModalThenCancel<CTechnicianDlg>([&](CTechnicianDlg& dialog) {
        shown = true;
        EXPECT_EQ(dialog.GetDlgItemText(CTechnicianDlg::IDC_TECH_NAME),
                  QStringLiteral("Max Support"));
        using P = CTechnicianIdentificationDlg;
        CTechnicianIdentificationDlg* id = dialog.IdentificationPage();
        EXPECT_EQ(id->GetDlgItemText(P::IDC_PHONE), QStringLiteral("555-0103"));
        EXPECT_EQ(id->GetDlgItemText(P::IDC_LOCATION), QStringLiteral("HQ"));
        EXPECT_EQ(id->Item<QComboBox>(P::IDC_SECURITY_LEVEL)->currentText(),
                  QStringLiteral("Help Desk"));
        EXPECT_EQ(id->Item<QComboBox>(P::IDC_DEPARTMENT)->currentText(), QStringLiteral("SUPPORT"));
        EXPECT_TRUE(id->PasswordEdit()->isEnabled());
        auto* skill = dialog.SkillPage()->Item<QComboBox>(CTechnicianSkillDlg::kSkillIds[2]);
        EXPECT_EQ(skill->currentText(), QStringLiteral("Software"));
        // Every category of the demo is offered, not only the first.
        QStringList offered;
        for (int i = 0; i < skill->count(); ++i)
            offered << skill->itemText(i);
        EXPECT_EQ(offered, (QStringList {"Hardware", "Network", "Software"}));
        // A failed ASSERT leaves only this lambda, before the null page would be used; the test
        // body still goes on after OpenSearchRecord.
        ASSERT_NE(dialog.UDFPage(), nullptr);
        EXPECT_EQ(dialog.UDFPage()->GetDlgItemText(3701), QStringLiteral("Evenings"));
        for (int i = 0; i < dialog.Sheet()->count(); ++i) {
            // The page is brought to the front before each picture, and its tab text keeps the
            // file names apart.
            dialog.Sheet()->setCurrentIndex(i);
            qvtest::SaveScreenshot(
                &dialog, QStringLiteral("DemoTechnicianDlg%1").arg(dialog.Sheet()->tabText(i)));
        }
    });
    SearchOpenRequest request;
    request.recordNumbers = {ms};
    // IDCANCEL is the result of the handler's cancelling, not a sign that the opener failed.
    EXPECT_EQ(OpenSearchRecord(SearchKind::Technicians, desk.app.MainFrame(), request), IDCANCEL);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(desk.ui.messages.empty());
}

} // namespace
