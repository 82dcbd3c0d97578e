// The note-shaped popup that shows a How-Do-I answer or a dialog's instructions: a borderless
// window with a folded bottom-right corner and word-wrapped text. It can be dragged anywhere;
// a click without dragging or Esc closes it and tells its owner. The desk look keeps one
// balloon open in the whole program; the supervisor look is paler and has no such rule.
#pragma once

#include <QEvent>
#include <QPoint>
#include <QPolygon>
#include <QString>
#include <QWidget>

// The message a balloon sends its owner (synchronously) when it is clicked or Esc closes it.
inline constexpr int WM_HDI_BALLOON_CLOSED = 0x86A5;
inline constexpr QEvent::Type kBalloonClosedEvent = static_cast<QEvent::Type>(QEvent::User + 0x6A5);

class CBalloonPopup : public QWidget
{
    Q_OBJECT
public:
    enum class Look { Desk, Supervisor };

    // Builds, centres on its owner and shows the balloon. A desk balloon first closes the one
    // open anywhere in the program and becomes the current one.
    CBalloonPopup(QWidget* owner, int width, int height, int foldWidth, int foldHeight,
                  const QString& text, Look look = Look::Desk);
    ~CBalloonPopup() override;

    // The close request: the window goes; the object stays until its owner deletes it.
    void Close();
    QString Text() const { return m_text; }
    Look GetLook() const { return m_look; }
    QWidget* Owner() const { return m_owner; }
    const QPolygon& Corners() const { return m_corners; }
    bool IsDragging() const { return m_dragging; }

    // Moves a window, keeping its size, so its right edge is 10 pixels from the screen's right
    // edge and its bottom 50 pixels above the screen's bottom.
    static void MoveToScreenCorner(QWidget* window);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void NotifyOwnerAndClose();

    QWidget* m_owner;
    Look m_look;
    QString m_text;
    int m_width, m_height, m_foldWidth, m_foldHeight;
    QPolygon m_corners;
    QFont m_font;
    bool m_dragging = false;
    QPoint m_grab; // client point where the button went down
    QPoint m_lastDrag; // screen point of the drag so far
};

// The desk's open balloon, or null.
extern CBalloonPopup* g_pCurrentBalloon;
