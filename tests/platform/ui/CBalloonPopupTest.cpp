// The note-shaped balloon: clicking, dragging and Esc, what its owner hears, the one desk
// balloon of the program, and both looks.
#include "CBalloonPopup.h"
#include "Screenshot.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// An owner that counts the balloon's closing message.
class Owner : public QWidget
{
public:
    int closedMessages = 0;
    bool event(QEvent* e) override
    {
        // Returning true marks the message as handled; all other events must go on to QWidget, or
        // the owner would not show and paint normally.
        if (e->type() == kBalloonClosedEvent) {
            ++closedMessages;
            return true;
        }
        return QWidget::event(e);
    }
};

void Mouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button,
           Qt::MouseButtons held)
{
    // The global point is worked out from where the widget stands at the moment of the call.
    // sendEvent delivers before it returns, so the event can live on the stack.
    QMouseEvent e(type, QPointF(local), QPointF(w->mapToGlobal(local)), button, held,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST(BalloonPopup, ClickClosesDragMovesEscCloses)
{
    const struct
    {
        const char* what;
        QPoint moveBy; // (0,0): no move between press and release
        bool esc;
        bool closes;
    } cases[] = {
        {"a click without moving", {0, 0}, false, true},
        {"a drag", {40, -30}, false, false},
        {"Esc", {0, 0}, true, true},
    };
    for (const auto& c : cases) {
        Owner owner;
        owner.resize(600, 500);
        owner.show();
        // The constructor already shows the balloon; no call to show() is needed. It is declared
        // after its owner and so is destroyed before it.
        CBalloonPopup balloon(&owner, 250, 400, 20, 20, QStringLiteral("Answer"));
        ASSERT_TRUE(balloon.isVisible());
        const QPoint start = balloon.pos();
        if (c.esc) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&balloon, &key);
        } else {
            const QPoint at(50, 60);
            Mouse(&balloon, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
            if (c.moveBy != QPoint()) {
                // Qt reports a move with no changed button but with the left one still held. The
                // drag goes in two steps, first to half of (40, -30), which is (20, -15), then all
                // the way.
                Mouse(&balloon, QEvent::MouseMove, at + c.moveBy / 2, Qt::NoButton, Qt::LeftButton);
                Mouse(&balloon, QEvent::MouseMove, at + c.moveBy, Qt::NoButton, Qt::LeftButton);
                EXPECT_TRUE(balloon.IsDragging());
            }
            // By the time of the release the button is no longer among those held. Without moves
            // before it, this is the same point as the press, which makes it a click.
            Mouse(&balloon, QEvent::MouseButtonRelease, at + c.moveBy, Qt::LeftButton,
                  Qt::NoButton);
        }
        EXPECT_EQ(owner.closedMessages, c.closes ? 1 : 0) << c.what;
        EXPECT_EQ(balloon.isVisible(), !c.closes) << c.what;
        EXPECT_EQ(balloon.size(), QSize(250, 400)) << c.what;
        if (!c.closes) {
            EXPECT_EQ(balloon.pos(), start + c.moveBy) << c.what;
        }
        EXPECT_FALSE(balloon.IsDragging());
        // Closing clears the program's current balloon at once, although the object itself lives
        // until the end of the loop body.
        EXPECT_EQ(g_pCurrentBalloon, c.closes ? nullptr : &balloon) << c.what;
    }
}

TEST(BalloonPopup, ItsShapeCutsTheBottomRightCorner)
{
    CBalloonPopup balloon(nullptr, 250, 400, 20, 20, QStringLiteral("x"));
    // The cut takes 20 off each side at that corner: 250 - 20 = 230 along the bottom and 400 - 20
    // = 380 down the right.
    EXPECT_EQ(balloon.Corners(),
              (QPolygon {QPoint(0, 0), QPoint(250, 0), QPoint(250, 380), QPoint(230, 400),
                         QPoint(0, 400)}));
    EXPECT_TRUE(balloon.mask().contains(QPoint(5, 395)));
    // On the cut edge x + y is 630. The point here adds up to 646 and falls outside.
    EXPECT_FALSE(balloon.mask().contains(QPoint(248, 398)));
}

TEST(BalloonPopup, OnlyOneDeskBalloonIsOpenInTheProgram)
{
    Owner a, b, c;
    // Held by pointers so that the test can delete each balloon at a chosen moment, apart from the
    // scope of its owner.
    auto first = std::make_unique<CBalloonPopup>(&a, 250, 400, 20, 20, QStringLiteral("1"));
    auto second = std::make_unique<CBalloonPopup>(&b, 250, 400, 20, 20, QStringLiteral("2"));
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(g_pCurrentBalloon, second.get());
    first.reset(); // the owner deletes its closed balloon: the current one stays
    EXPECT_EQ(g_pCurrentBalloon, second.get());
    auto third = std::make_unique<CBalloonPopup>(&c, 250, 400, 20, 20, QStringLiteral("3"));
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(g_pCurrentBalloon, third.get());
    EXPECT_EQ(a.closedMessages + b.closedMessages, 0) << "a replaced balloon tells nobody";
    // Deleting a balloon that is still open must clear the global pointer too, or it would point
    // to freed memory.
    third.reset();
    EXPECT_EQ(g_pCurrentBalloon, nullptr);
}

TEST(BalloonPopup, SupervisorBalloonsKeepTheirOwnLookAndNoLimit)
{
    Owner owner;
    CBalloonPopup desk(&owner, 250, 400, 20, 20, QStringLiteral("desk"));
    CBalloonPopup one(&owner, 250, 425, 20, 20, QStringLiteral("instructions"),
                      CBalloonPopup::Look::Supervisor);
    CBalloonPopup two(&owner, 250, 400, 20, 20, QStringLiteral("more"),
                      CBalloonPopup::Look::Supervisor);
    EXPECT_TRUE(desk.isVisible());
    EXPECT_TRUE(one.isVisible());
    EXPECT_TRUE(two.isVisible());
    EXPECT_EQ(g_pCurrentBalloon, &desk);
    const QImage deskImage = desk.grab().toImage();
    // The second supervisor balloon is used because it has the same size as the desk one, so the
    // same pixels can be compared; the first is 25 higher.
    const QImage supervisorImage = two.grab().toImage();
    EXPECT_EQ(deskImage.pixelColor(100, 200), QColor(255, 255, 226));
    EXPECT_EQ(supervisorImage.pixelColor(100, 200), QColor(255, 255, 196));
    // The folded corner's colour, inside its triangle.
    EXPECT_EQ(deskImage.pixelColor(236, 386), QColor(196, 196, 128));
    EXPECT_EQ(supervisorImage.pixelColor(236, 386), QColor(128, 128, 64));
    EXPECT_FALSE(qvtest::SaveScreenshot(&one, QStringLiteral("balloon_supervisor")).empty());
    EXPECT_FALSE(qvtest::SaveScreenshot(&desk, QStringLiteral("balloon_desk")).empty());
}

TEST(BalloonPopup, MovesToTheScreensBottomRight)
{
    CBalloonPopup balloon(nullptr, 250, 400, 20, 20, QStringLiteral("x"));
    CBalloonPopup::MoveToScreenCorner(&balloon);
    // QRect's right() is the last column inside, so one is added to get the edge. The 250 by 400
    // balloon ends 10 pixels from the right and 50 from the bottom: on a 1920 by 1080 screen at
    // the origin it stands at (1660, 630).
    const QRect s = balloon.screen()->geometry();
    EXPECT_EQ(balloon.geometry(), QRect(s.right() + 1 - 260, s.bottom() + 1 - 450, 250, 400));
}

} // namespace
