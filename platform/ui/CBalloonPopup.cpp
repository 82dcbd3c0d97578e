/*
 * Shows a text on a note with a folded corner, a frameless window cut to a five-cornered outline.
 * A left press stores the grab point, and moving with the button held starts a drag. Release then
 * either moves the note or, without a drag, counts as a click that notifies the owner and closes,
 * as Escape does. Closing only hides the note; the object lives on until it is deleted.
 */
#include "CBalloonPopup.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

// The Desk balloon now shown, or null; balloons of another look are not entered here.
CBalloonPopup* g_pCurrentBalloon = nullptr;

namespace {

struct Colours
{
    QColor body, outline, fold;
    int penWidth;
};

Colours ColoursOf(CBalloonPopup::Look look)
{
    if (look == CBalloonPopup::Look::Desk)
        return {QColor(255, 255, 226), QColor(0, 0, 128), QColor(196, 196, 128), 3};
    return {QColor(255, 255, 196), QColor(0, 0, 128), QColor(128, 128, 64), 1};
}

} // namespace

CBalloonPopup::CBalloonPopup(QWidget* owner, int width, int height, int foldWidth, int foldHeight,
                             const QString& text, Look look)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_owner(owner),
      m_look(look), m_text(text), m_width(width), m_height(height), m_foldWidth(foldWidth),
      m_foldHeight(foldHeight)
{
    // Only one Desk balloon shows at a time, so the former one is hidden before this one registers
    // itself.
    if (look == Look::Desk && g_pCurrentBalloon)
        g_pCurrentBalloon->Close();
    setObjectName(QStringLiteral("BalloonPopup"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(10, 10, width, height);
    m_corners << QPoint(0, 0) << QPoint(width, 0) << QPoint(width, height - foldHeight)
              << QPoint(width - foldWidth, height) << QPoint(0, height);
    setMask(QRegion(m_corners));
    m_font.setFamily(QStringLiteral("Sans Serif"));
    m_font.setStyleHint(QFont::SansSerif);
    m_font.setPixelSize(16);
    m_font.setWeight(QFont::Medium);
    // Centred on the owner's window, or on the screen without one.
    const QRect around
        = owner ? owner->window()->frameGeometry() : QGuiApplication::primaryScreen()->geometry();
    move(around.center() - QPoint(width / 2, height / 2));
    show();
    if (look == Look::Desk)
        g_pCurrentBalloon = this;
}

// Keeps the global pointer from dangling when a balloon is deleted without Close.
CBalloonPopup::~CBalloonPopup()
{
    if (g_pCurrentBalloon == this)
        g_pCurrentBalloon = nullptr;
}

void CBalloonPopup::Close()
{
    // A mouse grab must not outlast the visible note, or input would keep going to a hidden
    // window.
    if (m_dragging) {
        m_dragging = false;
        releaseMouse();
    }
    hide();
    if (g_pCurrentBalloon == this)
        g_pCurrentBalloon = nullptr;
}

void CBalloonPopup::MoveToScreenCorner(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QRect s = screen->geometry();
    // Leaves 10 pixels at the right and 50 below: a 300 by 200 window on a 1920 by 1080 screen at
    // 0, 0 goes to 1610, 830.
    window->move(s.left() + s.width() - window->width() - 10,
                 s.top() + s.height() - window->height() - 50);
}

void CBalloonPopup::paintEvent(QPaintEvent*)
{
    const Colours c = ColoursOf(m_look);
    QPainter p(this);
    p.fillRect(rect(), c.body);
    QPen pen(c.outline, c.penWidth);
    p.setPen(pen);
    // The polyline ends at the bottom left without closing, so the left edge needs its own line.
    p.drawLine(0, 0, 0, m_height);
    p.drawPolyline(m_corners);
    // For a 200 by 100 note with a 20 by 20 fold the corners are 180, 100, then 180, 80 and 200,
    // 80.
    const QPolygon fold {QPoint(m_width - m_foldWidth, m_height),
                         QPoint(m_width - m_foldWidth, m_height - m_foldHeight),
                         QPoint(m_width, m_height - m_foldHeight)};
    p.setBrush(c.fold);
    p.drawPolygon(fold);
    p.setPen(Qt::black);
    p.setFont(m_font);
    p.drawText(QRect(QPoint(5, 20), QPoint(m_width - 5, m_height - 20)),
               Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_text);
}

void CBalloonPopup::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(e);
    m_grab = e->position().toPoint();
    m_lastDrag = e->globalPosition().toPoint();
}

void CBalloonPopup::mouseMoveEvent(QMouseEvent* e)
{
    if (!(e->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(e);
        return;
    }
    if (!m_dragging) {
        m_dragging = true;
        grabMouse();
    }
    m_lastDrag = e->globalPosition().toPoint();
}

void CBalloonPopup::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(e);
    if (m_dragging) {
        m_dragging = false;
        releaseMouse();
        // The note jumps only now: grabbed at 30, 10 and released at 500, 300, its corner goes to
        // 470, 290.
        move(e->globalPosition().toPoint() - m_grab);
        return;
    }
    NotifyOwnerAndClose();
}

void CBalloonPopup::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        NotifyOwnerAndClose();
        return;
    }
    QWidget::keyPressEvent(e);
}

void CBalloonPopup::NotifyOwnerAndClose()
{
    if (m_owner) {
        QEvent closed(kBalloonClosedEvent);
        // Delivered before the call returns, so an event on the stack is enough and the owner
        // hears of the closing before the note is hidden.
        QCoreApplication::sendEvent(m_owner, &closed);
    }
    Close();
}
