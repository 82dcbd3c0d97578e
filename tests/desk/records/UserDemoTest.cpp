// The User dialog from the demo directory, as the desk program starts it: the frame's Add User
// opens it, and a demo user opened through the search's opener shows the demo's pages, picture
// and equipment without a single box.
#include "CBSync.h"
#include "CDeskApp.h"
#include "CEmbeddedSheet.h"
#include "CMainFrame.h"
#include "CRecordUDFPage.h"
#include "CUserDlg.h"
#include "CUserEquipmentDlg.h"
#include "DataTestUtil.h"
#include "DemoDesk.h"
#include "DeskSession.h"
#include "Screenshot.h"
#include "ScriptedUi.h"
#include "SearchOpeners.h"
#include "UserDialogInstall.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The demo desk with the User dialog's opener installed, as the desk program has it.
struct UserDemoDesk : DemoDesk
{
    UserDemoDesk()
        : DemoDesk(InstallUserDialog, [] { RegisterSearchOpener(SearchKind::Users, {}); })
    { }
};

// Runs `check` on the User dialog once it shows, then cancels it.
void WhenUserDialogShows(std::function<void(CUserDlg&)> check)
{
    QTimer::singleShot(0, [check] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<CUserDlg*>(w); dialog && dialog->isVisible()) {
                check(*dialog);
                dialog->Item<QPushButton>(IDCANCEL)->click();
                return;
            }
        ADD_FAILURE() << "no User dialog";
    });
}

TEST(UserDemo, TheFramesAddUserOpensTheUserDialog)
{
    UserDemoDesk desk;
    ASSERT_TRUE(desk.Start());
    QAction* add = desk.app.MainFrame()->Bars().Action(ID_FRAME_ADD_USER);
    desk.app.MainFrame()->Bars().UpdateCommands();
    ASSERT_TRUE(add->isEnabled());
    bool shown = false;
    WhenUserDialogShows([&](CUserDlg& dialog) {
        shown = true;
        EXPECT_FALSE(dialog.Item<QLineEdit>(CUserDlg::IDC_NAME)->isReadOnly());
        EXPECT_EQ(dialog.Sheet()->count(), 6);
    });
    add->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(desk.ui.messages.empty());
}

TEST(UserDemo, AnnBakerShowsHerPictureAddressProductsEquipmentAndOtherFields)
{
    UserDemoDesk desk;
    ASSERT_TRUE(desk.Start());
    ASSERT_TRUE(HasSearchOpener(SearchKind::Users));
    WhenUserDialogShows([](CUserDlg& dialog) {
        EXPECT_TRUE(dialog.Picture().IsLoaded());
        EXPECT_EQ(dialog.GetDlgItemText(CUserDlg::IDC_NAME), QStringLiteral("Ann Baker"));
        CUserEquipmentDlg* equipment = dialog.EquipmentPage();
        ASSERT_NE(equipment, nullptr);
        equipment->OnLoad();
        EXPECT_EQ(equipment->List()->topLevelItemCount(), 2);
        ASSERT_NE(dialog.UDFPage(), nullptr);
        EXPECT_EQ(dialog.UDFPage()->GetDlgItemText(3700), QStringLiteral("B-1001"));
        for (int i = 0; i < dialog.Sheet()->count(); ++i) {
            dialog.Sheet()->setCurrentIndex(i);
            qvtest::SaveScreenshot(&dialog,
                                   QStringLiteral("DemoUserDlg%1").arg(dialog.Sheet()->tabText(i)));
        }
        dialog.Sheet()->setCurrentIndex(0);
    });
    SearchOpenRequest request;
    request.recordNumbers = {1};
    EXPECT_EQ(OpenSearchRecord(SearchKind::Users, desk.app.MainFrame(), request), IDCANCEL);
    EXPECT_TRUE(desk.ui.messages.empty());
}

} // namespace
