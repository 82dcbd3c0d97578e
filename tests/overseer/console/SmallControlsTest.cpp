// The small controls: the gradient bands, the hyperlink that reacts over its text only, and the
// list that selects a row wherever it is clicked.
#include "SmallControls.h"
#include "ShellRecorder.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives three small controls offscreen and checks what they paint and how they answer the mouse.
// The gradient is painted into an image whose pixels are sampled. The link and the list are shown
// as widgets, get synthetic mouse events at chosen points and are then asked for their state.
// Links that open are caught by a ShellRecorder, which must exist before the first click.
TEST(GradientFill, TheFirstColourLiesAtTheTopOrLeftAndTheSecondAtTheBottomOrRight)
{
    const QColor first(0, 0, 0), second(250, 100, 50);
    const struct
    {
        const char* name;
        bool horizontal;
        // The sizes give easy middles: 255 of 510 pixels is about half way, so red is near 250 / 2
        // = 125 and green near 100 / 2 = 50.
        QSize size;
        QPoint nearFirst, nearSecond, middle;
    } cases[] = {
        {"vertical", false, {40, 510}, {20, 0}, {20, 509}, {20, 255}},
        {"horizontal", true, {510, 40}, {0, 20}, {509, 20}, {255, 20}},
        {"vertical, smaller than 255 pixels", false, {10, 100}, {5, 0}, {5, 99}, {5, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(c.size, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the pixels are read, since the image should
            // not be sampled while a painter is active on it.
            QPainter painter(&image);
            GradientFillRect(painter, QRect(QPoint(0, 0), c.size), first, second, c.horizontal);
        }
        const QColor a = image.pixelColor(c.nearFirst), b = image.pixelColor(c.nearSecond),
                     m = image.pixelColor(c.middle);
        EXPECT_LE(a.red(), 5) << "first end";
        EXPECT_GE(b.red(), 245) << "second end";
        EXPECT_NEAR(m.red(), 125, 6);
        EXPECT_NEAR(m.green(), 50, 3);
        EXPECT_NE(image.pixelColor(c.middle), QColor(Qt::white)) << "no gap between bands";
    }
}

TEST(HyperlinkStatic, ACentredLinkReactsOverItsTextOnlyAndOpensItsTarget)
{
    qvtest::ShellRecorder shell;
    CHyperlinkStatic link;
    link.setText(QStringLiteral("support@sarvello.example"));
    link.setAlignment(Qt::AlignHCenter);
    link.resize(600, 20);
    link.SetLink(true, QStringLiteral("mailto:support@sarvello.example"));
    link.show();
    EXPECT_TRUE(link.font().underline());
    EXPECT_EQ(link.LinkColour(), QColor(0, 0, 255));
    EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(0, 0, 255));

    // The label is 600 wide with its text centred, so x = 5 is well outside the text and x = 300
    // lies in the middle of it.
    QTest::mouseMove(&link, QPoint(5, 10)); // the empty left part
    EXPECT_FALSE(link.Hovered());
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_TRUE(shell.opened.empty());

    QTest::mouseMove(&link, QPoint(300, 10));
    EXPECT_TRUE(link.Hovered());
    EXPECT_EQ(link.LinkColour(), QColor(64, 64, 255));
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(300, 10));
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0].toString(), "mailto:support@sarvello.example");

    link.SetLink(false, QString());
    EXPECT_EQ(link.OpenLink(), 0);
    EXPECT_EQ(shell.opened.size(), 1u);
}

TEST(FramedListCtrl, AClickAnywhereInARowSelectsItAndTheSelectedRowIsFramed)
{
    CFramedListCtrl list;
    list.setColumnCount(3);
    for (int r = 0; r < 3; ++r)
        new QTreeWidgetItem(
            &list, {QStringLiteral("id%1").arg(r), QStringLiteral("name"), QStringLiteral("city")});
    // Three columns of 60 end at x = 180. A click at 125 is therefore in the third column, which
    // starts at 120, and one at 400 is in the empty part of the row.
    for (int c = 0; c < 3; ++c)
        list.setColumnWidth(c, 60);
    list.resize(500, 200);
    list.show();
    const struct
    {
        const char* name;
        int x;
        int row;
    } cases[] = {
        {"last column", 125, 2},
        {"right of the last column", 400, 1},
        {"first column", 10, 0},
    };
    // The order matters: the last case leaves row 0 selected, and the frame check after the loop
    // relies on that, with row 2 as the unselected one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect rect = list.visualItemRect(list.topLevelItem(c.row));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(c.x, rect.center().y()));
        ASSERT_EQ(list.selectedItems().size(), 1);
        EXPECT_EQ(list.selectedItems()[0], list.topLevelItem(c.row));
    }
    // The frame: the selected row's outline two pixels in from the left, in the text colour.
    const QImage image = list.viewport()->grab().toImage();
    const QColor pen = list.palette().color(QPalette::Text);
    const int selectedY = list.visualItemRect(list.topLevelItem(0)).center().y();
    const int otherY = list.visualItemRect(list.topLevelItem(2)).center().y();
    EXPECT_EQ(image.pixelColor(2, selectedY), pen);
    EXPECT_NE(image.pixelColor(2, otherY), pen);
}

} // namespace
