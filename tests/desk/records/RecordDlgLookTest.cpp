// The looks the three record dialogs share, from the demo directory: the menu bar's
// "How Do I..." shows its whole caption inside the dialog, and the Other page gives each
// caption and check box room for its whole text.
#include "CEmbeddedSheet.h"
#include "CFieldHelper.h"
#include "CRecordDlg.h"
#include "CRecordUDFPage.h"
#include "DemoDesk.h"
#include "EquipmentDialogInstall.h"
#include "LocationDialogInstall.h"
#include "Screenshot.h"
#include "SearchOpeners.h"
#include "UserDialogInstall.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// One row of the parameter table. `name` ends up both in the test instance's name and in the
// screenshot's name, so it has to differ between rows and hold just letters, digits and
// underscores, as gtest demands of parameter names.
struct DialogCase
{
    const char* name;
    SearchKind kind;
    QString checkLabel; // the demo's check box label on the Other page
};

const DialogCase kCases[] = {
    {.name = "User", .kind = SearchKind::Users, .checkLabel = QStringLiteral("Works Remotely")},
    {.name = "Location",
     .kind = SearchKind::Locations,
     .checkLabel = QStringLiteral("Staffed Weekends")},
    {.name = "Equipment",
     .kind = SearchKind::Equipment,
     .checkLabel = QStringLiteral("Covered by Contract")},
};

struct AllDialogsDemoDesk : DemoDesk
{
    // The second callable undoes the first: equipment has an uninstall function of its own, while
    // the location and user openers are replaced by empty ones for their kinds.
    AllDialogsDemoDesk()
        : DemoDesk(
            [] {
                InstallUserDialog();
                InstallLocationDialog();
                InstallEquipmentDialog();
            },
            [] {
                UninstallEquipmentDialog();
                RegisterSearchOpener(SearchKind::Locations, {});
                RegisterSearchOpener(SearchKind::Users, {});
            })
    { }
};

// The widget's rectangle in the coordinates of `outer`, one of its ancestors.
QRect RectIn(const QWidget* widget, const QWidget* outer)
{
    // geometry() would be relative to the direct parent, which need not be `outer`; mapTo walks up
    // through the parents in between.
    return QRect(widget->mapTo(outer, QPoint(0, 0)), widget->size());
}

class RecordDlgLook : public ::testing::TestWithParam<DialogCase>
{
};

TEST_P(RecordDlgLook, HowDoIAndTheOtherPagesCheckBoxShowWhole)
{
    const DialogCase& c = GetParam();
    AllDialogsDemoDesk desk;
    ASSERT_TRUE(desk.Start());
    bool shown = false;
    // Queued before OpenSearchRecord, because that call blocks in the dialog's event loop and the
    // timer fires inside it. Capturing by reference works since the locals outlive the blocking
    // call.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<CRecordDlg*>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            shown = true;
            const QRect inside = dialog->rect();
            auto* howDoI = dialog->findChild<QToolButton*>(QStringLiteral("HowDoI"));
            // EXPECT with an `if` instead of ASSERT: a failed ASSERT would leave the lambda before
            // Cancel is clicked, and the dialog would stay open and block the test.
            EXPECT_NE(howDoI, nullptr);
            if (howDoI) {
                EXPECT_TRUE(howDoI->isVisible());
                EXPECT_EQ(howDoI->text(), QStringLiteral("How Do I..."));
                EXPECT_GE(howDoI->width(), howDoI->sizeHint().width());
                // Measures the text alone against the room inside the button's margins, a second
                // check beside the size hint.
                EXPECT_GE(howDoI->contentsRect().width(),
                          howDoI->fontMetrics().horizontalAdvance(howDoI->text()));
                EXPECT_TRUE(inside.contains(RectIn(howDoI, dialog)))
                    << "How Do I at " << RectIn(howDoI, dialog).right() << " in a dialog "
                    << inside.width() << " wide";
            }
            auto* other = dialog->findChild<CRecordUDFPage*>();
            EXPECT_NE(other, nullptr);
            if (other) {
                // The page has to be the current tab before anything is measured, since
                // isVisible() is false for a check box on a hidden page.
                dialog->Sheet()->setCurrentWidget(other);
                QCheckBox* check = nullptr;
                for (auto* box : other->findChildren<QCheckBox*>())
                    if (box->text() == c.checkLabel)
                        check = box;
                EXPECT_NE(check, nullptr);
                if (check) {
                    EXPECT_TRUE(check->isVisible());
                    EXPECT_GE(check->width(), check->sizeHint().width());
                    EXPECT_TRUE(other->rect().contains(RectIn(check, other)));
                }
                // Every caption shows whole, left of its own control.
                for (int i = 0; i < 12; ++i) {
                    // A caption's id lies kUdfFieldCount above its control's: for i = 3 the
                    // control is base + 3 and the caption base + kUdfFieldCount + 3.
                    QWidget* label = other->GetDlgItem(kDeskUdfPage.base + kUdfFieldCount + i);
                    QWidget* control = other->GetDlgItem(kDeskUdfPage.base + i);
                    if (!label || !label->isVisibleTo(other))
                        continue;
                    EXPECT_GE(label->width(), label->sizeHint().width()) << i;
                    // QRect::right() is x + width - 1, so a caption at x 10 and 50 wide ends at 59
                    // and a control at 60 just passes.
                    EXPECT_LT(label->geometry().right(), control->x()) << i;
                    EXPECT_TRUE(other->rect().contains(control->geometry())) << i;
                }
                qvtest::SaveScreenshot(dialog, QStringLiteral("RecordDlgLook%1Other").arg(c.name));
            }
            // Cancel ends the modal loop and lets OpenSearchRecord return; the `return` after it
            // keeps the failure below for the case where no visible record dialog was found.
            dialog->Item<QPushButton>(IDCANCEL)->click();
            return;
        }
        ADD_FAILURE() << "no record dialog";
    });
    SearchOpenRequest request;
    request.recordNumbers = {1};
    EXPECT_EQ(OpenSearchRecord(c.kind, desk.app.MainFrame(), request), IDCANCEL);
    // Catches an opener that returns IDCANCEL without having shown a dialog.
    EXPECT_TRUE(shown);
    EXPECT_TRUE(desk.ui.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Demo, RecordDlgLook, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
